/*
 * Passes each unit of a tree to its own fuel test with the caller's threshold, and adds those that
 * report low to the target group.
 */
#include "allocation/GetLowOnFuelFGFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetLowOnFuelFGFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (force.IsLowOnFuel(m_threshold))
        m_target.AddForce(&force);
    return false;
}

void GetLowOnFuelFG(const ScenForceGroup& group, ScenForceGroup& target, CPodFloat threshold)
{
    GetLowOnFuelFGFunction function(target, threshold);
    ProcessForceGroup(group, function);
}
