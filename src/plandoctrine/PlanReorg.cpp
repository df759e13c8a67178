#include "plandoctrine/PlanReorg.h"

#include "planning/ScenMissionPlan.h"

PlanReorg* PlanReorg::GetInstance()
{
    return GetSingleton<PlanReorg>();
}

PlanReorg::~PlanReorg() = default;

std::int32_t PlanReorg::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}
