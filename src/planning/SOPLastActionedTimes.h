#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "pod/CPodStorable.h"

#include <array>
#include <cstdint>

class CPodArchive;
class ScenBaseForce;

// For each standing procedure of a unit, when the unit last carried it out and
// the extra interval it holds off for. Owned by the unit and stored inside the
// unit's record; older files hold fewer procedures, the rest keep their
// initial values.
class SOPLastActionedTimes final : public CPodStorable
{
public:
    static constexpr std::int32_t kKindCount = 33;

    explicit SOPLastActionedTimes(ScenBaseForce* owner) noexcept;
    SOPLastActionedTimes(const SOPLastActionedTimes&) = delete;
    SOPLastActionedTimes& operator=(const SOPLastActionedTimes&) = delete;
    ~SOPLastActionedTimes() = default;

    void Serialize(CPodArchive& archive) override;

    // Kind 0..32; another kind answers the zero time and 0 minutes.
    FPDateTime GetLastActioned(std::int32_t kind) const noexcept;
    FPDuration GetExtraInterval(std::int32_t kind) const noexcept;
    // Whether the procedure may act again: now lies after its last action
    // plus the hold recorded with it. A kind outside 0..32 is never due.
    bool IsDue(std::int32_t kind, FPDateTime now, bool ownOnly) const noexcept;
    // Records the procedure as carried out at the time, holding off for the hold.
    void MarkActioned(std::int32_t kind, FPDateTime time, FPDuration hold) noexcept;
    ScenBaseForce* GetOwner() const noexcept { return m_owner; }

private:
    ScenBaseForce* m_owner;
    std::array<FPDateTime, kKindCount> m_last;
    std::array<FPDuration, kKindCount> m_extra{};
};
