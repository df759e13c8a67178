/*
 * Looks through a group's tree for one bridge unit near a point, leaving the answer in the
 * function object for the wrapper to return.
 */
#include "allocation/HasUnusedBridgeUnitWithinRangeFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool HasUnusedBridgeUnitWithinRangeFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // One failed test passes over this unit and the walk goes on; a distance equal to the range
    // still passes.
    if (!force.IsOnMap() || force.GetBridgeCount() == 0 || !force.IsReadyToBuildBridge() ||
        force.GetLocation().IsFartherThan(m_point, m_range))
        return false;
    m_result = true;
    return true;
}

bool HasUnusedBridgeUnitWithinRange(const ScenForceGroup& group, std::int32_t range,
                                    const FPPoint<std::int32_t>& point)
{
    HasUnusedBridgeUnitWithinRangeFunction function(range, point);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
