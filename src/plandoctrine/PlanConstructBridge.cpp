#include "plandoctrine/PlanConstructBridge.h"

#include "planning/ScenMissionPlan.h"

PlanConstructBridge* PlanConstructBridge::GetInstance()
{
    return GetSingleton<PlanConstructBridge>();
}

PlanConstructBridge::~PlanConstructBridge() = default;

std::int32_t PlanConstructBridge::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
