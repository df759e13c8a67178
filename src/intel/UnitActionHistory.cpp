/*
 * Keeps a unit's latest timed actions in a ring and moves it to and from archives of several data
 * versions. Recording appends until the ring is full, then overwrites the oldest slot; reading
 * turns an index counted from the oldest entry into a slot. The quiet check reads the entries that
 * way to decide whether a rate-limited code may be recorded again. These paths share head and
 * count, so loading ends by repairing both.
 */
#include "intel/UnitActionHistory.h"

#include "pod/CPodArchive.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>

namespace
{
// Entries a file of each data version holds, newest rule first.
struct UnitActionHistorySize
{
    std::int32_t fromVersion;
    std::int32_t entries;
};
constexpr UnitActionHistorySize kUnitActionHistorySizes[] = {
    {ScenVersions::kScenVersionHistory46Entries, 46}, {ScenVersions::kScenVersionHistory44Entries, 44},
    {ScenVersions::kScenVersionHistory43Entries, 43}, {ScenVersions::kScenVersionHistory42Entries, 42},
    {ScenVersions::kScenVersionHistory40Entries, 40}, {ScenVersions::kScenVersionHistory39Entries, 39},
    {ScenVersions::kScenVersionHistory38Entries, 38}, {ScenVersions::kScenVersionHistory36Entries, 36},
    {ScenVersions::kScenVersionHistory35Entries, 35},
};
constexpr std::int32_t kUnitActionHistoryOldestSize = 21;

std::int32_t UnitActionHistoryEntriesOf(std::int32_t dataVersion)
{
    // The first row the version reaches wins, so the rows must stay in descending version order.
    // No size may exceed kCapacity, as Serialize indexes m_entries up to it.
    for (const UnitActionHistorySize& size : kUnitActionHistorySizes)
        if (dataVersion >= size.fromVersion)
            return size.entries;
    return kUnitActionHistoryOldestSize;
}

bool IsRateLimitedAction(std::int32_t code)
{
    switch (code) {
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
    case 40:
        return true;
    default:
        return false;
    }
}
} // namespace

void UnitActionHistory::Serialize(CPodArchive& archive)
{
    // A writer of an older version writes that version's shorter ring, so
    // that its reader finds what it expects.
    const std::int32_t stored = UnitActionHistoryEntriesOf(archive.GetVersion());
    for (std::int32_t i = 0; i < stored; ++i) {
        Entry& entry = m_entries[static_cast<std::size_t>(i)];
        archive.SerializeStorable(entry.time);
        archive.SerializeIntAsByte(entry.code);
    }
    archive.SerializeInt32(m_head);
    archive.SerializeInt32(m_count);
    if (archive.IsLoading())
        RepairLoadedRing();
}

void UnitActionHistory::RepairLoadedRing() noexcept
{
    // Older files kept head and count loosely; a damaged one may hold
    // anything. Either way the ring must index inside itself: 46 or more is
    // a full ring, nothing is an empty one, a partly filled ring starts at 0.
    m_count = std::min(m_count, kCapacity);
    if (m_count <= 0) {
        m_count = 0;
        m_head = -1;
    } else if (m_count < kCapacity) {
        // While the ring is partly filled, RecordAction appends at slot m_count and GetEntry
        // counts from slot 0. Once it fills up, slot 0 is the oldest and the first to be
        // overwritten.
        m_head = 0;
    } else if (m_head < 0 || m_head >= kCapacity) {
        m_head = 0;
    }
}

void UnitActionHistory::RecordAction(FPDateTime time, std::int32_t code)
{
    if (IsRateLimitedAction(code) && !IsActionQuiet(code))
        return;
    if (m_count == kCapacity) {
        // In a full ring the head is the oldest slot: the new entry replaces it and the following
        // slot becomes the oldest, with 45 wrapping to 0.
        m_entries[static_cast<std::size_t>(m_head)] = Entry{time, code};
        m_head = (m_head + 1) % kCapacity;
    } else if (m_count > 0) {
        m_entries[static_cast<std::size_t>(m_count)] = Entry{time, code};
        ++m_count;
    } else {
        m_head = 0;
        m_entries[0] = Entry{time, code};
        m_count = 1;
    }
}

bool UnitActionHistory::IsActionQuiet(std::int32_t code) const
{
    FPDateTime last = FPZeroDateTime;
    // Entries run from oldest to newest, so the last match is the most recent one.
    for (std::int32_t i = 0; i < m_count; ++i)
        if (GetEntry(i).code == code)
            last = GetEntry(i).time;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    return now > last + FPDuration::FromMinutes(kQuietMinutes);
}

const UnitActionHistory::Entry& UnitActionHistory::GetEntry(std::int32_t i) const noexcept
{
    const std::int32_t start = m_count == kCapacity ? m_head : 0;
    // In a full ring with head 5, i = 0 gives slot 5 and i = 45 gives 50 % 46 = 4, the newest.
    return m_entries[static_cast<std::size_t>((start + i) % kCapacity)];
}

std::int32_t UnitActionHistory::GetActionCode(std::int32_t kind) noexcept
{
    static constexpr std::array<std::int32_t, 33> kCodes = {0,  0,  1,  3,  4,  5,  6,  8,  8,  9,  25,
                                                            26, 27, 0,  0,  0,  2,  29, 30, 19, 31, 32,
                                                            33, 34, 36, 37, 38, 39, 40, 1,  41, 42, 43};
    return kind >= 0 && kind < static_cast<std::int32_t>(kCodes.size()) ? kCodes[static_cast<std::size_t>(kind)] : 0;
}

void UnitActionHistory::RecordProcedure(FPDateTime time, std::int32_t kind)
{
    // Code 0 is not rate-limited, so a kind without a code still adds an entry. Of the table's
    // codes only 40 (kind 28) goes through the quiet check.
    RecordAction(time, GetActionCode(kind));
}
