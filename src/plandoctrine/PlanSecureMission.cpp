// Planning a Secure mission: how much planning the mission needs, and the
// full plan of a main body at the objective with blocking groups out on
// the enemy's routes.

#include "plandoctrine/PlanSecure.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/EstimateCombatStrength.h"
#include "allocation/GetForceSizeClass.h"
#include "allocation/MustRebuildBridgeFunction.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "plandoctrine/SecureBlockGroup.h"
#include "plandoctrine/SecureThreat.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// A mission radius of zero means unset, and this one stands in for it.
constexpr std::int32_t kSecureDefaultRadius = 500;
constexpr std::int32_t kSecureMostGroups = 8;
// Dominant control values: held by the side, or by neither.
constexpr std::int32_t kSecureControlOwn = 0;
constexpr std::int32_t kSecureControlNeither = 1;
constexpr std::int32_t kSecureControlContested = 4;
constexpr CPodFloat kSecureLeastStrikeShare = CPodFloat(0.3);
constexpr CPodFloat kSecureMostStrikeShare = CPodFloat(0.7);
constexpr CPodFloat kSecureTopPriority = CPodFloat(5);

std::vector<FPPoint<std::int32_t>> SecureWaypointsOf(const ScenTask& task)
{
    return std::vector<FPPoint<std::int32_t>>(task.GetWaypoints().begin(), task.GetWaypoints().end());
}
} // namespace

// Runs through its answers in order and returns at the first that fits: defend in place for
// player-ordered units, move up when the objective is not held or not near, defend when groups
// cannot be spared or the odds are poor, strike the enemy at the objective, and last the main body
// with blocking groups. With a subject, mission, objective task or core group absent it returns
// kNotAbandoned and leaves the plan untouched.
std::int32_t PlanSecure::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                     std::int32_t haltKind)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenTask* objectiveTask = plan.GetObjectiveTask();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    if (subject == nullptr || mission == nullptr || objectiveTask == nullptr || core == nullptr)
        return AbandonReason::kNotAbandoned;
    // The shared fallback: no task is handed over, only the mission's waypoints, whereas the full
    // plan at the end passes the mission task and no waypoints.
    const auto defendAlongWaypoints = [&]() {
        return PlanDefendInPlace(plan, planningMode, planningFlag, haltKind, kEstabFormationUnspecified, nullptr,
                                 SecureWaypointsOf(*mission), FPDuration(), -1);
    };
    // The player places his own units: they hold where he sends them.
    if (subject->GetPlayerOrdersFlag())
        return defendAlongWaypoints();

    const ScenForceGroupValues* values = core->GetValues(false);
    ScenSideIntel* intel = subject->GetSideIntel();
    ScenSide* side = subject->GetSide();
    if (values == nullptr || intel == nullptr || side == nullptr)
        return defendAlongWaypoints();
    const FPPoint<std::int32_t> here = subject->GetLocation();
    const FPPoint<std::int32_t> objective = mission->GetLocation();
    std::int32_t radius = mission->GetRadius();
    if (radius == 0)
        radius = kSecureDefaultRadius;
    const bool derived = plan.GetPendingMissionTask() == mission;
    // Extra tasks still active come from earlier planning; with them present no new blocking
    // groups are made.
    const bool replan = plan.HasActiveExtraTasks();
    // A unit must be both unrouted and fit, so the smaller count is the upper limit on usable
    // ones.
    const std::int32_t usable = std::min(values->lineNotRoutedCount, values->lineFitCount);
    // One unit stays back and each group takes two: 7 usable give (7 - 1) / 2 = 3 groups, 2 give
    // none, and 17 or more reach the cap of 8. The clamp also covers a count of zero.
    const std::int32_t lineGroups = std::clamp((usable - 1) / 2, 0, kSecureMostGroups);

    const bool atObjective = !here.IsFartherThan(objective, radius);
    const bool dugIn = atObjective && subject->GetDeployment() >= kScenDeploymentDugIn;
    const bool near = IsSubjectInPosition(plan, values->personnel, IsCloseRangeAllowed(plan) && !subject->CanBombard());
    const std::int32_t control = side->GetDominantControlAround(objective, mission->GetFrontage());
    // Contested ground counts as held only if layer 6 has a positive sum at the objective.
    const bool held = control == kSecureControlOwn || control == kSecureControlNeither ||
                      (control == kSecureControlContested && intel->GetLayer6SumNear(GridLoc(objective), 0) > 0);
    const bool rebuild = MustRebuildBridge(*core, objective);

    // A bridge to rebuild forces the move even on a dug-in force. Otherwise a force dug in within
    // the radius stays put, whatever the control value or the distance test says.
    if (rebuild || (!dugIn && (!held || !near))) {
        const std::int32_t result = PlanMoveToMission(plan, planningMode, planningFlag, haltKind, true);
        // The pending mission is cleared whether or not the move was abandoned.
        if (derived)
            plan.SetPendingMissionTask(nullptr);
        return result;
    }

    // The enemy at the objective and around it.
    CPodFloat ratio(1);
    // Passed on to the blocking plan by reference: AssessThreat adds the counts of each threat it
    // drops, so the main body is later allocated against those enemies too.
    ScenStrengthCounts objectiveEnemy;
    CellList atObjectiveCells;
    CellList candidates;
    // The enemy is only looked up when groups are possible; otherwise the candidates stay empty
    // and the test below falls back to the defence.
    if (!replan || lineGroups == 0) {
        intel->CollectCellsWithLayer16(GridLoc(objective), 0, radius, atObjectiveCells, false);
        intel->AddEnemyCountsForCells(atObjectiveCells, objectiveEnemy);
        ratio = EstimateCombatStrength(*values, objectiveEnemy, CPodFloat(1), CPodFloat(1));
        ratio *= CPodFloatLerp(ComputeTaskAggression(*mission), CPodFloat(0.7), CPodFloat(1.3), 0);
        // A random factor around 1 keeps equal situations from giving equal odds, so a ratio close
        // to 1 can fall on either side of the test below.
        ratio *= CPodFloatLerp(Random(), CPodFloat(0.9), CPodFloat(1.1), 0);

        const ScenCommander* commander = subject->GetCommander();
        const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
        // Priorities above 5 count as 5, which keeps the quotient at 1 or less; 2.5 gives 0.5.
        const CPodFloat priority = std::min(objectiveTask->GetPriority(), kSecureTopPriority) / kSecureTopPriority;
        const std::int32_t base = 4 * GetEngagementRangeForSize(*subject, values);
        // With an engagement range of 2500 the base is 10000; aggression 0.5 gives a factor of 1
        // and priority 2.5 one of 0.75, so the search reaches 7500.
        const std::int32_t search =
            (CPodFloat(base) * CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 0) *
             CPodFloatLerp(priority, CPodFloat(0.5), CPodFloat(1), 0))
                .ToInt();
        intel->CollectCellsNearLayer16(GridLoc(objective), search, candidates, false, false);
        ScenSideIntel::MergeNearbyCells(candidates);
    }

    if (replan || lineGroups == 0 || ratio < CPodFloat(1) || candidates.empty())
        return defendAlongWaypoints();

    // An enemy at the objective itself may be struck first.
    const bool strike = objectiveEnemy.counters[ScenStrengthCounts::kCounterCount - 1] != 0 &&
                        values->lineNotRoutedCount > 1 && values->lineFitCount > 1;
    if (strike) {
        // Odds of 2 give 0.2, raised to 0.3; odds of 5 give 0.5; odds of 9 give 0.9, cut to 0.7.
        CPodFloat share = ratio / CPodFloat(10);
        Clamp(kSecureLeastStrikeShare, share, kSecureMostStrikeShare);
        TaskEnemySuperGrids cells(*mission);
        cells.reach = radius;
        cells.SetCells(atObjectiveCells);
        FPRouteOutput noRoute;
        // A strike that can be planned is the whole plan; an abandoned one falls through to the
        // blocking groups.
        if (PlanEnemyEngagement(plan, planningMode, planningFlag, haltKind, *mission, noRoute, false, false, &cells,
                                share) == AbandonReason::kNotAbandoned)
            return AbandonReason::kNotAbandoned;
    }

    // Starts at 1, the whole force at the objective, which is also what the blocking plan reports
    // when it finds no capacity or no cells.
    CPodFloat reserveFraction(1);
    GroupList groups;
    ThreatList threats;
    PlanBlockingPositions(plan, planningMode, *values, objectiveEnemy, candidates, ratio, reserveFraction, groups,
                          threats);
    // From here on both exits must release the threat and group records.
    if (plan.CountActiveFirstExtraTasks() == 0) {
        const std::int32_t result = defendAlongWaypoints();
        ReleaseSecureRecords(threats, groups);
        return result;
    }

    // The mission task becomes the main body's defence of the objective.
    mission->SetType(TaskType::kDefend);
    SetSecurePriorities(plan, reserveFraction);
    AllocateSecureForces(plan, groups, objectiveEnemy);
    // Gathered first and deleted afterwards, because removing a task changes the list being
    // walked.
    std::vector<ScenTask*> unforced;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks())
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetForce() == nullptr)
            unforced.push_back(task);
    for (ScenTask* task : unforced) {
        // The task leaves both of the plan's lists before it is deleted, so neither keeps an entry
        // for it.
        plan.RemoveFirstExtraTask(task);
        plan.RemovePlanTask(task);
        task->Delete();
    }
    // Counted again, since the removal above may have taken the last blocking task.
    if (plan.CountActiveFirstExtraTasks() > 0)
        PlaceDelayPositions(plan);
    const std::int32_t result = PlanDefendInPlace(plan, planningMode, planningFlag, haltKind,
                                                  kEstabFormationUnspecified, mission, {}, FPDuration(), -1);
    ReleaseSecureRecords(threats, groups);
    return result;
}
