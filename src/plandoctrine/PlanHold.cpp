#include "plandoctrine/PlanHold.h"

#include "planning/ScenMissionPlan.h"

PlanHold* PlanHold::GetInstance()
{
    return GetSingleton<PlanHold>();
}

PlanHold::~PlanHold() = default;

std::int32_t PlanHold::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
