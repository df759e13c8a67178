#include "tasks/ScenTaskSituation.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"

#include <algorithm>

namespace
{
// A move this long ago or less still counts as recent.
constexpr std::int32_t kRecentMoveMinutes = 5;
// Sub-groups of these roles and above fill gaps; they are not sub-units.
constexpr std::int32_t kFirstFillerRole = 7;
constexpr CPodFloat kDisorganisedCohesion = CPodFloat::FromRaw(819); // 0.2
constexpr CPodFloat kTiredFatigue = CPodFloat::FromRaw(2867);        // 0.7
constexpr CPodFloat kLowFuel = CPodFloat::FromRaw(410);              // 0.1
// A hit this recent still has the force reacting.
constexpr std::int32_t kReactingMinutes = 10;
// The strength a force sees with no enemy known near it.
constexpr std::int32_t kUnopposedStrength = 10;
// Cells around the force's own that its strength estimates take in.
constexpr std::int32_t kStrengthRadiusCells = 3;


bool IsReactingAt(const ScenRealForce& force, FPDateTime now)
{
    const FPDateTime latest = force.GetLatestActivityTime();
    return latest != FPZeroDateTime && !(latest + FPDuration::FromMinutes(kReactingMinutes) < now);
}

// own / enemy, kUnopposedStrength without enemy, never above it.
CPodFloat StrengthRatio(std::int32_t own, std::int32_t enemy)
{
    if (enemy <= 0)
        return CPodFloat(kUnopposedStrength);
    if (own >= enemy * kUnopposedStrength)
        return CPodFloat(kUnopposedStrength);
    return CPodFloat::FromRatio(own, enemy);
}
} // namespace

ScenTaskSituation::ScenTaskSituation(ScenTask& owner) : task(&owner)
{
    Reset();
}

void ScenTaskSituation::Reset()
{
    timingState = 0;
    movedRecently = true;
    hasHHour = false;
    hHourAhead = false;
    missionHasHHour = false;
    missionHHourAhead = false;
    refreshTime = FPZeroDateTime;
    enemyClose.fill(false);
    engaged.fill(false);
    subUnitCount = haltedCount = bunkeringDownCount = reorganisingCount = restingCount = refuellingCount = 0;
    disorganisedCount = tiredCount = lowFuelCount = retreatingCount = routingCount = withdrawingCount = 0;
    drive = CPodFloat();
    strengthEstimates.fill(CPodFloat(1));
    enemyStrengthEstimates.fill(CPodFloat(1));
    distress = CPodFloat();
    unitReacting = groupReacting = unitRecentLosses = groupRecentLosses = false;
    belowStrength = false;
    attackingUnits = false;
}

CPodFloat ScenTaskSituation::GetLargerStrengthEstimate() const noexcept
{
    return std::max(strengthEstimates[0], strengthEstimates[1]);
}

CPodFloat ScenTaskSituation::GetLargerEnemyStrengthEstimate() const noexcept
{
    return std::max(enemyStrengthEstimates[0], enemyStrengthEstimates[1]);
}

void ScenTaskSituation::JudgeSubUnits()
{
    const ScenForceFormation* formation = task->GetForceFormation();
    if (formation == nullptr)
        return;
    // The stored order of the sub-groups, never an order of addresses.
    for (const auto& entry : formation->GetSubGroupIterator()) {
        const ScenFormationSubGroup* subGroup = entry.Get();
        const ScenRealForce* head = subGroup != nullptr ? subGroup->GetHead() : nullptr;
        if (head == nullptr || subGroup->GetRole() >= kFirstFillerRole)
            continue;
        ++subUnitCount;
        const std::int32_t rout = head->GetRoutStatus();
        const std::int32_t reaction = head->GetReactionStatus();
        haltedCount += rout == kScenRoutHalted ? 1 : 0;
        retreatingCount += rout == kScenRoutRetreating || rout == kScenRoutRetreatRecovery ? 1 : 0;
        routingCount += rout == kScenRoutRouting || rout == kScenRoutRoutRecovery ? 1 : 0;
        bunkeringDownCount += reaction == kScenReactionBunkeringDown ? 1 : 0;
        withdrawingCount += reaction == kScenReactionWithdrawing ? 1 : 0;
        refuellingCount += reaction == kScenReactionRefueling ? 1 : 0;
        reorganisingCount += head->IsReorganising(false) ? 1 : 0;
        restingCount += head->IsResting(false) ? 1 : 0;
        disorganisedCount += head->GetCohesion() < kDisorganisedCohesion ? 1 : 0;
        tiredCount += head->GetFatigue() > kTiredFatigue ? 1 : 0;
        lowFuelCount += head->IsLowOnFuel(kLowFuel) ? 1 : 0;
    }
}

void ScenTaskSituation::JudgeStrengthAndPressure()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const ScenRealForce* force = task->GetForce();
    if (force == nullptr)
        return;
    drive = std::clamp(force->GetAggression(), CPodFloat(), CPodFloat(1));
    unitReacting = IsReactingAt(*force, now);
    unitRecentLosses = force->GetRecentLosses() > CPodFloat();
    groupReacting = unitReacting;
    groupRecentLosses = unitRecentLosses;
    if (const ScenForceGroup* group = task->GetForceGroup()) {
        // Ascending object IDs: the same walk on every machine.
        for (const std::int32_t id : group->GetIndexedForceIDs()) {
            const ScenForceNode* node = group->FindNodeByID(id);
            const ScenRealForce* member = node != nullptr ? node->GetForce() : nullptr;
            if (member == nullptr || !member->IsOnMap())
                continue;
            groupReacting = groupReacting || IsReactingAt(*member, now);
            groupRecentLosses = groupRecentLosses || member->GetRecentLosses() > CPodFloat();
        }
    }

    // Distress: the share of the sub-units that are giving way or stopped.
    const std::int32_t troubled = haltedCount + bunkeringDownCount + retreatingCount + routingCount + withdrawingCount;
    if (subUnitCount > 0) {
        distress = CPodFloat::FromRatio(std::min(troubled, subUnitCount), subUnitCount);
    } else {
        const std::int32_t rout = force->GetRoutStatus();
        const std::int32_t reaction = force->GetReactionStatus();
        distress = rout != kScenRoutNormal || reaction == kScenReactionBunkeringDown ||
                           reaction == kScenReactionWithdrawing
                       ? CPodFloat(1)
                       : CPodFloat();
    }

    if (const ScenSideIntel* intel = force->GetSideIntel(); intel != nullptr && force->IsOnMap()) {
        const GridLoc cell(force->GetLocation());
        const std::int32_t ownMen = intel->GetLayerSumNear(cell, ScenSideIntel::kOwnPersonnelLayer, kStrengthRadiusCells);
        const std::int32_t enemyMen =
            intel->GetLayerSumNear(cell, ScenSideIntel::kEnemyPersonnelLayer, kStrengthRadiusCells);
        const std::int32_t ownFire =
            intel->GetLayerSumNear(cell, ScenSideIntel::kOwnAntiPersonnelLayer, kStrengthRadiusCells);
        const std::int32_t enemyFire =
            intel->GetLayerSumNear(cell, ScenSideIntel::kEnemyAntiPersonnelLayer, kStrengthRadiusCells);
        strengthEstimates[0] = StrengthRatio(ownMen, enemyMen);
        strengthEstimates[1] = StrengthRatio(ownFire, enemyFire);
        // The same two the other way round, for the check that weighs how
        // far the enemy outmatches the group.
        enemyStrengthEstimates[0] = enemyMen > 0 ? StrengthRatio(enemyMen, ownMen) : CPodFloat();
        enemyStrengthEstimates[1] = enemyFire > 0 ? StrengthRatio(enemyFire, ownFire) : CPodFloat();
    }
    belowStrength = TaskDoctrine::IsBelowStrengthFloor(*task, CPodFloat());
}

bool ScenTaskSituation::TestContactFlags() const
{
    const auto any = [](const auto& judgements) {
        for (const bool judgement : judgements)
            if (judgement)
                return true;
        return false;
    };
    return any(enemyClose) && any(engaged);
}

void ScenTaskSituation::Refresh()
{
    Reset();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    if (const ScenRealForce* force = task->GetForce()) {
        // A force that never moved has no last move to be recent.
        const FPDateTime lastMove = force->GetLastMoveTime();
        movedRecently = lastMove != FPZeroDateTime && now + FPDuration::FromMinutes(1) <=
                                                          lastMove + FPDuration::FromMinutes(kRecentMoveMinutes);
    } else {
        movedRecently = false;
    }
    hasHHour = task->HasHHour();
    hHourAhead = task->IsHHourAhead();
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* mission = plan != nullptr && plan->GetMissionTask() != nullptr ? plan->GetMissionTask() : task;
    missionHasHHour = mission->HasHHour();
    missionHHourAhead = mission->IsHHourAhead();
    JudgeSubUnits();
    JudgeStrengthAndPressure();
}
