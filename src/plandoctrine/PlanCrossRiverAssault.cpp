#include "plandoctrine/PlanCrossRiverAssault.h"

#include "planning/ScenMissionPlan.h"

PlanCrossRiverAssault* PlanCrossRiverAssault::GetInstance()
{
    return GetSingleton<PlanCrossRiverAssault>();
}

PlanCrossRiverAssault::~PlanCrossRiverAssault() = default;

std::int32_t PlanCrossRiverAssault::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
