#include "allocation/DisposeLeftoverOrders.h"

#include "plandoctrine/PlanDoctrine.h"
#include "tasks/TaskEnumerations.h"

void AddLeftoverDefendTask(ScenMissionPlan& plan, ScenForceGroup& group, std::int32_t value)
{
    // Every doctrine parks a group alike; the Defend doctrine's serves.
    if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(TaskType::kDefend))
        doctrine->CreateDefendTask(plan, group, value);
}

void PlanLeftoverStandingTask(ScenRealForce&, ScenForceGroup&, const FPPoint<std::int32_t>&, FPDateTime,
                              std::int32_t)
{
}
