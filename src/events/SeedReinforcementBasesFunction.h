#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>

class ScenRealForce;

// Gives every base of an arriving group the stock its depot starts with,
// in place of whatever it held; other units are passed over. Runs once the
// group has joined its side, so that the stock follows the new force tree.
class SeedReinforcementBasesFunction final : public ForceGroupProcessFunction
{
public:
    // Never stops the walk.
    bool operator()(const ScenForceNode*, ScenRealForce& unit, std::int32_t depth) override;
};
