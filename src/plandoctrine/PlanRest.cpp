#include "plandoctrine/PlanRest.h"

#include "planning/ScenMissionPlan.h"

PlanRest* PlanRest::GetInstance()
{
    return GetSingleton<PlanRest>();
}

PlanRest::~PlanRest() = default;

std::int32_t PlanRest::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
