/*
 * Accepts every mission by returning kNotAbandoned at once, without creating a task or touching
 * the plan.
 */
#include "plandoctrine/PlanDestroy.h"

#include "tasks/TaskEnumerations.h"

PlanDestroy* PlanDestroy::GetInstance()
{
    return GetSingleton<PlanDestroy>();
}

PlanDestroy::~PlanDestroy() = default;

std::int32_t PlanDestroy::PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t)
{
    return AbandonReason::kNotAbandoned;
}
