/*
 * Finds a group's closest unit to a point by keeping the best candidate while walking the tree;
 * the result is null when no unit qualifies.
 */
#include "allocation/GetClosestUnitFunction.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetClosestUnitFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (m_headquartersOnly) {
        const EstabForce* estab = force.GetEstab();
        if (estab == nullptr || estab->GetRole() != kEstabRoleHQ)
            return false;
    }
    if (force.GetLocation().IsFartherThan(m_point, m_range))
        return false;
    const std::int32_t distance = force.GetLocation().DistanceTo(m_point);
    // The best starts at kNoDistance, so even with a range of 150000 a unit at 99999 is not taken.
    if (distance < m_best) {
        m_best = distance;
        m_result = &force;
    }
    return false;
}

ScenRealForce* GetClosestUnit(const ScenForceGroup& group, std::int32_t range, const FPPoint<std::int32_t>& point,
                              bool headquartersOnly)
{
    GetClosestUnitFunction function(range, point, headquartersOnly);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
