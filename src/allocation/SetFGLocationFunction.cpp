/*
 * Moves a whole force group by walking it with a function that gives each visited unit the same
 * location and lets the walk continue.
 */
#include "allocation/SetFGLocationFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool SetFGLocationFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    force.SetLocation(m_point);
    return false;
}

void SetFGLocation(const ScenForceGroup& group, const FPPoint<std::int32_t>& point)
{
    SetFGLocationFunction function(point);
    ProcessForceGroup(group, function);
}
