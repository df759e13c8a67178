#include "plandoctrine/PlanExit.h"

#include "planning/ScenMissionPlan.h"

PlanExit* PlanExit::GetInstance()
{
    return GetSingleton<PlanExit>();
}

PlanExit::~PlanExit() = default;

std::int32_t PlanExit::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
