#include "plandoctrine/PlanDestroy.h"

#include "planning/ScenMissionPlan.h"

PlanDestroy* PlanDestroy::GetInstance()
{
    return GetSingleton<PlanDestroy>();
}

PlanDestroy::~PlanDestroy() = default;

std::int32_t PlanDestroy::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
