#include "plandoctrine/PlanWithdraw.h"

#include "planning/ScenMissionPlan.h"

PlanWithdraw* PlanWithdraw::GetInstance()
{
    return GetSingleton<PlanWithdraw>();
}

PlanWithdraw::~PlanWithdraw() = default;

std::int32_t PlanWithdraw::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
