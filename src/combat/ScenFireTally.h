#pragma once

#include "combat/FireTarget.h"

#include <cstdint>

// What one fire step learns of its target and what the fire did to it: the
// target's exposure (filled by the target), then the casualties and effect
// points both fire computations add and whether each engaged. Never stored.
struct ScenFireTally : FireTarget
{
    std::int32_t casualties = 0;
    std::int32_t effectScore = 0;
    bool vehiclesEngaged = false;
    bool personnelEngaged = false;
};
