/*
 * Reduces a group to the units it shares with another, gathering the outsiders in a scratch group
 * first.
 */
#include "allocation/CullUnitsNotAssignedToFunction.h"

#include "forcegroups/ScenForceGroup.h"

bool CullUnitsNotAssignedToFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (!m_assigned.ContainsForce(&force))
        m_target.AddForce(&force);
    return false;
}

void CullUnitsNotAssignedTo(const ScenForceGroup& assigned, ScenForceGroup& group)
{
    ScenForceGroup culled;
    CullUnitsNotAssignedToFunction function(assigned, culled);
    ProcessForceGroup(group, function);
    // With no outsiders the scratch group has no head, and the group is left as it was.
    if (culled.HasHead())
        group.RemoveGroup(culled);
}
