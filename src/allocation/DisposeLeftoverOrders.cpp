/*
 * Gives a group that no task took either a Defend task, through the Defend plan doctrine, or a
 * standing Defend mission, through the headquarters' plan scheduling. Neither function reports a
 * result to its caller.
 */
#include "allocation/DisposeLeftoverOrders.h"

#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenPlanScheduling.h"
#include "tasks/TaskEnumerations.h"

// When GetDoctrine returns null, the plan stays as it was and the group gets no task.
void AddLeftoverDefendTask(ScenMissionPlan& plan, ScenForceGroup& group, std::int32_t value)
{
    // Every doctrine parks a group alike; the Defend doctrine's serves.
    if (PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(TaskType::kDefend))
        doctrine->CreateDefendTask(plan, group, value);
}

void PlanLeftoverStandingTask(ScenRealForce& headquarters, ScenForceGroup& group,
                              const FPPoint<std::int32_t>& location, FPDateTime time, std::int32_t reactionStatus)
{
    headquarters.GetPlanScheduling().CreateStandingMission(&group, time, TaskType::kDefend, location,
                                                           reactionStatus);
}
