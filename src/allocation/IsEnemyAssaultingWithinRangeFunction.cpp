/*
 * Asks, unit by unit through a group's tree, whether the unit's side knows of an enemy assault
 * close to it, and ends the walk at the first yes.
 */
#include "allocation/IsEnemyAssaultingWithinRangeFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenSide.h"

bool IsEnemyAssaultingWithinRangeFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (!force.IsOnMap())
        return false;
    // The subtraction is done in 64 bits so it cannot overflow; a range of 1000 admits units up to
    // 700 m from the point.
    if (m_point != FPNullPoint &&
        force.GetLocation().IsFartherThan(m_point, static_cast<std::int32_t>(std::int64_t{m_range} - kRangeMargin)))
        return false;
    const ScenSide* side = force.GetSide();
    if (side == nullptr || !side->IsKnownEnemyWithin(&force, m_assaultRange))
        return false;
    m_result = true;
    return true;
}

bool IsEnemyAssaultingWithinRange(const ScenForceGroup& group, const FPPoint<std::int32_t>& point,
                                  std::int32_t range, std::int32_t assaultRange)
{
    IsEnemyAssaultingWithinRangeFunction function(point, range, assaultRange);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
