// The side's standing: the victory tally over its conditions, the victory
// ratios and meter, result levels, the beaten test, surrender, and the values
// conditions on one objective share.

#include "scenario/ScenSide.h"
#include "app/TestFileRecorder.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenReplanAllEvent.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// How far ahead an idle side's replan is posted, and how long before the end
// of the battle it must still fall.
constexpr std::uint32_t kScenSideIdleReplanMinutes = 60;

// a x 100 / t as a fixed-point ratio, worked out in 64 bits and limited to
// 1.0 before it is narrowed, so a large share cannot wrap.
CPodFloat ScenSideShareOf(std::int32_t a, std::int32_t t)
{
    // Truncating twice gives the same result as one truncating division by t: a = 30 of t = 120
    // makes 25 x kOne, then a quarter of kOne, which reads as 0.25. The caller must rule out t = 0
    // first.
    const std::int64_t ratio = (std::int64_t{a} * 100 * CPodFloat::kOne) / t;
    const std::int64_t share = ratio / 100;
    // Only the upper end is held at 1.0. A negative share keeps its size down to what 32 bits can
    // hold, so losses can pull a ratio below -1.0.
    return CPodFloat::FromRaw(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(share, std::numeric_limits<std::int32_t>::min(), CPodFloat::kOne)));
}
} // namespace

void ScenSide::SetPointsBase(std::int32_t points)
{
    m_pointsBase = points;
    MarkModified();
}

void ScenSide::SetPointsTotalOverride(std::int32_t points)
{
    // Any value but 0 replaces the points base plus strength value as the divisor in
    // GetVictoryRatios; 0 switches the override off.
    m_pointsTotalOverride = points;
    MarkModified();
}

// Works in two passes over the same list: the first lets each condition update its scoring, the
// second adds up the results. The counted marks are scratch state for both, so they are wiped
// before, between and after the passes.
void ScenSide::TallyVictoryPoints()
{
    // The conditions are updated and summed in list order: among the
    // conditional ones of a group, the first to count wins the minute.
    std::vector<ScenVictoryCondition*> conditions;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions)
        if (ScenVictoryCondition* condition = entry.Get())
            conditions.push_back(condition);
    const auto clearCounted = [&] {
        for (ScenVictoryCondition* condition : conditions)
            if (condition->IsConditional())
                condition->SetCounted(false);
    };
    clearCounted();
    for (ScenVictoryCondition* condition : conditions)
        condition->UpdateScoring();
    // Marks present after the scoring pass would make the summing loop skip groups it has not
    // added yet.
    clearCounted();
    std::int64_t scored = 0;
    std::int64_t projected = 0;
    for (ScenVictoryCondition* condition : conditions) {
        // The first conditional entry of a group claims it, whatever it scored. With 10 and then
        // 25 points in one group, 10 is added and marked and the 25 is skipped. Unconditional
        // conditions are always added.
        if (condition->IsConditional() && !IsFirstOfConditionGroup(condition))
            continue;
        scored += condition->GetPointsScored();
        projected += condition->GetProjectedPoints();
        if (condition->IsConditional())
            condition->SetCounted(true);
    }
    clearCounted();
    // The sums are kept in 64 bits and limited before narrowing. The range is symmetric, so either
    // tally can be negated without overflow.
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    m_victoryPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(scored, -kMax, kMax));
    m_projectedVictoryPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(projected, -kMax, kMax));
    MarkModified();
}

// The answer depends on the counted marks of the moment, so it changes as TallyVictoryPoints moves
// down the list. The condition's own mark is ignored, and an unconditional condition gets false.
bool ScenSide::IsFirstOfConditionGroup(const ScenVictoryCondition* condition) const
{
    if (condition == nullptr || !condition->IsConditional())
        return false;
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions) {
        const ScenVictoryCondition* other = entry.Get();
        if (other != nullptr && other != condition && other->GetConditionGroup() == condition->GetConditionGroup()
            && other->IsCounted())
            return false;
    }
    return true;
}

// Reads the tallies TallyVictoryPoints stored, so that has to run first for fresh figures. The
// order of the tests matters: this side's own defeat is looked at before the enemy's, so when both
// are beaten each side gets 0.
void ScenSide::GetVictoryRatios(CPodFloat& current, CPodFloat& projected, std::int32_t& percent)
{
    const std::int32_t total = m_pointsTotalOverride != 0 ? m_pointsTotalOverride : m_pointsBase + GetStrengthValue();
    const std::int32_t lossPoints = GetLossPoints();
    const std::int32_t a = lossPoints + m_victoryPoints;
    const std::int32_t b = lossPoints + m_projectedVictoryPoints;
    const ScenSide* enemy = GetEnemySide();
    if (m_surrenderState == kSurrendered || IsBeaten()) {
        current = projected = CPodFloat();
        percent = 0;
        return;
    }
    if (enemy != nullptr && (enemy->GetSurrenderState() == kSurrendered || enemy->IsBeaten())) {
        current = projected = CPodFloat(1);
        percent = 100;
        return;
    }
    // Both divisions below use the total, so zero has to leave here.
    if (total == 0) {
        current = projected = CPodFloat();
        percent = 0;
        return;
    }
    // Truncated and capped at 100, but not held at 0: 45 of 120 gives 37, while the ratio below
    // keeps 0.375.
    percent = static_cast<std::int32_t>(std::min<std::int64_t>(100, std::int64_t{a} * 100 / total));
    current = ScenSideShareOf(a, total);
    // An offer of surrender settles only the projected ratio; the current one still shows the
    // points. If both sides have offered, this side's own offer decides.
    if (m_surrenderState == kSurrenderOffered)
        projected = CPodFloat();
    else if (enemy != nullptr && enemy->GetSurrenderState() == kSurrenderOffered)
        projected = CPodFloat(1);
    else
        projected = ScenSideShareOf(b, total);
}

// The meter is this side's ratio less the enemy's, so 0.6 against 0.25 gives 0.35. Only this
// side's meters are written, and they are set before the notice so that listeners read the new
// values.
void ScenSide::UpdateVictoryMeter()
{
    ScenSide* enemy = GetEnemySide();
    if (enemy == nullptr)
        return;
    CPodFloat c1;
    CPodFloat p1;
    CPodFloat c2;
    CPodFloat p2;
    std::int32_t percent = 0;
    GetVictoryRatios(c1, p1, percent);
    enemy->GetVictoryRatios(c2, p2, percent);
    m_victoryMeter = c1 - c2;
    m_victoryMeter2 = p1 - p2;
    MarkModified();
    Notify(kVictoryMeterUpdatedCode, this);
}

// The strong levels are tested before the weak ones and every comparison is strict. A meter of
// 0.35 is a marginal victory, and one exactly on a threshold gets the milder result.
std::int32_t ScenSide::GetResultLevel(CPodFloat meter)
{
    // The lower thresholds are the conversions of -0.5 and -0.15, which
    // truncate toward zero.
    const std::int32_t raw = meter.GetRaw();
    if (raw > CPodFloat(0.5).GetRaw())
        return kDecisiveVictory;
    if (raw > CPodFloat(0.15).GetRaw())
        return kMarginalVictory;
    if (raw < CPodFloat(-0.5).GetRaw())
        return kDecisiveDefeat;
    if (raw < CPodFloat(-0.15).GetRaw())
        return kMarginalDefeat;
    return kDraw;
}

// All three must hold: no head in the on-map group, no forces still to come and no exited units. A
// missing on-map group counts as one without a head.
bool ScenSide::IsBeaten() const
{
    const ScenForceGroup* onMap = m_onMapForceGroup.Get();
    const bool hasTop = onMap != nullptr && onMap->HasHead();
    return !hasTop && !m_forcesToCome && SumExitedUnits() == 0;
}

void ScenSide::Surrender()
{
    // Set before the game is ended and the notice sent, so anyone asking for the ratios from then
    // on gets 0 for this side.
    m_surrenderState = kSurrendered;
    GetTestFileRecorder().CountEvent(TestFileRecorder::kSurrenderEvent);
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
        scenario->SetGameOver();
    Notify(kSurrenderStateChangedCode, this);
    MarkModified();
}

void ScenSide::CheckIdleReplan()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* root = GetOnMapRootForce();
    if (scenario == nullptr || root == nullptr)
        return;
    // Only a side at least as strong as the enemy it knows, whose every
    // mission for a scoring objective was given up, is nudged.
    if (EstimateOnMapCombatStrength() < CPodFloat(1) || !HasNoObjectiveMissions())
        return;
    // One waiting replan is enough; without this test repeated calls would pile up events. An
    // empty entry fails the cast and is passed over.
    for (const CPodIDPtr<ScenEvent>& entry : root->GetEvents())
        if (dynamic_cast<const ScenReplanAllEvent*>(entry.Get()) != nullptr)
            return;
    if (HasCurrentObjectiveMission())
        return;
    // Worked out in 64 bits: an end time within the first hour cannot wrap.
    const FPDateTime when = scenario->GetCurrentTime() + FPDuration::FromMinutes(kScenSideIdleReplanMinutes);
    // More than two hours must remain: at minute 1000 the replan falls at 1060 and is posted only
    // if the battle ends after 1120.
    if (std::uint64_t{when.GetMinutes()} + kScenSideIdleReplanMinutes < scenario->GetEndTime().GetMinutes())
        ScenReplanAllEvent::Post(root, when);
}

void ScenSide::EndActiveTasks()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime t = scenario->GetCurrentTime() - FPDuration::FromMinutes(1);
    for (const CPodIDPtr<ScenTask>& entry : m_sideTasks) {
        ScenTask* task = entry.Get();
        // The strict tests keep the new end after both the start and the H-hour. At minute 600, t
        // is 599: a task from 500 to 800 with H-hour 520 now ends at 599, while one starting at
        // 599 is left alone.
        if (task != nullptr && task->GetEndTime() > t && task->GetStartTime() < t && task->GetHHour() < t)
            task->SetEnd(t);
    }
}

// Raises conditions on one objective to the highest value found among them, in two passes. Writing
// must wait until all are read, or earlier entries would miss a higher value further on.
void ScenSide::SyncSharedObjectives(ScenVictoryCondition* condition)
{
    std::vector<ScenVictoryCondition*> shared;
    if (condition == nullptr || !CollectMatchingVictoryConditions(condition, shared))
        return;
    std::int32_t occupation = condition->GetOccupationPoints();
    std::int32_t time = condition->GetTimePoints();
    std::int32_t quota[3] = {condition->GetExitQuota(1), condition->GetExitQuota(2), condition->GetExitQuota(3)};
    std::int32_t exited[3] = {condition->GetExited(1), condition->GetExited(2), condition->GetExited(3)};
    CPodFloat exitScore = condition->GetExitOccupationScore();
    for (const ScenVictoryCondition* other : shared) {
        occupation = std::max(occupation, other->GetOccupationPoints());
        time = std::max(time, other->GetTimePoints());
        if (!other->IsExitObjective())
            continue;
        // Each slot is compared by itself: quotas 10, 0, 5 and 4, 8, 5 become 10, 8, 5. The
        // accessors count from 1, the arrays from 0.
        for (int i = 0; i < 3; ++i) {
            quota[i] = std::max(quota[i], other->GetExitQuota(i + 1));
            exited[i] = std::max(exited[i], other->GetExited(i + 1));
        }
        exitScore = std::max(exitScore, other->GetExitOccupationScore());
    }
    for (ScenVictoryCondition* other : shared) {
        other->SetOccupationPoints(occupation);
        other->SetTimePoints(time);
        if (!other->IsExitObjective())
            continue;
        for (int i = 0; i < 3; ++i) {
            other->SetExitQuota(i + 1, quota[i]);
            other->SetExited(i + 1, exited[i]);
        }
        other->SetExitOccupationScore(exitScore);
    }
}

std::int32_t ScenSide::GetBestOccupationPointsScored(ScenVictoryCondition* condition)
{
    if (condition == nullptr)
        return 0;
    // Starting from the condition's own score makes an empty match list harmless, so the
    // collector's result is not checked. Nothing is written back to the conditions here.
    std::int32_t best = condition->GetOccupationPointsScored();
    std::vector<ScenVictoryCondition*> shared;
    CollectMatchingVictoryConditions(condition, shared);
    for (const ScenVictoryCondition* other : shared)
        best = std::max(best, other->GetOccupationPointsScored());
    return best;
}

std::int32_t ScenSide::GetBestTimePointsScored(ScenVictoryCondition* condition)
{
    if (condition == nullptr)
        return 0;
    std::int32_t best = condition->GetTimePointsScored();
    std::vector<ScenVictoryCondition*> shared;
    CollectMatchingVictoryConditions(condition, shared);
    for (const ScenVictoryCondition* other : shared)
        best = std::max(best, other->GetTimePointsScored());
    return best;
}
