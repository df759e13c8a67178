/*
 * Copies the nearby units of one group's tree into another group by running a function object over
 * it; units already in the target are not cleared first.
 */
#include "allocation/GetUnitsWithinRangeOfLocFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetUnitsWithinRangeOfLocFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // A unit exactly at the range still counts.
    if (!force.GetLocation().IsFartherThan(m_point, m_range))
        m_target.AddForce(&force);
    return false;
}

void GetUnitsWithinRangeOfLoc(const ScenForceGroup& group, std::int32_t range, const FPPoint<std::int32_t>& point,
                              ScenForceGroup& target)
{
    GetUnitsWithinRangeOfLocFunction function(target, point, range);
    ProcessForceGroup(group, function);
}
