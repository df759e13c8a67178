#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>
#include <string>

class ScenSupplyEntryPoint;

// The copy of a supply entry point's values that the supply data window
// edits, and the rule that ties how supply moves off the map to how it
// arrives: a ground point is reached on foot or on wheels, an air point
// only by air.
class SupplyDataValues
{
public:
    // Arrival types and the off-map move types the window offers.
    static constexpr std::int32_t kGround = 0;
    static constexpr std::int32_t kAirDrop = 1;
    static constexpr std::int32_t kAirLanding = 2;
    static constexpr std::int32_t kFoot = 1;
    static constexpr std::int32_t kWheeled = 5;
    static constexpr std::int32_t kAir = 6;

    // Which move types the list shows for an arrival type, and the move type
    // it leaves selected. An arrival outside the three changes nothing.
    struct MoveTypeChoice
    {
        bool changes = false;
        bool footShown = true;
        bool wheeledShown = true;
        bool airShown = true;
        std::int32_t moveType = kFoot;
    };

    std::int32_t arrivalType = kGround;
    std::int32_t roadType = 0;
    std::int32_t moveType = kFoot;
    // Not shown; written back as it was read.
    CPodFloat supplyValue;
    std::string sideName;
    std::string name;

    static SupplyDataValues Load(const ScenSupplyEntryPoint& entryPoint);
    // Writes the arrival, road and move types and the unshown value back.
    void Apply(ScenSupplyEntryPoint& entryPoint) const;

    static MoveTypeChoice ChooseMoveTypes(std::int32_t arrivalType, std::int32_t moveType);
};
