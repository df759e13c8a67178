// How long a move takes along its route, and the faster ways tried when it
// would arrive late.

#include "plandoctrine/PlanMove.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/MustRebuildBridgeFunction.h"
#include "allocation/PlanningServices.h"
#include "estab/EstabForce.h"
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

namespace
{
constexpr std::int32_t kMoveRouteRateMax = 0;
constexpr std::int32_t kMoveRouteRateNormal = 1;
// Route searches that may use the crossing points (a bridge is rebuilt on
// the way), and the ordinary ones.
constexpr std::int32_t kMoveRouteCrossingsAllowed = 2;
constexpr std::int32_t kMoveRouteCrossingsBarred = 0;
// A flat 1440 minutes, 24 hours, added once per estimate however many crossings the route uses.
const FPDuration kMoveRouteRebuildDay = FPDuration::FromMinutes(1440);

// What one estimate's helpers share. The pointers are borrowed, and route is the caller's own
// output, so each new search writes over the one before. The avoidance and rebuild fields must be
// set before the first search or travel time, because the helpers read them on every call.
struct MoveRouteContext
{
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
    ScenForceGroup* group = nullptr;
    ScenRealForce* force = nullptr;
    const ScenForceGroupValues* values = nullptr;
    FPRouteOutput* route = nullptr;
    std::int32_t avoidance = kMoveRouteCrossingsBarred;
    FPDuration rebuild;
};

// Builds a fresh request from the task's start point, waypoints and threat weight for the given
// route type, which may differ from the task's own. It succeeds only if the search does and the
// output really holds a route.
bool MoveRouteAlongWaypoints(const MoveRouteContext& context, std::int32_t routeType)
{
    RouteAlongWaypointsRequest request;
    request.searchMode = ScenTask::GetPathSearchMode(routeType);
    request.forceGroup = context.group;
    request.output = context.route;
    request.start = context.task->GetStartPoint();
    for (const FPPoint<std::int32_t>& waypoint : context.task->GetWaypoints())
        request.waypoints.push_back(waypoint);
    request.option = context.avoidance;
    request.covered = IsCoveredRouteType(routeType) ? 1 : 0;
    request.threatWeight = context.task->GetThreatWeight(routeType);
    request.secondWeight = CPodFloat(1);
    return PlanRouteAlongWaypoints(request) && context.route->HasRoute();
}

// The speed of the moving force at the rate: its establishment's for a
// force alone, else the group's slowest member's.
CPodFloat MoveRouteRateSpeed(const MoveRouteContext& context, std::int32_t rate)
{
    const EstabForce* estab = context.force->GetEstab();
    if (context.group->IsEmpty() && estab != nullptr)
        return estab->GetSpeed(rate);
    // Index 0 holds the maximum rate's speed and index 1 the normal one's; any rate other than 0
    // reads index 1.
    return context.values->minSpeed[static_cast<std::size_t>(rate == kMoveRouteRateMax ? 0 : 1)];
}

// The rebuilding day is added after the division by speed, so a faster rate never shortens it: a 5
// hour route with a bridge to rebuild takes 29 hours.
FPDuration MoveRouteTravel(const MoveRouteContext& context, CPodFloat speed)
{
    return context.route->GetTravelTime(speed) + context.rebuild;
}
} // namespace

// Finds a route, times it at the task's own rate, and only if that is late tries faster
// combinations. An empty duration means that something needed was absent or no route was found.
// Otherwise the answer is the last time tried, which may still be late, and route holds the last
// search's result.
FPDuration PlanMove::EstimateMoveRoute(ScenMissionPlan& plan, FPRouteOutput& route, ScenTask* given,
                                       ScenForceGroup* group)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    MoveRouteContext context;
    context.plan = &plan;
    context.task = given != nullptr ? given : plan.GetMissionTask();
    context.group = group != nullptr ? group : plan.GetMainForceGroup();
    // A group passed in is judged by its head; without one, the plan's main group goes with the
    // plan's subject.
    context.force = group != nullptr ? group->GetHead() : plan.GetPlanSubject();
    context.route = &route;
    if (scenario == nullptr || context.task == nullptr || context.group == nullptr || context.force == nullptr)
        return FPDuration();
    context.values = context.group->GetValues(false);
    if (context.values == nullptr)
        return FPDuration();
    const FPDateTime now = scenario->GetCurrentTime();
    ScenTask& task = *context.task;
    std::int32_t routeType = task.GetRouteType();
    std::int32_t rate = task.GetMoveRate();
    const FPDateTime end = task.GetEndTime();
    FPPoint<std::int32_t> destination = task.GetLocation();

    FPPoint<std::int32_t> missionLocation = FPNullPoint;
    bool waiting = false;
    const bool atMission = context.force->FindMissionLocation(missionLocation, waiting, &plan, nullptr, false, false) &&
                           missionLocation != FPNullPoint;
    // Must come before any search along the waypoints, since it settles both whether crossings may
    // be used and the extra day.
    if (MustRebuildBridge(*context.group, atMission ? missionLocation : destination)) {
        context.avoidance = kMoveRouteCrossingsAllowed;
        context.rebuild = kMoveRouteRebuildDay;
    }
    if (destination == FPNullPoint && plan.GetObjectiveTask() != nullptr)
        destination = plan.GetObjectiveTask()->GetLocation();

    // The way around enemies is tried only for a force with a mission location; the search along
    // the waypoints is the fallback.
    bool found = atMission && PlanTaskRouteAroundEnemies(task, &plan, destination, route, given);
    if (!found)
        found = MoveRouteAlongWaypoints(context, routeType);
    if (!found)
        return FPDuration();

    // A first rough time, needed only to bound the period over which the move rate is then
    // estimated. Starting at 08:00 with a rough 6 hours, the rate is taken for 08:00 to 14:00, or
    // less if the scenario ends sooner.
    const FPDuration raw = EstimateRouteTravelTime(*context.values, rate, route);
    const FPDateTime from = std::max(now, task.GetStartAtTime());
    const FPDateTime to = std::min(scenario->GetEndTime(), from + raw);
    const CPodFloat speed =
        EstimateForceGroupMoveRate(*context.values, CPodFloat(1), rate, task.GetFormationType(), from, to);
    FPDuration travel = MoveRouteTravel(context, speed);
    // Captures by reference, so each call tests the current travel. One minute is kept in hand: at
    // 10:00 with an end of 12:00, a 2 hour move is late and one of 1 hour 59 minutes is not.
    const auto late = [&]() { return now + FPDuration::FromMinutes(1) + travel > end; };
    if (!late())
        return travel;

    // Each step is taken only if the one before is still late: maximum rate on the same route,
    // then the quickest route at the normal rate, then that route at the maximum rate.
    if (rate != kMoveRouteRateMax) {
        rate = kMoveRouteRateMax;
        travel = MoveRouteTravel(context, MoveRouteRateSpeed(context, rate));
        if (late() && routeType != RouteType::kQuickest) {
            routeType = RouteType::kQuickest;
            rate = kMoveRouteRateNormal;
            // A failed search here gives an empty duration, not the late time already worked out.
            if (!MoveRouteAlongWaypoints(context, routeType))
                return FPDuration();
            travel = MoveRouteTravel(context, MoveRouteRateSpeed(context, rate));
            if (late())
                travel = MoveRouteTravel(context, MoveRouteRateSpeed(context, kMoveRouteRateMax));
        }
    } else if (routeType != RouteType::kQuickest) {
        // The rate is already at its maximum, so only the route type is left to change.
        routeType = RouteType::kQuickest;
        if (!MoveRouteAlongWaypoints(context, routeType))
            return FPDuration();
        travel = MoveRouteTravel(context, MoveRouteRateSpeed(context, rate));
    }
    return travel;
}
