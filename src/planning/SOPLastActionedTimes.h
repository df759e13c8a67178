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
// initial values. A kind outside 0..32 has no slot: it is never due, reads
// the zero time and 0 minutes, and stamping it changes nothing.
class SOPLastActionedTimes final : public CPodStorable
{
public:
    static constexpr std::int32_t kKindCount = 33;
    // The procedure of a side's top headquarters' full replan.
    static constexpr std::int32_t kKindReplanAll = 24;

    explicit SOPLastActionedTimes(ScenBaseForce* owner) noexcept;
    SOPLastActionedTimes(const SOPLastActionedTimes&) = delete;
    SOPLastActionedTimes& operator=(const SOPLastActionedTimes&) = delete;
    ~SOPLastActionedTimes() = default;

    void Serialize(CPodArchive& archive) override;

    FPDateTime GetLastActioned(std::int32_t kind) const noexcept;
    FPDuration GetExtraInterval(std::int32_t kind) const noexcept;
    // The group kind (13, 14, 15 or 24) whose stamp also holds the kind off;
    // kinds 7 and 9 fall to a lower group for small formations.
    std::int32_t GetGroupKind(std::int32_t kind) const;
    // The kind's standard interval, grown by the size factor of the unit's
    // formation (6.0 for the largest down to 1.0 for the smallest) for the
    // kinds that grow with size.
    FPDuration GetStandardInterval(std::int32_t kind) const;
    // Whether the procedure is due at the time: the unit's check interval
    // (its task doctrine's, else its planning cycle as its commander sets
    // it), shortened for the lower group kinds, plus the kind's extra
    // interval (at most 240 minutes for the full replan) has passed since the
    // later of the kind's and its group's stamps; with addStandard since the
    // kind's own stamp, the standard interval added.
    bool IsDue(std::int32_t kind, FPDateTime time, bool addStandard) const;
    // Stamps the kind at the time with the extra interval; stamping 14 also
    // stamps 13, stamping 15 also 14 and 13, and those two keep no extra
    // interval. Marks the unit modified.
    void SetActioned(std::int32_t kind, FPDateTime time, FPDuration interval);
    // Every stamp back to the zero time, every extra interval to 0.
    void ResetAll() noexcept;

    // The task doctrines' own hold, kept until their check intervals come:
    // whether the time lies after the kind's stamp plus its extra interval.
    bool IsPastHold(std::int32_t kind, FPDateTime now) const noexcept;
    // The doctrines' stamp: the kind alone, at the time, holding off for the hold.
    void MarkActioned(std::int32_t kind, FPDateTime time, FPDuration hold) noexcept;
    ScenBaseForce* GetOwner() const noexcept { return m_owner; }

private:
    std::int32_t GetSizeClass() const;

    ScenBaseForce* m_owner;
    std::array<FPDateTime, kKindCount> m_last;
    std::array<FPDuration, kKindCount> m_extra{};
};
