#include "plandoctrine/PlanBombard.h"

#include "planning/ScenMissionPlan.h"

PlanBombard* PlanBombard::GetInstance()
{
    return GetSingleton<PlanBombard>();
}

PlanBombard::~PlanBombard() = default;

std::int32_t PlanBombard::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}

bool PlanBombard::IsManoeuvre() const
{
    return false;
}
