/*
 * Gathers into the target group the units of a tree whose deployment has reached the deployed
 * state or a later one, and that stand no farther than the range from the point.
 */
#include "allocation/GetDugInDefendersFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "forces/ScenForceTypes.h"

bool GetDugInDefendersFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t)
{
    if (force.GetDeployment() >= kScenDeploymentDeployed && !force.GetLocation().IsFartherThan(m_point, m_range))
        m_target.AddForce(&force);
    // False keeps the walk going after a match.
    return false;
}

void GetDugInDefenders(const ScenForceGroup& group, ScenForceGroup& target, const FPPoint<std::int32_t>& point,
                       std::int32_t range)
{
    GetDugInDefendersFunction function(target, point, range);
    ProcessForceGroup(group, function);
}
