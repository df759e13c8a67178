// The groups that can reach a waypoint over the ground move there, or stand
// and defend when they are there already.

#include "plandoctrine/PlanMove.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/ForceGroupOrders.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/GetPrevTasksFunction.h"
#include "allocation/OperationTiming.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
// The plan subject's own group moves in the first role and other groups in the second. The third
// marks a group that already stands close enough to defend.
constexpr std::int32_t kDirectRoleMove = 23;
constexpr std::int32_t kDirectRoleIndependentMove = 33;
constexpr std::int32_t kDirectRoleReachableDefend = 32;
const FPDuration kDirectMinute = FPDuration::FromMinutes(1);

// Whether a player's order with several waypoints stands above the plan:
// then every group keeps with the others rather than moving on its own.
bool DirectUnderPlayerOrder(const ScenMissionPlan& plan)
{
    // The climb goes from boss task to boss task and ends at the first with one waypoint or none,
    // so a player's order above such a task does not count.
    const ScenTask* boss = plan.GetBossTask();
    for (std::int32_t depth = 0; boss != nullptr && boss->GetWaypointCount() > 1 &&
                                 depth < ScenMissionPlan::kMaxPlanDepth;
         ++depth) {
        if (boss->GetTaskClass() == TaskClass::kPlayerTask)
            return true;
        const ScenMissionPlan* above = boss->GetMissionPlan();
        // A plan that turns up as its own superior ends the climb at once. Longer loops are
        // bounded by the depth limit.
        boss = above != nullptr && above != &plan ? above->GetBossTask() : nullptr;
    }
    return false;
}

// Of the groups that hold a force, other than the excluded one, the one
// whose head stands nearest the point, under 99999 m.
ScenForceGroup* DirectNearestGroup(const PlanMove::GroupList& groups, const FPPoint<std::int32_t>& point,
                                   const ScenForceGroup* excluded)
{
    ScenForceGroup* best = nullptr;
    // Squares are kept in 64 bits: 99999 squared is 9,999,800,001, far past the 32-bit limit.
    std::int64_t bestSquare = std::int64_t{FPRouteOutput::kNoDistance} * FPRouteOutput::kNoDistance;
    for (const CPodPtr<ScenForceGroup>& entry : groups) {
        ScenForceGroup* group = entry.Get();
        if (group == nullptr || group == excluded || !group->HasHead())
            continue;
        const FPPoint<std::int32_t> at = group->GetHead()->GetLocation();
        const std::int64_t dx = std::int64_t{at.x} - point.x;
        const std::int64_t dy = std::int64_t{at.y} - point.y;
        const std::int64_t square = dx * dx + dy * dy;
        // The strict comparison leaves a tie with the group earlier in the list, and a group
        // exactly at the limit is not taken.
        if (square < bestSquare) {
            bestSquare = square;
            best = group;
        }
    }
    return best;
}

// The mission's waypoints before the list's last point go in front of it,
// back to the first or to one an earlier task of the group already visits.
void DirectPrependMissionWaypoints(const ScenTask& mission, std::vector<FPPoint<std::int32_t>>& waypoints,
                                   const std::vector<ScenTask*>& predecessors)
{
    if (mission.GetWaypointCount() <= 1 || waypoints.empty())
        return;
    // Copied, not referenced, because the inserts below may move the list's storage.
    const FPPoint<std::int32_t> last = waypoints.back();
    const std::int32_t index = mission.FindWaypointIndex(last);
    if (index < 0)
        return;
    // For mission points A, B, C, D and a list holding C, the walk starts at B and gives B, C,
    // then A, B, C. If an earlier task already visits A, it stops at B, C.
    for (std::int32_t i = index - 1; i >= 0; --i) {
        const FPPoint<std::int32_t> point = mission.GetWaypoint(i);
        // A mission may pass the same point twice. The walk stops there so that the leg does not
        // begin with its own end point.
        if (point == last)
            break;
        if (!predecessors.empty() &&
            std::any_of(predecessors.begin(), predecessors.end(),
                        [&point](const ScenTask* task) { return task != nullptr && task->HasWaypoint(point); }))
            break;
        waypoints.insert(waypoints.begin(), point);
    }
}

// Nulls and tasks already present are left out, and the order of first appearance is kept, so
// groups with common predecessors do not list them twice.
void DirectAddTasks(std::vector<ScenTask*>& shared, const std::vector<ScenTask*>& more)
{
    for (ScenTask* task : more)
        if (task != nullptr && std::find(shared.begin(), shared.end(), task) == shared.end())
            shared.push_back(task);
}
} // namespace

// Merges groups that cannot move alone, then makes one task per remaining group. Moves get a route
// and an end time from EstimateDirectMove unless the lead can take over the mission route; defends
// wait until all arrivals are known. The group list itself is changed, and missionRoute may come
// back replaced.
void PlanMove::PlanDirectMoveLegs(GroupList& direct, ScenForceGroup* lead, ScenMissionPlan& plan,
                                  const Point& waypoint, FPRouteOutput& missionRoute, std::int32_t waypointIndex,
                                  bool formation)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenRealForce* leadHead = lead != nullptr ? lead->GetHead() : nullptr;

    // A lone group moves however it can; of several, one that cannot move
    // on its own goes with the nearest other.
    if (direct.size() > 1) {
        const bool playerOrder = DirectUnderPlayerOrder(plan);
        for (const CPodPtr<ScenForceGroup>& entry : direct) {
            ScenForceGroup* group = entry.Get();
            // The lead is never merged into another group, though others may join it. Groups
            // emptied earlier in this loop have no head and are passed over.
            if (group == nullptr || !group->HasHead() || group->GetHead() == leadHead)
                continue;
            const ScenForceGroupValues* values = group->GetValues(false);
            // A group without values counts as unable. Under a player's order every group but the
            // lead is: with lead L and groups A and B, A may join B, and B then joins L, leaving
            // one group.
            const bool unable = playerOrder || values == nullptr || values->lineFitCount == 0 ||
                                values->lineNotRoutedCount == 0;
            if (!unable)
                continue;
            // The group itself is excluded, since at distance zero it would always be its own
            // nearest.
            ScenForceGroup* nearest = DirectNearestGroup(direct, group->GetHead()->GetLocation(), group);
            if (nearest == nullptr)
                continue;
            // The forces must be handed over before the group is cleared, or there would be
            // nothing left to add.
            nearest->AddGroup(*group);
            group->Clear();
        }
    }
    // Emptied entries go only after the loop, as erasing inside it would invalidate the iteration.
    // The loop below relies on this when it uses each entry and its head without a check.
    direct.erase(std::remove_if(direct.begin(), direct.end(),
                                [](const CPodPtr<ScenForceGroup>& group) { return group == nullptr || !group->HasHead(); }),
                 direct.end());

    std::vector<ScenTask*> shared;
    std::vector<ScenTask*> defends;
    FPDateTime latestArrival;
    for (const CPodPtr<ScenForceGroup>& entry : direct) {
        ScenForceGroup& group = *entry;
        ScenRealForce* head = group.GetHead();
        // With no predecessors gathered yet, the later of now and the mission's start counts.
        // Otherwise the start is a minute after the last of them ends: 10:40 gives 10:41.
        const FPDateTime start = shared.empty() ? std::max(now, mission->GetStartTime())
                                                : GetLatestTaskEndTime(shared) + kDirectMinute;
        const Point startPoint = GetPlanningPosition(*head, &plan);
        std::int32_t type = TaskType::kMove;
        std::int32_t role = head == subject ? kDirectRoleMove : kDirectRoleIndependentMove;
        // Close range counts as being there only at the first waypoint and outside a formation
        // move. At a later waypoint the planned position must equal the waypoint before the range
        // is even tested.
        if ((waypointIndex == 0 && !formation) || startPoint == waypoint) {
            const ScenForceGroupValues* values = group.GetValues(false);
            if (IsWithinCloseRange(startPoint, waypoint, values != nullptr ? values->personnel : 0, false)) {
                type = TaskType::kDefend;
                role = kDirectRoleReachableDefend;
            }
        }
        std::vector<Point> waypoints{waypoint};
        std::vector<ScenTask*> earlier;
        GetPrevTasks(group, &plan, *mission, earlier);
        // The predecessors have to be in the shared list before the waypoints are extended,
        // because the extension stops at a point one of them visits.
        DirectAddTasks(shared, earlier);
        DirectPrependMissionWaypoints(*mission, waypoints, shared);

        ScenTask* task = CreateMoveSubTask(plan, type, role, waypoints, shared, &group);
        if (task == nullptr)
            continue;
        if (type == TaskType::kDefend) {
            defends.push_back(task);
            continue;
        }
        const CPodVector<Point>& missionPoints = missionRoute.GetPoints();
        // The mission route fits only the lead, and only if it runs from exactly this start to
        // exactly this waypoint. Then no new search is made.
        if (&group == lead && !missionPoints.empty() && missionPoints.front() == startPoint &&
            missionPoints.back() == waypoint) {
            task->SetRoute(missionRoute);
        } else {
            // Each task keeps a route of its own; the mission route is left
            // holding the last one planned.
            FPRouteOutput route;
            // The mission is passed as the task to read, so route type, threat weight, move rate
            // and formation come from it and not from the new subtask.
            const FPDuration travel = EstimateDirectMove(plan, route, mission, group, waypoints, task, start);
            task->SetRoute(route);
            task->SetEndTimeAfter(task->GetStartAtTime() + travel);
            missionRoute = route;
        }
        if (!latestArrival.IsSet() || task->GetEndTime() > latestArrival)
            latestArrival = task->GetEndTime();
    }
    // Defenders hold until the last mover is in: with arrivals at 09:20 and 09:45, they end after
    // 09:45. If nobody moves, their end times are left alone.
    if (latestArrival.IsSet())
        for (ScenTask* defend : defends)
            defend->SetEndTimeAfter(latestArrival);
}

// Searches a route through the waypoints for the whole group, leaves it in the route argument, and
// turns it into a travel time. A default duration means that something needed was lacking.
FPDuration PlanMove::EstimateDirectMove(ScenMissionPlan& plan, FPRouteOutput& route, ScenTask* given,
                                        ScenForceGroup& group, const std::vector<Point>& waypoints, ScenTask*,
                                        FPDateTime start)
{
    ScenTask* task = given != nullptr ? given : plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenRealForce* head = group.GetHead();
    if (task == nullptr || scenario == nullptr || head == nullptr)
        return FPDuration();
    const std::int32_t routeType = task->GetRouteType();
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = &group;
    request.output = &route;
    // The planning position is used, not the present location, so that a leg can begin where the
    // plan has brought the head.
    request.start = GetPlanningPosition(*head, &plan);
    request.waypoints = waypoints;
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    request.threatWeight = task->GetThreatWeight(routeType);
    request.secondWeight = CPodFloat(1);
    if (!PlanRouteAlongWaypoints(request) || !route.HasRoute())
        return FPDuration();
    const ScenForceGroupValues* values = group.GetValues(false);
    // The route is already filled in at this point, so the caller can receive a route together
    // with a default duration.
    if (values == nullptr)
        return FPDuration();
    // The caller's start wins when it is set. Otherwise the move is timed from the task's start,
    // but not earlier than now.
    const FPDateTime from = start.IsSet() ? start : std::max(scenario->GetCurrentTime(), task->GetStartAtTime());
    return EstimateRouteTravelTimeFrom(*values, task->GetMoveRate(), route, task->GetFormationType(), from);
}
