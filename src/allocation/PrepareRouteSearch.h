#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class FPRouteInput;
class ScenForceGroup;

// What a route request for a force group asks beyond its two ends.
struct RouteSearchSettings
{
    bool assault = false;
    CPodFloat secondWeight{1};
    CPodFloat threatWeight{};
    // 1: the route should keep to cover.
    std::int32_t covered = 0;
    // The movement-table variant of the three legs.
    std::int32_t option = 0;
    std::int32_t option2 = 0;
    std::int32_t option3 = 0;
    // When set, overrideType replaces the group's movement type.
    bool overrideMovement = false;
    std::int32_t overrideType = 5;
};

// Fills a route request for the group from start to destination over the
// current scenario's terrain: a plain route (first waypoint = start, second
// waypoint = destination) whose three legs use the table of the group's
// movement type. When the group moves slower kinds than its head (a wheeled
// group headed by a foot unit, say), the first waypoint is moved to the
// place nearest the start that the group can reach from the destination, so
// that the head walks to where the whole group can go on. Without a terrain
// table or a group head the request keeps only its two ends.
void PrepareRouteSearch(FPRouteInput& request, ScenForceGroup* group, const FPPoint<std::int32_t>& start,
                        const FPPoint<std::int32_t>& destination, const RouteSearchSettings& settings);

// The movement type the group's route is searched with: the group's values'
// type, or 1 (foot) for a group without a head.
std::int32_t GetRouteMovementType(ScenForceGroup* group);
