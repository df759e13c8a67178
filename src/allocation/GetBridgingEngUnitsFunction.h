#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>


// Appends to a list the units of a tree that carry bridges, in walk order. Never stops.
class GetBridgingEngUnitsFunction final : public ForceGroupProcessFunction
{
public:
    explicit GetBridgingEngUnitsFunction(std::vector<ScenRealForce*>& units) : m_units(units) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::vector<ScenRealForce*>& m_units;
};

// Appends the group's bridge-carrying units to the list.
void GetBridgingEngUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units);
