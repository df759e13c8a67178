/*
 * Plans nothing: PlanMission ignores its arguments, leaves the plan untouched and always answers
 * that the mission is not abandoned.
 */
#include "plandoctrine/PlanCrossRiverAssault.h"

#include "tasks/TaskEnumerations.h"

PlanCrossRiverAssault* PlanCrossRiverAssault::GetInstance()
{
    return GetSingleton<PlanCrossRiverAssault>();
}

PlanCrossRiverAssault::~PlanCrossRiverAssault() = default;

std::int32_t PlanCrossRiverAssault::PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t)
{
    return AbandonReason::kNotAbandoned;
}
