#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>

// Walked over a group, appends every force to a list in the walk's order.
class SeedVectorOfUnitsFunction final : public ForceGroupProcessFunction
{
public:
    explicit SeedVectorOfUnitsFunction(std::vector<ScenRealForce*>& units) : m_units(units) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::vector<ScenRealForce*>& m_units;
};

// Appends every force of the group to the list in the walk's order.
void SeedVectorOfUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units);
