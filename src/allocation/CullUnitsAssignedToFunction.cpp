/*
 * Takes out of one group the units it shares with another, gathering them in a scratch group
 * first.
 */
#include "allocation/CullUnitsAssignedToFunction.h"

#include "forcegroups/ScenForceGroup.h"

bool CullUnitsAssignedToFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (m_assigned.ContainsForce(&force))
        m_target.AddForce(&force);
    return false;
}

void CullUnitsAssignedTo(const ScenForceGroup& assigned, ScenForceGroup& group)
{
    // Removal waits until the walk has ended, so the tree does not change under the visitor.
    ScenForceGroup culled;
    CullUnitsAssignedToFunction function(assigned, culled);
    ProcessForceGroup(group, function);
    if (culled.HasHead())
        group.RemoveGroup(culled);
}
