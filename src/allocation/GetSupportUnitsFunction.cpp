/*
 * Collects a tree's on-map units of the support role into the caller's list, after whatever it
 * already holds.
 */
#include "allocation/GetSupportUnitsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetSupportUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    const EstabForce* estab = force.GetEstab();
    // Line support is a separate role and does not match here.
    if (force.IsOnMap() && estab != nullptr && estab->GetRole() == kEstabRoleSupport)
        m_units.push_back(&force);
    return false;
}

void GetSupportUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    GetSupportUnitsFunction function(units);
    ProcessForceGroup(group, function);
}
