/*
 * Moves a group's units of two roles into another group by way of a temporary one. The walk fills
 * the temporary group; the calls that take the units out of the source and merge them into the
 * destination run after it has ended.
 */
#include "allocation/TransferLineAndLineSptUnitsFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool TransferLineAndLineSptUnitsFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    const EstabForce* estab = force.GetEstab();
    if (estab != nullptr && (estab->GetRole() == kEstabRoleLine || estab->GetRole() == kEstabRoleLineSupport))
        m_target.AddForce(&force);
    return false;
}

void TransferLineAndLineSptUnits(ScenForceGroup& group, ScenForceGroup& destination)
{
    ScenForceGroup moved;
    TransferLineAndLineSptUnitsFunction function(moved);
    ProcessForceGroup(group, function);
    if (!moved.HasHead())
        return;
    group.RemoveGroup(moved);
    destination.AddGroup(moved);
}
