/*
 * Walks a group and collects its bridge-carrying units into the caller's list, which is appended
 * to and not cleared, so earlier entries stay.
 */
#include "allocation/GetBridgingEngUnitsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetBridgingEngUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (force.GetBridgeCount() != 0)
        m_units.push_back(&force);
    return false;
}

void GetBridgingEngUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    GetBridgingEngUnitsFunction function(units);
    ProcessForceGroup(group, function);
}
