#pragma once

#include "foundation/FPRect.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPtr.h"

#include <cstdint>

class ScenRealForce;

// One unit met by an area effect (an air strike, a bombardment, a blown
// crossing), with its footprint. The scenario lists the units and their
// footprints; the unit fills in how its men and vehicles are exposed, and
// the area effect the shares of the area, the casualties and the weight of
// fire. The field order is fixed: area effects read them by position.
struct ScenForceInArea
{
    CPodPtr<ScenRealForce> unit;
    // Men outside armoured vehicles.
    std::int32_t exposedMen = 0;
    // Crews and carried men of open-topped armoured vehicles.
    std::int32_t openTopOccupants = 0;
    // Crews of closed armoured vehicles.
    std::int32_t closedCrews = 0;
    std::int32_t openTopAFVs = 0;
    std::int32_t closedAFVs = 0;
    // Summed length x width of the unit's armoured vehicles, square metres.
    CPodFloat afvFootprint;
    // Share of the unit's footprint under the area, and of the area lying
    // on the unit.
    CPodFloat footprintFraction = CPodFloat(1);
    CPodFloat areaFraction = CPodFloat(1);
    // Men hit, and the weight of fire that fell on the unit.
    std::int32_t casualties = 0;
    CPodFloat intensity;
    FPRect<std::int32_t> footprint;
};
