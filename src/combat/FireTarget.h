#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// One unit under direct fire as the fire resolution sees it: how many of its
// men and armoured vehicles the fire can reach, filled by the target unit
// before the fire is resolved, and how it moves and stands. The resolution
// adds its own bookkeeping between the exposure and the movement fields.
struct FireTarget
{
    // Men outside armoured vehicles.
    std::int32_t exposedMen = 0;
    // Crews and carried men of open-topped armoured vehicles, and any crewman
    // of a closed one who has his hatch open.
    std::int32_t openTopOccupants = 0;
    // Crews of closed armoured vehicles.
    std::int32_t closedCrews = 0;
    std::int32_t openTopAFVs = 0;
    std::int32_t closedAFVs = 0;
    // The target's move rate and deployment when the fire came in.
    CPodFloat moveRate;
    std::int32_t deployment = 0;
};
