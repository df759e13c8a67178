#include "plandoctrine/PlanAssault.h"

#include "planning/ScenMissionPlan.h"

PlanAssault* PlanAssault::GetInstance()
{
    return GetSingleton<PlanAssault>();
}

PlanAssault::~PlanAssault() = default;

std::int32_t PlanAssault::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
