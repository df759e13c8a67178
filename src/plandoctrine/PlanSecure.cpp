#include "plandoctrine/PlanSecure.h"

#include "planning/ScenMissionPlan.h"

PlanSecure* PlanSecure::GetInstance()
{
    return GetSingleton<PlanSecure>();
}

PlanSecure::~PlanSecure() = default;

std::int32_t PlanSecure::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}

CPodFloat PlanSecure::GetSecureFactor() const
{
    return CPodFloat(0);
}
