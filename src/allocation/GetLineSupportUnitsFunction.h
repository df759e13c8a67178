#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>


// Appends to a list the units of a tree on the map whose role is Line
// Support, in walk order; a unit without an establishment is passed over. Never stops.
class GetLineSupportUnitsFunction final : public ForceGroupProcessFunction
{
public:
    explicit GetLineSupportUnitsFunction(std::vector<ScenRealForce*>& units) : m_units(units) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::vector<ScenRealForce*>& m_units;
};

// Appends the group's line support units on the map to the list.
void GetLineSupportUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units);
