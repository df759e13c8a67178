#include "plandoctrine/PlanAttack.h"

#include "planning/ScenMissionPlan.h"

PlanAttack* PlanAttack::GetInstance()
{
    return GetSingleton<PlanAttack>();
}

PlanAttack::~PlanAttack() = default;

std::int32_t PlanAttack::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
