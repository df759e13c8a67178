#include "plandoctrine/PlanFire.h"

#include "planning/ScenMissionPlan.h"

PlanFire* PlanFire::GetInstance()
{
    return GetSingleton<PlanFire>();
}

PlanFire::~PlanFire() = default;

std::int32_t PlanFire::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}

bool PlanFire::IsManoeuvre() const
{
    return false;
}
