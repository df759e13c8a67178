#include "plandoctrine/PlanMove.h"

#include "planning/ScenMissionPlan.h"

PlanMove* PlanMove::GetInstance()
{
    return GetSingleton<PlanMove>();
}

PlanMove::~PlanMove() = default;

std::int32_t PlanMove::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
