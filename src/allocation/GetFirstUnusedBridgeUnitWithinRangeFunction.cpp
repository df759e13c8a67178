/*
 * Walks a group's tree and hands back the first unit that passes the map, bridge and distance
 * tests, or null when none does.
 */
#include "allocation/GetFirstUnusedBridgeUnitWithinRangeFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetFirstUnusedBridgeUnitWithinRangeFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // One failed test passes the unit over; the location is measured only for a unit on the map.
    if (!force.IsOnMap() || force.GetBridgeCount() == 0 || force.GetLocation().IsFartherThan(m_point, m_range))
        return false;
    m_result = &force;
    return true;
}

ScenRealForce* GetFirstUnusedBridgeUnitWithinRange(const ScenForceGroup& group, std::int32_t range,
                                                   const FPPoint<std::int32_t>& point)
{
    GetFirstUnusedBridgeUnitWithinRangeFunction function(range, point);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
