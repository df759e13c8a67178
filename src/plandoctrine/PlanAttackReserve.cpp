// Where an attack's reserve waits and how the subject gets there: timed from
// the mission, placed where its force stands, behind the forming-up point or
// beyond the mission's own forming-up point, and reached by an Advance to
// Reserve that follows the mission's route where it can.

#include "plandoctrine/PlanAttack.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

const FPDuration kReserveMinute = FPDuration::FromMinutes(1);
// Share of the group's personnel whose formation depth sets how far behind the forming-up point
// the reserve waits.
constexpr CPodFloat kReserveShare = CPodFloat(0.3);
constexpr std::int32_t kReserveDepthFormation = 8;
constexpr std::int32_t kReserveExtraPoints = 5;
constexpr CPodFloat kReserveBeyondFactor = CPodFloat(1.2);
// How near the mission's route must pass to the reserve's place before a stretch of it is reused.
constexpr std::int32_t kReserveRouteReuse = 300;
constexpr std::int32_t kReserveStampRadius = 2000;
// Used both for estimating the march rate and as the march's formation, so the timing matches the
// way the force moves.
constexpr std::int32_t kReserveRoadColumn = 1;
constexpr std::int32_t kReserveSearchOption = 5;

// Evaluates the route for the group from its first to its last point.
bool ReserveEvaluate(FPRouteOutput& route, ScenForceGroup* group)
{
    // The search request is built from the first and last points, so a route without any must be
    // turned away first.
    if (!route.HasRoute())
        return false;
    FPRouteInput request;
    RouteSearchSettings settings;
    settings.searchOption = kReserveSearchOption;
    PrepareRouteSearch(request, group, route.GetPoints().front(), route.GetPoints().back(), settings);
    return route.Evaluate(request, nullptr);
}

// A search from the start to the point through the group, around the side's
// planned attacks when a grid is given.
bool ReserveSearch(std::int32_t mode, ScenForceGroup* group, FPRouteOutput& route, const Point& start,
                   const Point& point, CPodFloat weight, const RouteAvoidanceGrid* grid)
{
    // Clears what an earlier attempt left in the route. Callers rely on this: a failed reuse of
    // the mission's route may leave points behind, and the next search starts with the same
    // object.
    route.Reset();
    RouteAlongWaypointsRequest request;
    request.searchMode = mode;
    request.forceGroup = group;
    request.output = &route;
    request.start = start;
    request.waypoints = {point};
    request.threatWeight = weight;
    request.secondWeight = CPodFloat(1);
    request.avoidanceGrid = grid;
    return PlanRouteAlongWaypoints(request) && route.HasRoute();
}

// The stretch of the mission's route from the force to the reserve's place,
// when that place lies on or near the route; false when it cannot be used.
bool ReserveReuseMissionRoute(ScenTask& mission, ScenForceGroup* group, ScenSide* side, std::int32_t movementType,
                              const Point& force, const Point& location, FPRouteOutput& route)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || !mission.HasRoute())
        return false;
    FPRouteOutput missionRoute;
    mission.GetEvaluatedRoute(missionRoute, false);
    if (!missionRoute.PassesWithin(location, kReserveRouteReuse))
        return false;
    // An exact route point is preferred; otherwise the nearest one reachable for this movement
    // type stands in for the reserve's place.
    std::int32_t end = missionRoute.FindPointIndex(location);
    if (end < 0)
        end = missionRoute.FindNearestReachablePoint(*terrain, location, movementType);
    // Index 0 would mean the place lies at the route's very start, which leaves no stretch to
    // march; a negative index means no point was found.
    if (end <= 0)
        return false;
    FPRouteOutput toReserve;
    missionRoute.CopySubRoute(toReserve, 0, end);
    if (!ReserveEvaluate(toReserve, group))
        return false;

    // When the force stands on a point of the stretch, the part behind it is dropped and the rest
    // is evaluated as a route of its own.
    const std::int32_t last = toReserve.GetPointCount() - 1;
    if (const std::int32_t start = toReserve.FindPointIndex(force); start >= 0) {
        toReserve.CopySubRoute(route, start, last);
        return ReserveEvaluate(route, group);
    }
    // The force stands off the stretch, so a connecting leg is searched to the nearest reachable
    // point and the remainder is appended. In a stretch of 12 points joined at index 4, the leg
    // ends at point 4 and the tail runs from 4 to 11.
    const std::int32_t join = toReserve.FindNearestReachablePoint(*terrain, force, movementType);
    if (join < 0)
        return false;
    std::vector<Point> stamped;
    const RouteAvoidanceGrid& grid = PlanAttack::PrepareAttackGrid(side, kReserveStampRadius, stamped);
    if (!ReserveSearch(0, group, route, force, toReserve.GetPoints()[static_cast<std::size_t>(join)], CPodFloat(1),
                       &grid))
        return false;
    FPRouteOutput tail;
    toReserve.CopySubRoute(tail, join, last);
    route.AppendRoute(tail, false);
    // The joined route is evaluated as a whole, because leg and tail were worked out separately.
    return ReserveEvaluate(route, group);
}
} // namespace

// Works in a fixed order: times, place, facing, then the march, since each later step reads what
// the earlier ones set. Without a mission, scenario, force or force group it leaves the reserve
// untouched.
void PlanAttack::PlanReserveMove(ScenMissionPlan& plan, ScenTask& reserve, bool reserveInPlace)
{
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenRealForce* head = reserve.GetForce();
    ScenForceGroup* group = reserve.GetForceGroup();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (mission == nullptr || scenario == nullptr || head == nullptr || group == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const Point objective = mission->GetLocation();
    const Point auxiliary = mission->GetAuxiliaryPoint();
    Point location = reserve.GetLocation();
    const Point force = head->GetLocation();
    // The values are copied, with defaults when the group returns none, so the rest of the method
    // can read them without a null check.
    const ScenForceGroupValues* read = group->GetValues(group->AreValuesStale());
    const ScenForceGroupValues values = read != nullptr ? *read : ScenForceGroupValues();
    const std::int32_t personnel = values.personnel;
    const std::int32_t movementType = values.GetMovementType();
    ScenTask* advance = plan.FindLastAdvanceToFUP();
    const ScenTask* formingUp = plan.FindLastFUPReorg();
    const Point formingUpPoint = formingUp != nullptr ? formingUp->GetLocation() : FPNullPoint;

    // Times: from the mission, not before the next minute once play runs.
    const FPDateTime end = mission->GetEndTime();
    FPDateTime start = mission->GetStartTime();
    FPDateTime startAt = mission->GetStartAtTime();
    // With play running at 08:10, a mission start of 08:00 becomes 08:11. The mission's end caps
    // both times, so a nearly finished mission cannot give a reserve that starts after it ends.
    if (now > scenario->GetStartTime()) {
        start = std::min(end, std::max(mission->GetStartTime(), now + kReserveMinute));
        startAt = std::min(end, std::max(mission->GetStartAtTime(), now + kReserveMinute));
    }
    reserve.SetStartTimeAfter(start);
    reserve.SetEndTimeAfter(end);
    reserve.SetHHourClamped(start);
    reserve.SetStartAtClamped(startAt);

    // Where its force stands.
    if (reserveInPlace) {
        // A reserve in place needs no march, and its facing is left as it was.
        reserve.SetLocation(force);
        return;
    }

    if (advance != nullptr && formingUpPoint != FPNullPoint && formingUpPoint == location) {
        // Back along the advance from the forming-up point by half the
        // depth of a Vee of a third of the men, and a few points more.
        const std::int32_t share = std::max(CPodFloat(1), kReserveShare * CPodFloat(personnel)).ToInt();
        std::int32_t frontage = 0;
        std::int32_t depth = 0;
        GetFormationFrontageDepth(frontage, depth, kReserveDepthFormation, share, true);
        // Kept at 1 or more because the depth is divided by it below; without a terrain table it
        // is simply 1.
        const std::int32_t cellStep = terrain != nullptr ? std::max(1, terrain->GetAverageCellStep()) : 1;
        // Brings the advance's route up to date before its points are counted.
        advance->UpdateRoute(false);
        const FPRouteOutput& route = advance->GetRoute().GetRoute();
        if (route.HasRoute()) {
            // Turns half the depth into route points. A depth of 400 with a cell step of 50 gives
            // 4, plus 5 extra makes 9, so a route of 30 points yields index 20. A shallow
            // formation still counts as one point, and a route too short for the step back yields
            // its first point.
            const std::int32_t k = (depth / 2) / cellStep;
            const std::int32_t m = std::max(1, k) + kReserveExtraPoints;
            const std::int32_t index = std::max(0, route.GetPointCount() - 1 - m);
            const Point point = route.GetPoints()[static_cast<std::size_t>(index)];
            if (point != location) {
                location = point;
                reserve.SetLocation(location);
            }
        }
    } else if (advance == nullptr && location != force && auxiliary != FPNullPoint && auxiliary == location &&
               terrain != nullptr) {
        // A fifth farther out than the mission's own forming-up point, on
        // the line from the objective.
        Point beyond(objective.x + (kReserveBeyondFactor * CPodFloat(auxiliary.x - objective.x)).ToInt(),
                     objective.y + (kReserveBeyondFactor * CPodFloat(auxiliary.y - objective.y)).ToInt());
        // The search for the reserve's place must begin from ground this movement type can use. If
        // there is no movement table, or the force's point is not set in it, the starting point is
        // first settled by a search from the objective.
        Point from = force;
        const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(movementType, 0);
        if (table.Get() == nullptr || !table->IsSetAt(from)) {
            ReachableLocationRequest request;
            request.start = objective;
            FindNearestReachableLocation(*terrain, from, movementType, request);
        }
        // The point farther out is pure geometry and may fall where the force cannot go, so it is
        // settled by a reachability search from the force's side. An objective at (1000, 1000) and
        // a forming-up point at (2000, 1500) put it at about (2200, 1600) beforehand.
        ReachableLocationRequest request;
        request.start = from;
        FindNearestReachableLocation(*terrain, beyond, movementType, request);
        if (beyond != location) {
            location = beyond;
            reserve.SetLocation(location);
        }
    }

    // Facing the objective.
    if (location != objective) {
        reserve.SetFacing(location.BearingTo(objective));
        reserve.SetFacingAuto(false);
    }

    // The subject marches to a reserve it leads from afar.
    if (head != plan.GetPlanSubject() || IsWithinCloseRange(force, location, personnel, false))
        return;
    // Reached only when the plan's subject leads the reserve itself and is not already close to
    // it. In the other cases the reserve keeps the times set above.
    ScenTask* march = CreateAdvanceToReserveTask(plan, reserve);
    if (march == nullptr)
        return;
    // The link is made on both tasks, so the march and the advance to the forming-up point can
    // each find the other.
    if (advance != nullptr) {
        march->AddLinkedTask(advance);
        advance->AddLinkedTask(march);
    }
    march->SetStartTimeAfter(start);

    // The timing takes two passes. A travel time at the normal rate gives a rough window from
    // departure to arrival, the group's move rate is then estimated for that window, and the
    // march's duration follows from that speed.
    const FPRouteOutput& route = march->GetRoute().GetRoute();
    const FPDuration travel = EstimateRouteTravelTime(values, TaskMoveRate::kNormal, route);
    const FPDateTime departure = std::max(now + kReserveMinute, mission->GetStartAtTime());
    // The window is cut off at the scenario's end, so the rate is not estimated for time beyond
    // it.
    const FPDateTime arrival = std::min(departure + travel, scenario->GetEndTime());
    const CPodFloat speed =
        EstimateForceGroupMoveRate(values, CPodFloat(1), TaskMoveRate::kNormal, kReserveRoadColumn, departure, arrival);
    const FPDuration duration = march->GetRoute().GetTravelTime(speed);

    // A start at 08:00 and a duration of 45 minutes end the march at 08:44. The end is never
    // before the next minute unless the reserve's own end, less a minute, comes sooner; that cap
    // leaves room for the reserve to follow.
    const FPDateTime arrived = std::max(now + kReserveMinute, startAt + duration - kReserveMinute);
    march->SetEndTimeAfter(std::min(reserve.GetEndTime() - kReserveMinute, arrived));
    march->SetHHourClamped(march->GetStartTime());
    march->SetStartAtClamped(startAt);

    // Replaces the start taken from the mission, so the reserve begins one minute after the march
    // ends: 08:45 for a march ending at 08:44. This has to come after the march's end is set,
    // because it is read back from the task.
    reserve.SetStartTimeAfter(march->GetEndTime() + kReserveMinute);
    reserve.SetHHourClamped(reserve.GetStartTime());
    reserve.SetStartAtClamped(march->GetEndTime() + kReserveMinute);
}

// Creates the march, enters it in the plan and gives it a force group, route and formation; its
// times are left to the caller. The reserve's location must already be final, since it becomes the
// destination. Null is returned before anything is added to the plan.
ScenTask* PlanAttack::CreateAdvanceToReserveTask(ScenMissionPlan& plan, ScenTask& reserve)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* head = reserve.GetForce();
    ScenForceGroup* group = reserve.GetForceGroup();
    if (mission == nullptr || head == nullptr || group == nullptr)
        return nullptr;
    const Point force = head->GetLocation();
    const Point location = reserve.GetLocation();
    // Values already held by the group are preferred to asking for them again; if there are none
    // either way, movement type 1 is assumed.
    const ScenForceGroupValues* values = group->PeekValues() != nullptr ? group->PeekValues() : group->GetValues(false);
    const std::int32_t movementType = values != nullptr ? values->GetMovementType() : 1;
    // This becomes the threat weight of the searches below: zero for a mission on the quickest
    // route, so threat does not lengthen the way, and one otherwise.
    const CPodFloat weight = mission->GetRouteType() == RouteType::kQuickest ? CPodFloat() : CPodFloat(1);

    ScenTask* march = head->GetPlanScheduling().CreateTask(head, TaskType::kMove, &plan, TaskClass::kPlanTask);
    if (march == nullptr)
        return nullptr;
    march->SetStatus(TaskStatus::kFuture);
    plan.AddPlanTask(march);
    march->SetPlanTaskType(kRoleAdvanceToReserve);
    march->SetLocation(location);
    // The march's own group receives the reserve's make-up before any route is sought, because the
    // searches below run with that group.
    if (ScenForceGroup* own = march->GetForceGroup())
        group->CopyTo(*own);
    march->CopyThresholdsFrom(*mission, false);

    // The same stretch of the mission's route where the reserve lies on it;
    // else straight there around the side's attacks, then without them.
    ScenForceGroup* marching = march->GetForceGroup();
    FPRouteOutput route;
    if (!ReserveReuseMissionRoute(*mission, marching, head->GetSide(), movementType, force, location, route)) {
        std::vector<Point> stamped;
        const RouteAvoidanceGrid& grid = PrepareAttackGrid(head->GetSide(), kReserveStampRadius, stamped);
        // The first search uses mode 0 and the grid of the side's attacks. If it fails, the second
        // drops the grid and takes its mode from the reserve's route type, so planned attacks no
        // longer block the way.
        if (!ReserveSearch(0, marching, route, force, location, weight, &grid))
            ReserveSearch(ScenTask::GetPathSearchMode(reserve.GetRouteType()), marching, route, force, location,
                          weight, nullptr);
    }
    march->SetRoute(route);
    // Road column matches the formation assumed when the caller estimates the move rate.
    march->SetFormationType(kReserveRoadColumn);
    march->SetFormationFlag(true);
    return march;
}
