#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class FPRouteOutput;
class RouteAvoidanceGrid;
class ScenForceGroup;

// How a route along waypoints is searched and weighed.
struct RouteAlongWaypointsRequest
{
    // The path-search mode of MapRouteFinder (0 terrain cost, 1 straight,
    // 2 direct, 3 exclusion).
    std::int32_t searchMode = 0;
    ScenForceGroup* forceGroup = nullptr;
    FPRouteOutput* output = nullptr;
    FPPoint<std::int32_t> start = FPNullPoint;
    // In order; the last one is the destination.
    std::vector<FPPoint<std::int32_t>> waypoints;
    std::int32_t option = 0;
    bool assault = false;
    std::int32_t covered = 0;
    CPodFloat threatWeight{};
    CPodFloat secondWeight{1};
    std::int32_t option2 = 0;
    std::int32_t option3 = 0;
    // Ground every leg keeps away from; none when null.
    const RouteAvoidanceGrid* avoidanceGrid = nullptr;
};

// One route for the group from the start through every waypoint: each leg
// searched on its own over the current scenario's terrain and joined so that
// no point repeats, the destination last, the whole evaluated for the group.
// When the group's head must first walk to where the whole group can move,
// that leg is searched for the head alone. True when every leg was found and
// the route evaluated; else the output carries the failing leg's result code
// (and the legs before it, unevaluated).
bool PlanRouteAlongWaypoints(const RouteAlongWaypointsRequest& request);
