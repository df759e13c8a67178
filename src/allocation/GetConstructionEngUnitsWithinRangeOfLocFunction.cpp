/*
 * Walks one group and adds to another the units that are ready to build a bridge and no farther
 * than the range from a point. The target is held by reference, so it must outlive the walk, and
 * it keeps whatever it already held.
 */
#include "allocation/GetConstructionEngUnitsWithinRangeOfLocFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetConstructionEngUnitsWithinRangeOfLocFunction::operator()(const ScenForceNode*, ScenRealForce& force,
                                                                 std::int32_t)
{
    if (force.IsReadyToBuildBridge() && !force.GetLocation().IsFartherThan(m_point, m_range))
        m_target.AddForce(&force);
    return false;
}

void GetConstructionEngUnitsWithinRangeOfLoc(const ScenForceGroup& group, std::int32_t range,
                                             const FPPoint<std::int32_t>& point, ScenForceGroup& target)
{
    GetConstructionEngUnitsWithinRangeOfLocFunction function(range, point, target);
    ProcessForceGroup(group, function);
}
