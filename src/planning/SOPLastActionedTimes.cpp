/*
 * Keeps, for each procedure kind, the time it was last done and an extra interval, and answers
 * from them whether it may be done again. IsDue scales the unit's check interval by the kind's
 * group, adds the extra interval and measures from the later of the kind's and its group's stamps,
 * so stamping 13, 14 or 15 holds off the kinds of that group. The rule table gives each kind its
 * group and standard interval, which GetSizeClass stretches for the unit's formation. IsPastHold
 * and MarkActioned use the same slots but leave groups, check intervals and the modified mark
 * aside.
 */
#include "planning/SOPLastActionedTimes.h"

#include "allocation/OperationTiming.h"
#include "estab/EstabForce.h"
#include "estab/EstabSizeClass.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

namespace
{
// An entry applies from its version on; pairs counts kinds from 0, so it may not exceed
// kKindCount, the length of both arrays.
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

struct SOPKindRule
{
    std::int32_t group;
    std::int32_t minutes;
    bool growsWithSize;
};
// Group kind, standard interval and whether it grows with the formation, by
// kind. Kinds 7 and 9 fall to a lower group for small formations (below).
constexpr SOPKindRule kSOPKindRules[SOPLastActionedTimes::kKindCount] = {
    {15, 720, false}, {14, 240, true}, {14, 60, true},   {13, 120, true}, {13, 120, true},  {13, 120, true},
    {13, 60, true},   {14, 120, true}, {15, 240, true},  {15, 720, true}, {14, 240, false}, {14, 60, true},
    {14, 60, true},   {13, 120, true}, {14, 240, true},  {15, 240, true}, {13, 120, true},  {14, 120, true},
    {14, 240, true},  {13, 120, true}, {14, 120, true},  {13, 120, true}, {14, 1440, false}, {14, 120, true},
    {24, 240, true},  {13, 120, true}, {13, 5, true},    {13, 1, true},   {13, 1, true},    {14, 120, true},
    {15, 60, true},   {14, 60, true},  {13, 30, true},
};
// Any other kind: group 15, 120 minutes, grown with size.
constexpr SOPKindRule kSOPOtherKindRule = {15, 120, true};

const SOPKindRule& SOPRule(std::int32_t kind) noexcept
{
    // A kind outside 0 to 32 takes the fallback rule, so the table is not indexed past its end.
    return IsSOPKind(kind) ? kSOPKindRules[static_cast<std::size_t>(kind)] : kSOPOtherKindRule;
}

// The standard interval's factor for size classes 0 to 5; smaller
// formations keep the interval as it stands.
constexpr CPodFloat kSOPSizeFactors[] = {CPodFloat(6.0), CPodFloat(5.0), CPodFloat(4.0),
                                         CPodFloat(3.0), CPodFloat(2.0), CPodFloat(1.5)};
constexpr std::int32_t kSOPSmallFormationClass = 5;
constexpr std::int32_t kSOPSmallUnitClass = 6;
constexpr std::int32_t kSOPFallbackKindBySize = 7;
constexpr std::int32_t kSOPFallbackKindBySizeLarge = 9;

// The check interval for an owner that is no ScenRealForce; a unit's own interval takes its place.
constexpr FPDuration kSOPBaseInterval = FPDuration::FromMinutes(20);
constexpr FPDuration kSOPReplanAllCap = FPDuration::FromMinutes(240);
// The doctrine's check that times the standing procedures.
constexpr std::int32_t kSOPCheckKind = 4;

ScenRealForce* SOPUnit(ScenBaseForce* owner)
{
    return dynamic_cast<ScenRealForce*>(owner);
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
    // The rules run from newest to oldest and the first match wins; in the reverse order a newer
    // file would match the 12-pair rule first and be read short.
    for (const SOPStoredPairs& rule : kSOPStoredPairs)
        if (archive.GetVersion() >= rule.fromVersion) {
            pairs = rule.pairs;
            break;
        }
    if (pairs == 0) {
        // On loading, the extra intervals and the kinds from 11 up keep the values they had.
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

std::int32_t SOPLastActionedTimes::GetSizeClass() const
{
    const ScenRealForce* unit = SOPUnit(m_owner);
    if (unit == nullptr)
        return 0;
    // A unit on a mission is sized by the personnel of the plan's total force group. If a link on
    // the way there is missing, its establishment's size stands in.
    if (const ScenTask* task = unit->GetTask(); task != nullptr && task->GetForce() != nullptr)
        if (const ScenMissionPlan* plan = task->GetMissionPlan())
            if (ScenForceGroup* group = plan->GetTotalForceGroup())
                if (const ScenForceGroupValues* values = group->GetValues(false))
                    return GetSizeClassForPersonnel(values->personnel);
    const EstabForce* estab = unit->GetEstab();
    return estab != nullptr ? estab->GetSize() : 0;
}

std::int32_t SOPLastActionedTimes::GetGroupKind(std::int32_t kind) const
{
    // Only kinds 7 and 9 depend on size: up to class 5 kind 7 answers to group 13 instead of 14,
    // and up to class 6 kind 9 to 14 instead of 15.
    if (kind == kSOPFallbackKindBySize && GetSizeClass() <= kSOPSmallFormationClass)
        return 13;
    if (kind == kSOPFallbackKindBySizeLarge && GetSizeClass() <= kSOPSmallUnitClass)
        return 14;
    return SOPRule(kind).group;
}

FPDuration SOPLastActionedTimes::GetStandardInterval(std::int32_t kind) const
{
    const SOPKindRule& rule = SOPRule(kind);
    const FPDuration standard = FPDuration::FromMinutes(static_cast<std::uint32_t>(rule.minutes));
    if (!rule.growsWithSize)
        return standard;
    const std::int32_t sizeClass = GetSizeClass();
    // Classes outside the factor table keep the plain interval. Kind 1 has 240 minutes, so class 2
    // with factor 4.0 gives 960 and class 6 stays at 240.
    if (sizeClass < 0 || sizeClass > kSOPSmallFormationClass)
        return standard;
    return standard * kSOPSizeFactors[static_cast<std::size_t>(sizeClass)];
}

bool SOPLastActionedTimes::IsDue(std::int32_t kind, FPDateTime time, bool addStandard) const
{
    if (!IsSOPKind(kind))
        return false;
    const std::int32_t group = GetGroupKind(kind);
    CPodFloat scale(1);
    if (group == 14)
        scale = CPodFloat::FromRaw(2744);
    else if (group == 13)
        scale = CPodFloat::FromRaw(1352);

    FPDuration base = kSOPBaseInterval;
    if (ScenRealForce* unit = SOPUnit(m_owner)) {
        if (unit->GetTask() != nullptr) {
            base = TaskDoctrine::GetReassessInterval(*unit, kSOPCheckKind);
        } else {
            const ScenCommander* commander = unit->GetCommander();
            const CPodFloat rating =
                commander != nullptr ? commander->GetEfficiency() : ScenRealForce::kNeutralCommanderRating;
            // Without a task the review interval is scaled by the commander's rating, a force
            // without a commander counting as neutral.
            base = GetReviewIntervalForForce(*unit) * CPodFloatLerp(rating, CPodFloat(0.75), CPodFloat(1.25), 1);
        }
    }
    const auto index = static_cast<std::size_t>(kind);
    base = base * scale + m_extra[index];
    // The cap comes after the extra interval but before the standard one, so with addStandard the
    // full replan can still wait longer than 240 minutes.
    if (kind == kKindReplanAll && base > kSOPReplanAllCap)
        base = kSOPReplanAllCap;

    FPDateTime reference = m_last[index];
    if (addStandard) {
        base += GetStandardInterval(kind);
    } else if (IsSOPKind(group)) {
        // With kind 0 stamped at minute 100 and its group 15 at minute 160, a base of 30 minutes
        // makes kind 0 due after minute 190.
        const FPDateTime groupLast = m_last[static_cast<std::size_t>(group)];
        if (groupLast > reference)
            reference = groupLast;
    }
    return time > reference + base;
}

void SOPLastActionedTimes::SetActioned(std::int32_t kind, FPDateTime time, FPDuration interval)
{
    if (!IsSOPKind(kind))
        return;
    m_last[static_cast<std::size_t>(kind)] = time;
    m_extra[static_cast<std::size_t>(kind)] = interval;
    // Stamping a higher group also stamps the lower ones, so their kinds hold off as well. The
    // interval passed in for 14 or 15 is dropped, while the lower kinds keep the extra interval
    // they had.
    if (kind == 14) {
        m_last[13] = time;
        m_extra[14] = FPDuration();
    } else if (kind == 15) {
        m_last[14] = time;
        m_last[13] = time;
        m_extra[15] = FPDuration();
    }
    if (ScenRealForce* unit = SOPUnit(m_owner))
        unit->MarkModified();
}

void SOPLastActionedTimes::ResetAll() noexcept
{
    m_last.fill(FPZeroDateTime);
    m_extra.fill(FPDuration());
}

bool SOPLastActionedTimes::IsPastHold(std::int32_t kind, FPDateTime now) const noexcept
{
    if (!IsSOPKind(kind))
        return false;
    const auto index = static_cast<std::size_t>(kind);
    // Strictly after: at stamp plus hold itself the kind is still held.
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
