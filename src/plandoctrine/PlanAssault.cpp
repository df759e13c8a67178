/*
 * Plans an assault and estimates how long it takes. PlanMission settles the route first, because a
 * failed search must abandon the mission before strikes are requested or a task is made. The
 * estimates start from a task instead, using its stored route or searching for one and storing it
 * there, so asking for an estimate can change the task. Inside a formation PlanMission sets no
 * route, and the estimate prefers the boss task's time to one worked out from the task's own
 * route.
 */
#include "plandoctrine/PlanAssault.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/EstimateForceGroupMoveRate.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kAssaultRouteShortest = 4;
constexpr std::int32_t kAssaultRouteUnspecified = 5;
// The boss task's estimate is asked for in this route mode.
constexpr std::int32_t kAssaultBossMode = 2;
} // namespace

PlanAssault* PlanAssault::GetInstance()
{
    return GetSingleton<PlanAssault>();
}

PlanAssault::~PlanAssault() = default;

void PlanAssault::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                      CPodFloat& target3, CPodFloat& target4, CPodFloat& target5)
{
    // All five targets are set before the lookup, so a caller gets defined values, the last two
    // zero, when there is no scenario or no Line entry.
    target1 = CPodFloat(1);
    target2 = CPodFloat(0.25);
    target3 = CPodFloat(0.33);
    target4 = CPodFloat();
    target5 = CPodFloat();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* line =
        scenario != nullptr ? scenario->GetFormationEffects(kEstabFormationLine) : nullptr;
    if (line == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // A task without group values is sized for zero personnel.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    target4 = line->GetFrontagePerUnit(personnel, task.GetFormationFlag());
    target5 = line->GetDepthPerUnit(personnel, task.GetFormationFlag());
}

void PlanAssault::GetFactorTable(FactorTable& record, std::int32_t, CPodFloat divisor)
{
    // A zero divisor leaves the value as it is rather than dividing by it.
    const CPodFloat g = divisor != CPodFloat() ? record.value / divisor : record.value;
    record.flag = false;
    const CPodFloat raised = std::min(g * CPodFloat(1.15), CPodFloat(1));
    // Entries 0 and 2 are not capped at 1, the others are. With g = 0.9 the row is 0.9, 0.9,
    // 0.765, 0, 1, 0, 1, as 0.9 * 1.15 = 1.035 is cut to 1; with g = 1.2 it is 1.2, 1, 1.02, 0, 1,
    // 0, 1.
    const CPodFloat factors[7] = {g, std::min(g, CPodFloat(1)), g * CPodFloat(0.85), CPodFloat(), raised,
                                  CPodFloat(), raised};
    for (std::int32_t i = 0; i < 7; ++i)
        record.entries[static_cast<std::size_t>(i)] = FactorTable::Entry{i, factors[i]};
}

std::int32_t PlanAssault::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                      std::int32_t haltKind)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || mission == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPPoint<std::int32_t> here = subject->GetLocation();
    // Noted early because a mission that is also the plan's pending one has to be cleared from it
    // on both later exits, with or without a route.
    const bool derived = plan.GetPendingMissionTask() == mission;
    const bool inFormation = plan.TestTaskFlag(mission);

    if (here == mission->GetLocation())
        return PlanDefendInPlace(plan, planningMode, planningFlag, haltKind, kEstabFormationUnspecified, nullptr, {},
                                 FPDuration(), -1);

    DefendLowFuelUnits(plan);

    FPRouteOutput route;
    if (!inFormation) {
        bool found = false;
        // The stored route serves only if its first point is exactly where the subject stands;
        // HasRoute is tested before that point is read. An evaluated route that comes back empty
        // is reset, so that the search below starts with a clean output.
        if (mission->HasRoute() && mission->GetRoutePoints()[0] == here) {
            mission->GetEvaluatedRoute(route, false);
            found = route.GetPointCount() != 0;
            if (!found)
                route.Reset();
        }
        if (!found)
            found = PlanRouteFromPoint(*mission, route, here) && route.GetPointCount() != 0;
        if (!found) {
            if (derived)
                plan.SetPendingMissionTask(nullptr);
            return AbandonReason::kNoValidRoute;
        }
    }

    // Fire on the enemy the mission names before the assault goes in.
    TaskEnemySuperGrids& targets = mission->GetEnemySuperGrids(false);
    // Cells are sorted by distance from the subject before the request, so strikes are considered
    // from the nearest enemy outwards.
    if (!targets.cells.empty()) {
        SortCellsNearestFirst(targets.cells, GridLoc(here));
        RequestStrikesOnEnemyCells(plan, targets);
    }

    ScenTask* task = CreatePlanTask(plan, planningMode, kMissionTaskType, kMissionTaskRole);
    if (task != nullptr) {
        const std::int32_t routeType = mission->GetRouteType();
        // An unspecified route type is replaced by the shortest one; any other type is carried
        // over from the mission.
        task->SetRouteType(routeType == kAssaultRouteUnspecified ? kAssaultRouteShortest : routeType);
        if (!inFormation)
            task->SetRoute(route);
    }
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return AbandonReason::kNotAbandoned;
}

FPDuration PlanAssault::EstimateTaskDuration(bool& exact, ScenTask& task, std::int32_t mode, std::int32_t,
                                             std::int32_t, const ScenForceGroupValues* values, ScenTask* otherTask)
{
    exact = false;
    return EstimateAssaultDuration(task, mode, values, otherTask, 0);
}

// Works in two passes: a rough travel time fixes the period of the march, then the move rate
// estimated for that period gives the time returned. A zero result stands for no march as well as
// for no estimate, so callers must not read it as a failure alone.
FPDuration PlanAssault::EstimateAssaultDuration(ScenTask& task, std::int32_t mode, const ScenForceGroupValues* values,
                                                ScenTask* otherTask, std::int32_t depth)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* force = task.GetForce();
    if (scenario == nullptr || force == nullptr)
        return FPDuration();
    if (force->GetLocation() == task.GetLocation())
        return FPDuration();
    ScenMissionPlan* plan = task.GetMissionPlan();
    // The reference task only supplies the start and end limits and the formation test; the route
    // and the rates come from the task itself.
    ScenTask* reference = otherTask != nullptr ? otherTask : plan != nullptr ? plan->GetMissionTask() : nullptr;
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);

    if (plan != nullptr && reference != nullptr && plan->TestTaskFlag(reference)) {
        ScenTask* boss = plan->GetBossTask();
        // Each step up the chain adds one to the depth, so a looping chain stops after 16 calls to
        // a boss. A boss estimate of zero is ignored and the task's own route is used instead.
        if (boss != nullptr && boss->GetMissionPlan() != nullptr && depth < kMaxBossDepth) {
            const FPDuration bossDuration = EstimateAssaultDuration(*boss, kAssaultBossMode, nullptr, nullptr, depth + 1);
            if (bossDuration > FPDuration())
                return bossDuration;
        }
    }
    if (group == nullptr)
        return FPDuration();

    FPRouteOutput route;
    if (task.HasRoute())
        task.GetRoute().GetRouteAhead(route, 0);
    if (route.GetPointCount() == 0) {
        RouteAlongWaypointsRequest request;
        request.searchMode = ScenTask::GetPathSearchMode(mode);
        request.forceGroup = task.GetForceGroup();
        request.output = &route;
        request.start = task.GetStartPoint();
        request.waypoints.assign(task.GetWaypoints().begin(), task.GetWaypoints().end());
        request.covered = IsCoveredRouteType(mode) ? 1 : 0;
        request.threatWeight = task.GetThreatWeight(mode);
        request.secondWeight = CPodFloat(1);
        if (request.forceGroup == nullptr || !PlanRouteAlongWaypoints(request) || route.GetPointCount() == 0)
            return FPDuration();
        // Kept on the task so that the next estimate can reuse it rather than search again.
        task.SetRoute(route);
    }

    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime start = reference != nullptr ? std::max(now, reference->GetStartAtTime()) : now;
    FPDateTime end = start + EstimateRouteTravelTime(*group, task.GetMoveRate(), route);
    // The cut narrows only the period the rate is taken over. With now 08:00, a start-at time of
    // 09:00, two hours of travel and an end at 10:30, the rate covers 09:00 to 10:30, yet the time
    // returned may still run past 10:30.
    if (reference != nullptr)
        end = std::min(end, reference->GetEndTime());
    const CPodFloat rate =
        EstimateForceGroupMoveRate(*group, CPodFloat(1), task.GetMoveRate(), task.GetFormationType(), start, end);
    return route.GetTravelTime(rate);
}

FPDuration PlanAssault::EstimateTotalTaskDuration(bool& exact, ScenTask& task, std::int32_t, bool noStartDelay,
                                                  std::int32_t startDelayMode, FPDateTime start, std::int32_t mode,
                                                  std::int32_t value1, std::int32_t value2,
                                                  const ScenForceGroupValues* values, ScenTask* otherTask)
{
    // Resolved here once and passed down, so the estimate below does not fetch the values again.
    const ScenForceGroupValues* group = values != nullptr ? values : task.GetForceGroupValues(false);
    FPDuration duration = EstimateTaskDuration(exact, task, mode, value1, value2, group, otherTask);
    exact = false;
    // A zero duration gets no lead time, so it still tells the caller that there is no march or no
    // estimate.
    if (duration > FPDuration() && !noStartDelay)
        duration += task.EstimateLeadTime(start, startDelayMode, FPDateTime(), nullptr);
    return duration;
}

// Asks for assault, line and fire forces and shuts out bases, static units and headquarters; the
// flag has no influence.
void PlanAssault::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeAssault, AllocationCriterion::kWanted);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeBase, AllocationCriterion::kExcluded);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeStatic, AllocationCriterion::kExcluded);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeFire, AllocationCriterion::kWanted);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeDirectFire, AllocationCriterion::kWanted);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeHeadquarters, AllocationCriterion::kExcluded);
}
