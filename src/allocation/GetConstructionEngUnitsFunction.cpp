/*
 * Collects a group's units that have a scaled bridging count but carry no bridge. The zero bridge
 * test keeps this list apart from the one GetBridgingEngUnits gathers.
 */
#include "allocation/GetConstructionEngUnitsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetConstructionEngUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (force.GetBridgeCount() == 0 && force.GetScaledBridgingCount() != 0)
        m_units.push_back(&force);
    return false;
}

void GetConstructionEngUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    GetConstructionEngUnitsFunction function(units);
    ProcessForceGroup(group, function);
}
