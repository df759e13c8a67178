/*
 * Collects a tree's on-map line support units into the caller's list, which is extended and not
 * cleared first.
 */
#include "allocation/GetLineSupportUnitsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetLineSupportUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    const EstabForce* estab = force.GetEstab();
    // The null test must precede the role test, which reads the establishment.
    if (force.IsOnMap() && estab != nullptr && estab->GetRole() == kEstabRoleLineSupport)
        m_units.push_back(&force);
    return false;
}

void GetLineSupportUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    GetLineSupportUnitsFunction function(units);
    ProcessForceGroup(group, function);
}
