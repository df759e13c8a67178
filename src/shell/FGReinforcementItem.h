#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <string>

// One row of the reinforcement list: who comes, when and how, and the
// figures of the arriving group. The unit is kept by its model identity
// (class and object ID), never by its map object.
struct FGReinforcementItem
{
    std::int32_t unitClassID = 0;
    std::int32_t unitObjectID = 0;
    FPDateTime earliestArrival;
    FPDateTime latestArrival;
    // When the arrival is scheduled; unset for a reinforcement without an event.
    FPDateTime eventTime;
    FPPoint<std::int32_t> entryLocation{-1, -1};
    std::int32_t unitCount = 0;
    // 1 by road (and any other), 2 parachute, 3 glider, 4 aircraft, 5 never,
    // 6 by a bad parachute drop.
    std::int32_t arrivalType = 1;
    std::int32_t personnel = 0;
    std::int32_t afvs = 0;
    std::int32_t guns = 0;
    std::int32_t antiPersonnel = 0;
    std::int32_t antiArmour = 0;
    std::int32_t bombard = 0;
    std::int32_t armour = 0;
    std::int32_t nonAfvs = 0;
    std::int32_t bridges = 0;
    std::string name;
};
