#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>


// Appends to a list the units of a tree on the map whose role is Support,
// in walk order; a unit without an establishment is passed over. Never stops.
class GetSupportUnitsFunction final : public ForceGroupProcessFunction
{
public:
    explicit GetSupportUnitsFunction(std::vector<ScenRealForce*>& units) : m_units(units) {}
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    std::vector<ScenRealForce*>& m_units;
};

// Appends the group's support units on the map to the list.
void GetSupportUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units);
