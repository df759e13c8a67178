// The advance of a single-axis attack to its forming-up point: the force
// that actually advances, its route from where its head stands, and the
// units that go there on their own.

#include "plandoctrine/PlanAttack.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/GetUnitsWithinRangeOfLocFunction.h"
#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/AttackOption.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <memory>

namespace
{
using Point = FPPoint<std::int32_t>;

const FPDuration kAdvanceMinute = FPDuration::FromMinutes(1);
constexpr std::int32_t kAdvanceSearchOption = 5;
constexpr std::int32_t kAdvanceStampRadius = 2000;
// Added to the diagonal cell step when the independent advance tests its distance to the
// objective. With no terrain table the step counts as 0, so this slack alone is the threshold.
constexpr std::int32_t kAdvanceSlack = 10;
constexpr std::int32_t kAdvanceRateMode = 1;

// Evaluates the route for the group from its first to its last point as a
// plain search would weigh it; the request keeps the speed it was made for.
bool AdvanceEvaluate(FPRouteOutput& route, ScenForceGroup* group, FPRouteInput& request)
{
    if (!route.HasRoute())
        return false;
    RouteSearchSettings settings;
    settings.searchOption = kAdvanceSearchOption;
    // The route's own end points become the ends of the request, so the guard above must come
    // first: front() and back() need a route with points. Callers read the speed from this request
    // afterwards to work out the approach duration.
    PrepareRouteSearch(request, group, route.GetPoints().front(), route.GetPoints().back(), settings);
    return route.Evaluate(request, nullptr);
}
} // namespace

// The task pointer comes in by reference because the advance may turn out to be unnecessary. In
// that case the task is deleted, the pointer is set to null and the result is still kNotAbandoned,
// so a caller must check the pointer before using it after success.
std::int32_t PlanAttack::PlanAdvanceRoute(CPtr<ScenTask>& advanceTask, ScenTask& assaultTask, ScenTask& reorgTask,
                                          AttackOption& option)
{
    ScenTask* advance = advanceTask.Get();
    ScenForceGroup* advanceGroup = advance != nullptr ? advance->GetForceGroup() : nullptr;
    const ScenForceGroup* assaultGroup = assaultTask.GetForceGroup();
    const ScenForceGroupValues* assaultValues = assaultTask.GetForceGroupValues(false);
    if (advance == nullptr || advanceGroup == nullptr || assaultGroup == nullptr || assaultValues == nullptr)
        return AbandonReason::kNoValidRoute;
    // Copied before the advance group is trimmed below, so the later split works with the values
    // of the whole assault force.
    const ScenForceGroupValues values = *assaultValues;
    assaultGroup->CopyTo(*advanceGroup);
    ScenRealForce* head = advance->GetForce();
    const Point formingUp = reorgTask.GetLocation();
    const std::int32_t closeRange = GetCloseRange(formingUp, values.personnel);

    // Units already at the forming-up point do not advance; with nobody
    // left there is no advance at all.
    if (head != nullptr && head->GetLocation().IsWithinDistance(formingUp, closeRange)) {
        // The removal is tried on a copy first. Whether a head remains decides between trimming
        // the task's real group and dropping the whole task.
        ScenForceGroup there;
        GetUnitsWithinRangeOfLoc(*advanceGroup, closeRange, formingUp, there);
        ScenForceGroup rest;
        advanceGroup->CopyTo(rest);
        rest.RemoveGroup(there);
        if (rest.HasHead()) {
            advanceGroup->RemoveGroup(there);
        } else {
            // The plan must let go of the task before it is deleted, or it would keep a reference
            // to a dead task.
            if (ScenMissionPlan* plan = advance->GetMissionPlan())
                plan->RemovePlanTask(advance);
            advance->Delete();
            advanceTask = nullptr;
            return AbandonReason::kNotAbandoned;
        }
    }

    // Two equal points give no bearing, so the facing stays as it was when the advance ends where
    // the assault is located.
    if (advance->GetLocation() != assaultTask.GetLocation()) {
        advance->SetFacing(advance->GetLocation().BearingTo(assaultTask.GetLocation()));
        advance->SetFacingAuto(assaultTask.GetFacingAuto());
    }
    // This has to follow the trimming above, since the route starts at the head of the units that
    // really march.
    if (!ReplanAdvanceFromHead(*advance, option))
        return AbandonReason::kNoValidRoute;

    ScenMissionPlan* plan = advance->GetMissionPlan();
    // Without a plan there is nowhere to add tasks for independent units, but the advance already
    // has its route and counts as planned.
    if (plan == nullptr)
        return AbandonReason::kNotAbandoned;
    std::vector<std::unique_ptr<ScenForceGroup>> groups;
    if (SplitIndependentGroups(*plan, {advance}, values, groups, nullptr)) {
        // The link is made in both directions and before the neighbours are collected, so the new
        // independent tasks are also tied to the reorganisation that follows.
        advance->AddFollowingTask(&reorgTask);
        reorgTask.AddPrecedingTask(advance);
        std::vector<ScenTask*> predecessors;
        std::vector<ScenTask*> followers;
        advance->CollectPrecedingTasks(predecessors);
        advance->CollectFollowingTasks(followers);
        CreateIndependentGroupTasks(*plan, groups, predecessors, followers, TaskType::kMove, advance, FPDateTime());
    }
    return AbandonReason::kNotAbandoned;
}

// Keeps the route if it already starts at the head, otherwise joins the head to the nearest
// reachable point of the old route, or goes straight to the task's location. The approach duration
// is set only together with a new route; a kept route leaves the option untouched.
bool PlanAttack::ReplanAdvanceFromHead(ScenTask& advanceTask, AttackOption& option)
{
    ScenRealForce* head = advanceTask.GetForce();
    ScenForceGroup* group = advanceTask.GetForceGroup();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (head == nullptr || group == nullptr || terrain == nullptr)
        return false;
    const Point headLocation = head->GetLocation();
    advanceTask.UpdateRoute(false);
    const FPRouteOutput old = advanceTask.GetRoute().GetRoute();
    // An advance without a route yet is planned from its head as one whose
    // head stands off the route.
    if (old.HasRoute() && headLocation == old.GetPoints().front())
        return true;

    // The -1 for a missing route fails the range test below and leads to a direct link.
    const std::int32_t nearest =
        old.HasRoute() ? old.FindNearestReachablePoint(*terrain, headLocation, head->GetMoveType()) : -1;
    const std::int32_t last = old.GetPointCount() - 1;
    Point destination = advanceTask.GetLocation();
    FPRouteOutput tail;
    bool hasTail = false;
    // The nearest point must lie before the last one to leave a tail worth keeping. With five
    // points last is 4: nearest 2 keeps the route from index 2 on, while nearest 4 drops it and
    // the link runs to the task's location.
    if (nearest >= 0 && nearest < last) {
        old.CopySubRoute(tail, nearest, last);
        FPRouteInput request;
        if (!AdvanceEvaluate(tail, group, request))
            return false;
        destination = tail.GetPoints().front();
        hasTail = true;
        // The head already stands where the tail begins, so the tail alone is the new route and no
        // link is searched.
        if (headLocation == destination) {
            advanceTask.SetRoute(tail);
            option.SetApproachDuration(tail.GetUnweightedTravelTime(request.GetSpeed()));
            return true;
        }
    } else if (headLocation == destination) {
        // With no usable tail and the head already on the destination there is nothing to link,
        // and PlanAdvanceRoute reports this as kNoValidRoute.
        return false;
    }

    // The link from the head to the route, or to the point itself, keeping
    // away from the side's other attacks.
    const std::int32_t routeType = advanceTask.GetRouteType();
    std::vector<Point> stamped;
    FPRouteOutput link;
    RouteAlongWaypointsRequest linkRequest;
    linkRequest.searchMode = routeType == RouteType::kShortest ? 2 : 0;
    linkRequest.forceGroup = group;
    linkRequest.output = &link;
    linkRequest.start = headLocation;
    linkRequest.waypoints = {destination};
    linkRequest.covered = routeType == RouteType::kCovered || routeType == RouteType::kSafest ? 1 : 0;
    // The first option, index 0, weighs threat at 1 and every later one at 3, so the options can
    // lead to different links.
    linkRequest.threatWeight = option.GetIndex() != 0 ? CPodFloat(3) : CPodFloat(1);
    linkRequest.secondWeight = CPodFloat(1);
    linkRequest.avoidanceGrid = &PrepareAttackGrid(head->GetSide(), kAdvanceStampRadius, stamped);
    if (!PlanRouteAlongWaypoints(linkRequest) || !link.HasRoute())
        return false;
    // The link ends at the tail's first point, so the two join there. Joining comes before the
    // evaluation so that the duration covers the whole march.
    if (hasTail)
        link.AppendRoute(tail, false);
    FPRouteInput request;
    if (!AdvanceEvaluate(link, group, request))
        return false;
    advanceTask.SetRoute(link);
    option.SetApproachDuration(link.GetUnweightedTravelTime(request.GetSpeed()));
    return true;
}

// Routes one task from its own head and moves its end back if the march needs longer. The task is
// not changed until a route has been found, so a false result leaves it as it was.
bool PlanAttack::PlanIndependentAdvance(ScenMissionPlan& plan, ScenTask& task)
{
    ScenRealForce* head = task.GetForce();
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* group = task.GetForceGroup();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (head == nullptr || mission == nullptr || group == nullptr || values == nullptr || scenario == nullptr)
        return false;
    const Point headLocation = head->GetLocation();
    const Point objective = mission->GetLocation();
    const Point location = task.GetLocation();
    const std::int32_t rate = mission->GetMoveRate();
    const std::int32_t routeType = task.GetRouteType();
    const std::int32_t radius = GetAttackStampRadius(headLocation.DistanceTo(objective));
    const std::int32_t diagonal = terrain != nullptr ? terrain->GetDiagonalCellStep() : 0;

    FPRouteOutput route;
    RouteAlongWaypointsRequest request;
    request.forceGroup = group;
    request.output = &route;
    request.start = headLocation;
    request.waypoints = {location};
    request.secondWeight = CPodFloat(1);
    // The flag needs both distances to be large enough. With a diagonal step of 141 the location
    // must be more than 151 from the objective, and the head must also stand outside the stamp
    // radius.
    SetUpApproachSearch(request, head->GetSide(), routeType,
                        location.DistanceTo(objective) > diagonal + kAdvanceSlack &&
                            headLocation.DistanceTo(objective) > radius,
                        radius);
    if (!PlanRouteAlongWaypoints(request) || !route.HasRoute())
        return false;
    task.SetRoute(route);

    // The task ends no sooner than the march takes.
    const FPDuration travel = EstimateRouteTravelTime(*values, rate, route);
    const FPDateTime departure = std::max(scenario->GetCurrentTime(), task.GetStartAtTime());
    // The window is cut off at the scenario's end, and the departure above is never earlier than
    // the current time.
    const FPDateTime arrival = std::min(scenario->GetEndTime(), departure + travel);
    const CPodFloat speed = EstimateForceGroupMoveRate(*values, CPodFloat(1), rate, kAdvanceRateMode, departure, arrival);
    // Leaving at 08:00 with a march of 90 minutes gives 09:29. A task ending at 09:00 is then
    // extended, while one ending at 10:00 keeps its end.
    const FPDateTime end = departure + route.GetTravelTime(speed) - kAdvanceMinute;
    if (end > task.GetEndTime())
        task.SetEndTimeAfter(end);
    return true;
}
