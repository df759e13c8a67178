/*
 * Joins separately searched legs into one route in the request's output. Each leg is appended
 * without its last point because the next leg starts there, so the destination is pushed once
 * after the loop. The first failing leg ends the work, and its result code is what the caller
 * finds.
 */
#include "intel/RouteAlongWaypoints.h"

#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

namespace
{
RouteSearchSettings RouteAlongWaypointsSettings(const RouteAlongWaypointsRequest& request)
{
    RouteSearchSettings settings;
    settings.secondSearch = request.assault;
    // The weights cross over by name: secondWeight becomes the avoidance factor and threatWeight
    // the threat divisor.
    settings.avoidanceFactor = request.secondWeight;
    settings.threatDivisor = request.threatWeight;
    settings.routeType = request.covered == 1 ? 1 : 0;
    settings.tableVariant = request.option;
    settings.searchOption = request.option2;
    return settings;
}

// Searches one leg and appends it without its last point; false (the leg's
// code copied into the output) when the search fails.
bool RouteAlongWaypointsLeg(MapRouteFinder& finder, const RouteAlongWaypointsRequest& request,
                            ScenForceGroup* group, const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to)
{
    FPRouteInput leg;
    FPRouteOutput legOutput;
    PrepareRouteSearch(leg, group, from, to, RouteAlongWaypointsSettings(request));
    leg.SetAvoidanceGrid(request.avoidanceGrid);
    if (!finder.FindRoute(request.searchMode, leg, legOutput)) {
        request.output->SetResultCode(legOutput.GetResultCode());
        return false;
    }
    request.output->AppendRoute(legOutput, true);
    return true;
}
} // namespace

bool PlanRouteAlongWaypoints(const RouteAlongWaypointsRequest& request)
{
    FPRouteOutput& output = *request.output;
    output.Reset();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Checked before back() is called, which has no defined result on an empty list.
    if (request.waypoints.empty() || terrain == nullptr) {
        output.SetResultCode(FPRouteOutput::kResultSearchFailed);
        return false;
    }
    const FPPoint<std::int32_t> destination = request.waypoints.back();
    ScenRealForce* lead = request.forceGroup != nullptr ? request.forceGroup->GetHead() : nullptr;

    FPRouteInput whole;
    // Serves twice: its first waypoint shows where the whole group can start, and the finished
    // route is evaluated against it at the end.
    PrepareRouteSearch(whole, request.forceGroup, request.start, destination, RouteAlongWaypointsSettings(request));
    MapRouteFinder finder(*terrain);
    const FPPoint<std::int32_t> groupStart = whole.GetFirstWaypoint();
    if (request.start != groupStart) {
        // The head alone walks to where the group can go on.
        ScenForceGroup headAlone;
        headAlone.SetRootForce(lead);
        if (!RouteAlongWaypointsLeg(finder, request, &headAlone, request.start, groupStart))
            return false;
    }
    FPPoint<std::int32_t> legStart = groupStart;
    for (const FPPoint<std::int32_t>& waypoint : request.waypoints) {
        // Repeated points make no leg: from A, the waypoints A, B, B, C give just A to B and B to
        // C.
        if (waypoint != legStart &&
            !RouteAlongWaypointsLeg(finder, request, request.forceGroup, legStart, waypoint))
            return false;
        legStart = waypoint;
    }
    // When the group can begin at the start and every waypoint equals it, no leg is searched and
    // this is the route's only point.
    output.GetPoints().push_back(destination);
    // A route that fails its evaluation (a point on ground the group cannot
    // enter) keeps the evaluation's failure code rather than claiming success.
    if (!output.Evaluate(whole, nullptr))
        return false;
    output.SetResultCode(FPRouteOutput::kResultSuccess);
    return true;
}
