/*
 * Settles whether a holding subject can stay where it is, then either creates one task on the spot
 * or hands over to PlanMoveToMission.
 */
#include "plandoctrine/PlanHold.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

PlanHold* PlanHold::GetInstance()
{
    return GetSingleton<PlanHold>();
}

PlanHold::~PlanHold() = default;

std::int32_t PlanHold::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (mission == nullptr || subject == nullptr)
        return AbandonReason::kNotAbandoned;
    // The mission is known to be non-null here, so a match means a real pending task.
    const bool derived = plan.GetPendingMissionTask() == mission;
    const bool inPosition = IsCoreInPosition(plan);

    std::int32_t result = AbandonReason::kNotAbandoned;
    // One of the three conditions is enough. This branch leaves the result at kNotAbandoned; a
    // different code can come only from PlanMoveToMission.
    if (subject->IsStatic() || mission->GetFormationType() == kEstabFormationInSitu || inPosition)
        CreatePlanTask(plan, planningMode, subject->CanBombard() ? TaskType::kOnCallSupport : TaskType::kHold,
                       kMissionTaskRole);
    else
        result = PlanMoveToMission(plan, planningMode, planningFlag, haltKind, false);
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}
