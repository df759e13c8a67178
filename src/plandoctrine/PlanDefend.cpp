#include "plandoctrine/PlanDefend.h"

#include "planning/ScenMissionPlan.h"

PlanDefend* PlanDefend::GetInstance()
{
    return GetSingleton<PlanDefend>();
}

PlanDefend::~PlanDefend() = default;

std::int32_t PlanDefend::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
