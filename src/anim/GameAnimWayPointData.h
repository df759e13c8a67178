#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

// What a waypoint marker shows: the marker's task icon at the location, in
// the style of its route's mode.
struct GameAnimWayPointData {
    // Route modes: a player's order, a unit's own task, a victory objective.
    static constexpr int32_t kOrderMode = 0;
    static constexpr int32_t kUnitTaskMode = 1;
    static constexpr int32_t kObjectiveMode = 2;
    static constexpr int32_t kPlainWaypointMarker = 27;
    static constexpr int32_t kFormUpMarker = 19;

    int32_t markerCode = kPlainWaypointMarker;
    int32_t index = 0;
    FPPoint<int32_t> location;
    // Each leg is a polyline of map points; normally one leg of two points.
    std::vector<std::vector<FPPoint<int32_t>>> legs;
    int32_t routeMode = kOrderMode;
    // An objective's: whether the objective is marked as held, and its radius.
    bool objectiveFlag = false;
    int32_t objectiveRadius = 0;

    // The task icon style of the marker.
    int GetMarkerStyle() const;
};
