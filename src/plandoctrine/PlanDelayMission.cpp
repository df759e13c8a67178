// Planning a Delay mission: in place, the subject's own defence at one
// position on the enemy's route; in depth, two blocking positions and a
// reserve, the main group shared between them.

#include "plandoctrine/PlanDelay.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/CreateTaskForForce.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/ScenFTTAllocationRequirement.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "plandoctrine/PlanWithdraw.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kDelayMissionBlockingRole = 18;
constexpr std::int32_t kDelayMissionReserveRole = 5;
constexpr CPodFloat kDelayMissionBlockingPriority = CPodFloat(2.5);
constexpr CPodFloat kDelayMissionReservePriority = CPodFloat(1);
// In depth the forward position weighs a little less than the rear one,
// and the reserve more once three or more headquarters stand in the group.
constexpr CPodFloat kDelayMissionFirstPriority = CPodFloat(2.2);
constexpr CPodFloat kDelayMissionSecondPriority = CPodFloat(2.3);
constexpr CPodFloat kDelayMissionSmallReservePriority = CPodFloat(0.5);
constexpr CPodFloat kDelayMissionLargeReservePriority = CPodFloat(1.5);
constexpr std::int32_t kDelayMissionLargeReserveHQs = 2;
// The reserve stands this many route points behind the second position.
constexpr std::int32_t kDelayMissionReservePoints = 5;
const FPDuration kDelayMissionMinute = FPDuration::FromMinutes(1);

// The figures of a force group that choose between the two forms of delay and size their bounds. A
// missing group or missing values leave them all at zero, which PlanMission answers with
// kNoLineUnit.
struct DelayMissionCounts
{
    std::int32_t personnel = 0;
    std::int32_t steadyLine = 0;
    std::int32_t unroutedLine = 0;
    std::int32_t fuelledLine = 0;
    std::int32_t subordinateHQs = 0;
};

DelayMissionCounts DelayMissionCountsOf(ScenForceGroup* group)
{
    DelayMissionCounts counts;
    const ScenForceGroupValues* values = group != nullptr ? group->GetValues(false) : nullptr;
    if (values == nullptr)
        return counts;
    counts.personnel = values->personnel;
    // The three line counts are separate tests, not shares of one total: a unit can be counted in
    // several of them, so they must not be added up.
    counts.steadyLine = values->lineSteadyCount;
    counts.unroutedLine = values->lineNotRoutedCount;
    counts.fuelledLine = values->lineFitCount;
    counts.subordinateHQs = values->subordinateHQCount;
    return counts;
}

// The subject stands within the close range of the objective for the main
// group's men.
bool DelayMissionIsNear(const ScenMissionPlan& plan)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* objective = plan.GetObjectiveTask();
    if (subject == nullptr || objective == nullptr)
        return false;
    // Without a main group the personnel passed is zero, and the close range is judged for no men.
    return IsWithinCloseRange(subject->GetLocation(), objective->GetLocation(),
                              DelayMissionCountsOf(plan.GetMainForceGroup()).personnel, false);
}

// The objective's route from the start through its waypoints, stored on
// it; a route that cannot be found leaves the objective without one rather
// than with a route from a place it no longer starts from.
FPRouteOutput DelayMissionPlanObjectiveRoute(ScenTask& objective, const FPPoint<std::int32_t>& start)
{
    FPRouteOutput route;
    RouteAlongWaypointsRequest request;
    const std::int32_t routeType = objective.GetRouteType();
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = objective.GetForceGroup();
    request.output = &route;
    request.start = start;
    request.waypoints.assign(objective.GetWaypoints().begin(), objective.GetWaypoints().end());
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    request.threatWeight = objective.GetThreatWeight(routeType);
    // A force group and at least one waypoint are required before the search is tried. On any
    // failure the caller gets an empty route, from which FindDelayPosition answers with the
    // objective's location.
    if (request.forceGroup != nullptr && !request.waypoints.empty() && PlanRouteAlongWaypoints(request)) {
        objective.SetRoute(route);
        return route;
    }
    objective.ResetRoute();
    return FPRouteOutput();
}

// The objective's first of two waypoints is where the delay starts: it goes
// from the objective, and from a boss task with more than one.
FPPoint<std::int32_t> DelayMissionTakeFirstWaypoint(ScenMissionPlan& plan, ScenTask& objective)
{
    // The objective must have a waypoint to give. Both callers come here with exactly two, so one
    // is left for the route that is planned next.
    const FPPoint<std::int32_t> first = objective.GetWaypoint(0);
    objective.RemoveWaypoint(0);
    ScenTask* boss = plan.GetBossTask();
    if (boss != nullptr && boss->GetWaypointCount() > 1)
        boss->RemoveWaypoint(0);
    return first;
}

} // namespace

void PlanDelay::GetFactorTable(FactorTable& record, std::int32_t, CPodFloat divisor)
{
    // A zero divisor leaves the value as it is rather than dividing by it.
    const CPodFloat ratio = divisor != CPodFloat() ? record.value / divisor : record.value;
    // Only the raised factor is capped. A ratio of 0.8 is raised to about 0.92 and one of 0.9 is
    // held at 1, while a ratio of 1.2 stays 1.2 in the codes that use it directly and becomes 1 in
    // the raised ones.
    const CPodFloat raised = std::min(ratio * CPodFloat(1.15), CPodFloat(1));
    record.flag = false;
    const CPodFloat factors[7] = {ratio, ratio, raised, CPodFloat(), ratio, raised, ratio};
    // The position in the array is the code itself, so the order of the seven factors must not
    // change.
    for (std::int32_t i = 0; i < 7; ++i)
        record.entries[static_cast<std::size_t>(i)] = FactorTable::Entry{i, factors[i]};
}

void PlanDelay::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag)
{
    PlanWithdraw::GetInstance()->AddAllocationCriteria(criteria, flag);
}

// Chooses the form of the delay from figures read before anything is altered, since the low-fuel
// split and both planners change the plan and the objective's waypoints.
std::int32_t PlanDelay::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                    std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* objective = plan.GetObjectiveTask();
    if (mission == nullptr || objective == nullptr || plan.GetPlanSubject() == nullptr)
        return AbandonReason::kNotAbandoned;
    // Whether the mission is the pending task is noted before planning and acted on only at the
    // end.
    const bool derived = plan.GetPendingMissionTask() == mission;
    const DelayMissionCounts counts = DelayMissionCountsOf(plan.GetMainForceGroup());
    const bool near = DelayMissionIsNear(plan);
    const bool controlled = objective->AreWaypointsControlled();
    const std::int32_t waypoints = objective->GetWaypointCount();
    // This return comes before any change to the plan: no low-fuel unit has been split off and the
    // pending mission task is still set, so the mission can be planned again.
    if (counts.unroutedLine == 0 || counts.fuelledLine == 0)
        return kNoLineUnit;

    DefendLowFuelUnits(plan);
    // Two blocking positions need two line units that pass each test, so three steady units with
    // one fuelled still delay in place. Being near the objective also means in place, unless at
    // least two waypoints remain and they are not all controlled.
    const bool inDepth = counts.steadyLine > 1 && counts.fuelledLine > 1 && (!near || (waypoints > 1 && !controlled));
    const std::int32_t result = inDepth ? PlanDelayInDepth(plan, planningMode)
                                        : PlanDelayInPlace(plan, planningMode, planningFlag, haltKind);
    // The pending task is cleared whatever the planner answered, also when PlanDelayInDepth
    // returns kMoraleFailure.
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}

// Settles one position by trying the sources in turn, and leaves placed false when none of them
// gives one. Each path but the one at the objective itself also renews the objective's route, so
// that it begins where the enemy is to be delayed.
std::int32_t PlanDelay::PlanDelayInPlace(ScenMissionPlan& plan, std::int32_t planningMode,
                                         std::int32_t planningFlag, std::int32_t haltKind)
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (objective == nullptr || subject == nullptr)
        return AbandonReason::kNotAbandoned;
    ScenForceGroup* main = plan.GetMainForceGroup();
    const std::int32_t waypoints = objective->GetWaypointCount();

    FPPoint<std::int32_t> position = FPNullPoint;
    bool placed = false;
    // The first waypoint is read but stays in the list. The position holds even if no route can be
    // found from it, in which case the objective is left without one.
    if (waypoints >= 3) {
        position = objective->GetWaypoint(0);
        DelayMissionPlanObjectiveRoute(*objective, position);
        placed = true;
    } else if (DelayMissionIsNear(plan) || (!objective->HasRoute() && objective->GetWaypointMark() > 1)) {
        position = objective->GetLocation();
        placed = true;
    } else if (objective->HasRoute()) {
        FPRouteOutput route;
        objective->GetEvaluatedRoute(route, true);
        FPRouteOutput cut;
        // The route is cut at its own first point, which amounts to evaluating it afresh for the
        // main group. If that fails nothing is stored, and the block below plans a new route
        // instead.
        if (route.HasRoute() && CutRouteAtPoint(main, route, cut, route.GetPoints()[0])) {
            position = FindDeploymentPosition(route.GetPoints()[0], main, plan);
            objective->SetRoute(cut);
            placed = true;
        }
    }
    // Reached when the objective has no route to use or its route could not be evaluated. The
    // first waypoint has to be taken off before the route is planned, or the new route would lead
    // back through its own start.
    if (!placed) {
        if (waypoints == 2) {
            position = DelayMissionTakeFirstWaypoint(plan, *objective);
            objective->ResetRoute();
        } else {
            position = subject->GetLocation();
        }
        DelayMissionPlanObjectiveRoute(*objective, position);
    }
    // No task is passed, so the defence gets a new one, with the position as its only waypoint.
    return PlanDefendAlong(plan, planningMode, planningFlag, haltKind, nullptr, {position});
}

// Finds the two blocking positions, creates the three tasks, sets their priorities and then shares
// out the main group. The order matters: the reserve's place is read from the route that the
// choice of positions has just stored, and the allocation works on the final priorities.
std::int32_t PlanDelay::PlanDelayInDepth(ScenMissionPlan& plan, std::int32_t planningMode)
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (objective == nullptr || subject == nullptr)
        return AbandonReason::kNotAbandoned;
    ScenForceGroup* main = plan.GetMainForceGroup();
    const DelayMissionCounts counts = DelayMissionCountsOf(main);
    // The second position is sized for half the main group, as the men are split between two
    // blocking tasks: with 600 men the bound is measured for 300.
    const std::int32_t half = counts.personnel / 2;
    const std::int32_t waypoints = objective->GetWaypointCount();

    FPPoint<std::int32_t> first = FPNullPoint;
    FPPoint<std::int32_t> second = FPNullPoint;
    FPRouteOutput stored;
    // The stored route is copied out before the branches below replace or reset the one on the
    // objective.
    if (objective->HasRoute())
        objective->GetEvaluatedRoute(stored, true);
    if (waypoints >= 3) {
        first = objective->GetWaypoint(0);
        second = objective->GetWaypoint(1);
        DelayMissionPlanObjectiveRoute(*objective, first);
    } else if (stored.HasRoute()) {
        first = stored.GetPoints()[0];
        FPRouteOutput cut;
        // The answer is not checked here, unlike in PlanDelayInPlace: a cut that fails evaluation
        // still keeps its points, and these are enough to measure the next bound along.
        CutRouteAtPoint(main, stored, cut, first);
        objective->SetRoute(cut);
        second = FindDelayPosition(plan, cut, half);
    } else {
        first = waypoints == 2 ? DelayMissionTakeFirstWaypoint(plan, *objective) : subject->GetLocation();
        // If no route is found the second position falls on the objective, and the reserve, having
        // no route points to count along, is placed there too.
        const FPRouteOutput route = DelayMissionPlanObjectiveRoute(*objective, first);
        second = FindDelayPosition(plan, route, half);
    }

    ScenTask* forward = CreateBlockingTask(plan, first, planningMode);
    ScenTask* rear = CreateBlockingTask(plan, second, planningMode);
    // Five route points behind the second position, never past the route's
    // end (the objective's side); the end when the position is off the route.
    FPRouteOutput route;
    if (objective->HasRoute())
        objective->GetEvaluatedRoute(route, true);
    const std::int32_t count = route.GetPointCount();
    FPPoint<std::int32_t> reserveAt = objective->GetLocation();
    // With 40 points and the second position at index 20 the reserve stands at 25; with it at 37
    // the sum of 42 is held to the last index, 39.
    if (count > 0)
        reserveAt = route.GetPoints()[std::min(route.FindPointIndex(second) + kDelayMissionReservePoints, count - 1)];
    ScenTask* reserve = CreateReserveTask(plan, reserveAt, planningMode);
    if (forward == nullptr || rear == nullptr || reserve == nullptr)
        return AbandonReason::kNotAbandoned;
    // Held: a reserve left without a force is deleted below.
    const TaskList tasks{CPtr<ScenTask>(forward), CPtr<ScenTask>(rear), CPtr<ScenTask>(reserve)};

    // These replace the priorities that CreateBlockingTask and CreateReserveTask have just set,
    // and must be in place before AllocateDelayForces runs.
    forward->SetPriority(kDelayMissionFirstPriority);
    rear->SetPriority(kDelayMissionSecondPriority);
    reserve->SetPriority(counts.subordinateHQs > kDelayMissionLargeReserveHQs ? kDelayMissionLargeReservePriority
                                                                               : kDelayMissionSmallReservePriority);
    // Asked for, the main group's long-range guns take firebases of their
    // own before the rest is shared out; a force bound for an exit keeps them.
    ScenTask* mission = plan.GetMissionTask();
    // The point and radius are only there to receive the answer of FindExitPoint. What counts is
    // whether an exit exists, and that is asked last, after the cheaper conditions hold.
    FPPoint<std::int32_t> exitPoint = FPNullPoint;
    std::int32_t exitRadius = 0;
    if (mission != nullptr && mission->GetMainGroupTaskFlag() && !subject->CanBombard() && main != nullptr &&
        !main->IsEmpty() && !subject->FindExitPoint(exitPoint, exitRadius, &plan, mission))
        CreateTaskForForce(plan, *main, nullptr, false, nullptr);
    AllocateDelayForces(plan, tasks);
    // Both blocking tasks must have a force for a delay in depth to work, so one without ends the
    // planning. The reserve is optional and is tested only after them.
    if (forward->GetForce() == nullptr || rear->GetForce() == nullptr)
        return kMoraleFailure;
    if (reserve->GetForce() == nullptr) {
        // The task leaves the plan's list before it is deleted, so the plan does not go on listing
        // a deleted task.
        plan.RemovePlanTask(reserve);
        reserve->Delete();
    }
    return AbandonReason::kNotAbandoned;
}

ScenTask* PlanDelay::CreateBlockingTask(ScenMissionPlan& plan, const FPPoint<std::int32_t>& point,
                                        std::int32_t planningMode)
{
    return CreatePositionTask(plan, point, planningMode, kDelayMissionBlockingRole, kDelayMissionBlockingPriority);
}

ScenTask* PlanDelay::CreateReserveTask(ScenMissionPlan& plan, const FPPoint<std::int32_t>& point,
                                       std::int32_t planningMode)
{
    return CreatePositionTask(plan, point, planningMode, kDelayMissionReserveRole, kDelayMissionReservePriority);
}

// Blocking and reserve tasks are both Defend tasks built in the same way. Only the role, stored as
// the plan task type, tells them apart, and AllocateDelayForces reads it back to choose the
// criteria.
ScenTask* PlanDelay::CreatePositionTask(ScenMissionPlan& plan, const FPPoint<std::int32_t>& point,
                                        std::int32_t planningMode, std::int32_t role, CPodFloat priority) const
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (subject == nullptr || mission == nullptr || objective == nullptr || scenario == nullptr)
        return nullptr;
    ScenTask* task = CreateListedTask(plan, *subject, TaskType::kDefend);
    if (task == nullptr)
        return nullptr;
    task->SetPlanTaskType(role);
    task->SetPriority(priority);
    task->SetLocation(point);
    const FPDateTime end = objective->GetEndTime();
    // The task starts a minute from now but no later than its end. At 08:00 with an end of 12:00
    // it starts at 08:01; with an end of 07:30 it starts at 07:30, so the span cannot turn
    // negative.
    const FPDateTime start = std::min(end, scenario->GetCurrentTime() + kDelayMissionMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    task->SetHHourClamped(start);
    // The timing is estimated after the location, start, end and H-hour are set, so that it can
    // draw on them.
    task->EstimateTiming(mission, planningMode, nullptr);
    task->CopyThresholdsFrom(*mission, false);
    task->SetFormationFlag(true);
    return task;
}

void PlanDelay::AllocateDelayForces(ScenMissionPlan& plan, const TaskList& tasks)
{
    ScenForceGroup* main = plan.GetMainForceGroup();
    // Without a main group the tasks simply stay without forces, which PlanDelayInDepth then
    // reports as kMoraleFailure.
    if (main == nullptr)
        return;
    const ScenRealForce* head = main->GetHead();
    const EstabForce* headEstab = head != nullptr ? head->GetEstab() : nullptr;
    const bool headIsHQ = headEstab != nullptr && headEstab->GetRole() == kEstabRoleHQ;
    // The allocator takes plain pointers. The caller's list holds the tasks for as long as the
    // allocation runs.
    std::vector<ScenTask*> shared;
    for (const CPtr<ScenTask>& task : tasks)
        shared.push_back(task.Get());

    // The callback adjusts each task's requirement by its role, and a task with any other role
    // keeps its criteria as they are. A headquarters at the head of the group is steered to the
    // reserve by excluding the commander from blocking tasks and wanting it in the reserve.
    PlanWithdraw::AllocateAmongTasks(plan, *main, shared, [headIsHQ](ScenFTTAllocationRequirement& requirement) {
        const std::int32_t role = requirement.GetTask()->GetPlanTaskType();
        if (role == kDelayMissionBlockingRole) {
            PlanWithdraw::SetCriterion(requirement, AllocationCriterion::kCodeLine, AllocationCriterion::kWanted);
            PlanWithdraw::SetCriterion(requirement, AllocationCriterion::kCodeBase, AllocationCriterion::kExcluded);
            if (headIsHQ)
                PlanWithdraw::SetCriterion(requirement, AllocationCriterion::kCodeCommander,
                                           AllocationCriterion::kExcluded);
            else
                PlanWithdraw::RemoveCriterion(requirement, AllocationCriterion::kCodeCommander,
                                              AllocationCriterion::kExcluded);
        } else if (role == kDelayMissionReserveRole) {
            if (headIsHQ) {
                PlanWithdraw::SetCriterion(requirement, AllocationCriterion::kCodeCommander,
                                           AllocationCriterion::kWanted);
            } else {
                // With no headquarters at the head the reserve makes no claim on a commander, nor
                // on line units, which are left to the blocking tasks that want them.
                PlanWithdraw::RemoveCriterion(requirement, AllocationCriterion::kCodeCommander,
                                              AllocationCriterion::kWanted);
                PlanWithdraw::RemoveCriterion(requirement, AllocationCriterion::kCodeLine,
                                              AllocationCriterion::kWanted);
            }
        }
    });
}
