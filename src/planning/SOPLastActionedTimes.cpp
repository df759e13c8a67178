#include "planning/SOPLastActionedTimes.h"

#include "pod/CPodArchive.h"
#include "scenario/ScenVersions.h"

namespace
{
struct SOPStoredPairs
{
    std::int32_t fromVersion;
    std::int32_t pairs;
};
// Pairs (last time, extra interval) a file of each data version holds,
// newest rule first. Files before the first rule hold only the last times of
// the first kinds.
constexpr SOPStoredPairs kSOPStoredPairs[] = {
    {ScenVersions::kScenVersionProcedures33, 33}, {ScenVersions::kScenVersionProcedures32, 32},
    {ScenVersions::kScenVersionProcedures31, 31}, {ScenVersions::kScenVersionProcedures28, 28},
    {ScenVersions::kScenVersionProcedures27, 27}, {ScenVersions::kScenVersionProcedures26, 26},
    {ScenVersions::kScenVersionProcedures25, 25}, {ScenVersions::kScenVersionProcedures24, 24},
    {ScenVersions::kScenVersionProcedures13, 13}, {ScenVersions::kScenVersionProcedureIntervals, 12},
};
constexpr std::int32_t kSOPOldestTimeCount = 11;

bool IsSOPKind(std::int32_t kind) noexcept
{
    return kind >= 0 && kind < SOPLastActionedTimes::kKindCount;
}
} // namespace

SOPLastActionedTimes::SOPLastActionedTimes(ScenBaseForce* owner) noexcept : m_owner(owner)
{
    m_last.fill(FPZeroDateTime);
}

void SOPLastActionedTimes::Serialize(CPodArchive& archive)
{
    // A writer of an older version writes that version's form, so that its
    // reader finds what it expects.
    std::int32_t pairs = 0;
    for (const SOPStoredPairs& rule : kSOPStoredPairs)
        if (archive.GetVersion() >= rule.fromVersion) {
            pairs = rule.pairs;
            break;
        }
    if (pairs == 0) {
        for (std::int32_t kind = 0; kind < kSOPOldestTimeCount; ++kind)
            archive.SerializeStorable(m_last[static_cast<std::size_t>(kind)]);
        return;
    }
    for (std::int32_t kind = 0; kind < pairs; ++kind) {
        archive.SerializeStorable(m_last[static_cast<std::size_t>(kind)]);
        archive.SerializeStorable(m_extra[static_cast<std::size_t>(kind)]);
    }
}

FPDateTime SOPLastActionedTimes::GetLastActioned(std::int32_t kind) const noexcept
{
    return IsSOPKind(kind) ? m_last[static_cast<std::size_t>(kind)] : FPZeroDateTime;
}

FPDuration SOPLastActionedTimes::GetExtraInterval(std::int32_t kind) const noexcept
{
    return IsSOPKind(kind) ? m_extra[static_cast<std::size_t>(kind)] : FPDuration();
}

bool SOPLastActionedTimes::IsDue(std::int32_t kind, FPDateTime now, bool) const noexcept
{
    if (!IsSOPKind(kind))
        return false;
    const auto index = static_cast<std::size_t>(kind);
    return now > m_last[index] + m_extra[index];
}

void SOPLastActionedTimes::MarkActioned(std::int32_t kind, FPDateTime time, FPDuration hold) noexcept
{
    if (!IsSOPKind(kind))
        return;
    const auto index = static_cast<std::size_t>(kind);
    m_last[index] = time;
    m_extra[index] = hold;
}
