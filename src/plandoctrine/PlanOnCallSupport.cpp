#include "plandoctrine/PlanOnCallSupport.h"

#include "planning/ScenMissionPlan.h"

PlanOnCallSupport* PlanOnCallSupport::GetInstance()
{
    return GetSingleton<PlanOnCallSupport>();
}

PlanOnCallSupport::~PlanOnCallSupport() = default;

std::int32_t PlanOnCallSupport::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}

bool PlanOnCallSupport::IsManoeuvre() const
{
    return false;
}
