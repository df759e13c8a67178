/*
 * Sums bridges over a group's units, then reduces the total to a yes or no for callers such as
 * sort orders.
 */
#include "allocation/GetBridgeCountFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetBridgeCountFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    m_total += force.GetBridgeCount();
    return false;
}

bool GetBridgeCount(const ScenForceGroup& group)
{
    GetBridgeCountFunction function;
    ProcessForceGroup(group, function);
    return function.GetTotal() != 0;
}
