#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodStorable.h"

#include <array>
#include <cstdint>

class CPodArchive;
class ScenBaseForce;

// The most recent timed actions of one unit, a ring of fixed size that keeps
// the newest entries. Owned by the unit and stored inside the unit's record.
class UnitActionHistory final : public CPodStorable
{
public:
    static constexpr std::int32_t kCapacity = 46;
    // A code of this set is recorded at most once in kQuietMinutes.
    static constexpr std::int32_t kQuietMinutes = 15;

    struct Entry
    {
        FPDateTime time;
        std::int32_t code = 0;
    };

    explicit UnitActionHistory(ScenBaseForce* owner) noexcept : m_owner(owner) {}
    UnitActionHistory(const UnitActionHistory&) = delete;
    UnitActionHistory& operator=(const UnitActionHistory&) = delete;
    ~UnitActionHistory() = default;

    // The entries stored depend on the archive's data version (older files
    // held shorter rings); entries a file lacks keep their defaults.
    void Serialize(CPodArchive& archive) override;

    // Adds the action; a code of the rate-limited set only when it is quiet.
    void RecordAction(FPDateTime time, std::int32_t code);
    // Whether the current game time is more than kQuietMinutes after the
    // last entry of the code (always true without such an entry).
    bool IsActionQuiet(std::int32_t code) const;
    // The action code a standing procedure of that kind records (0 for
    // kinds 13 to 15 and for any kind outside 0..32).
    static std::int32_t GetActionCode(std::int32_t kind) noexcept;
    // Records the action code of the procedure kind.
    void RecordProcedure(FPDateTime time, std::int32_t kind);

    bool IsEmpty() const noexcept { return m_count == 0; }
    std::int32_t GetCount() const noexcept { return m_count; }
    std::int32_t GetHead() const noexcept { return m_head; }
    // The i-th entry from the oldest (0 <= i < GetCount()).
    const Entry& GetEntry(std::int32_t i) const noexcept;
    ScenBaseForce* GetOwner() const noexcept { return m_owner; }

private:
    // Brings head and count read from a file to a consistent ring.
    void RepairLoadedRing() noexcept;

    ScenBaseForce* m_owner;
    std::array<Entry, kCapacity> m_entries{};
    std::int32_t m_head = -1;
    std::int32_t m_count = 0;
};
