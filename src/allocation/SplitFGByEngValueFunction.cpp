/*
 * Walks a group and adds each unit on the map to one of two groups supplied by the caller,
 * depending on whether its scaled bridging count is nonzero.
 */
#include "allocation/SplitFGByEngValueFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool SplitFGByEngValueFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (!force.IsOnMap())
        return false;
    if (force.GetScaledBridgingCount() != 0)
        m_with.AddForce(&force);
    else
        m_without.AddForce(&force);
    return false;
}

void SplitFGByEngValue(const ScenForceGroup& group, ScenForceGroup& with, ScenForceGroup& without)
{
    SplitFGByEngValueFunction function(with, without);
    ProcessForceGroup(group, function);
}
