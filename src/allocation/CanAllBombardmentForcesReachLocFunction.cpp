/*
 * Walks a force group's units until one that can bombard from the map has the point outside its
 * range band, and reports whether none did.
 */
#include "allocation/CanAllBombardmentForcesReachLocFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool CanAllBombardmentForcesReachLocFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    // A unit passed over here leaves the result as it was, and false lets the walk go on.
    if (!force.IsOnMap() || !force.CanBombard())
        return false;
    const FPPoint<std::int32_t>& location = force.GetLocation();
    const bool reaches = !location.IsWithinDistance(m_point, force.GetBombardMinRange(1)) &&
                         !location.IsFartherThan(m_point, force.GetBombardMaxRange(1));
    if (reaches)
        return false;
    m_result = false;
    return true;
}

bool CanAllBombardmentForcesReachLoc(const ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    CanAllBombardmentForcesReachLocFunction function(point);
    ProcessForceGroup(group, function);
    return function.GetResult();
}
