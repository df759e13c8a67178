/*
 * Sums the engineering value at work within range of a point by walking a group's tree and adding
 * each fitting unit's contribution to a running total.
 */
#include "allocation/GetPrimeUnprimeEngValueWithinRangeOfLocFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"

bool GetPrimeUnprimeEngValueWithinRangeOfLocFunction::operator()(const ScenForceNode*, ScenRealForce& force,
                                                                 std::int32_t)
{
    if (!force.IsDoingEngineerWork() || force.GetLocation().IsFartherThan(m_point, m_range))
        return false;
    const std::int32_t rout = force.GetRoutStatus();
    // Only these two rout states halve the value.
    const CPodFloat share = rout == kScenRoutRouting || rout == kScenRoutRoutRecovery ? CPodFloat(0.5) : CPodFloat(1);
    // A scaled count of 10 at a work factor of 1 adds 10, or 5 while the unit is routing.
    m_sum += CPodFloat(force.GetScaledBridgingCount()) * force.GetEngineerWorkFactor() * share;
    return false;
}

CPodFloat GetPrimeUnprimeEngValueWithinRangeOfLoc(const ScenForceGroup& group, std::int32_t range,
                                                  const FPPoint<std::int32_t>& point)
{
    GetPrimeUnprimeEngValueWithinRangeOfLocFunction function(range, point);
    ProcessForceGroup(group, function);
    return function.GetSum();
}
