#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>


// Appends to a list the engineers of a tree that carry no bridge (a
// scaled engineering rating above nothing), in walk order. Never stops.
class GetConstructionEngUnitsFunction final : public ForceGroupProcessFunction
{
public:
    explicit GetConstructionEngUnitsFunction(std::vector<ScenRealForce*>& units) : m_units(units) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::vector<ScenRealForce*>& m_units;
};

// Appends the group's construction engineers to the list.
void GetConstructionEngUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units);
