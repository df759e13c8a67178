/*
 * Plans a rest either on the spot or as a move to the mission's location first, depending on the
 * subject's state and the ordered formation. Its planning serves the Reorg doctrine as well, so
 * changes here affect both mission types.
 */
#include "plandoctrine/PlanRest.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

PlanRest* PlanRest::GetInstance()
{
    return GetSingleton<PlanRest>();
}

PlanRest::~PlanRest() = default;

void PlanRest::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                                   CPodFloat& target4, CPodFloat& target5)
{
    target1 = CPodFloat(0.33);
    target2 = CPodFloat();
    target3 = CPodFloat(1);
    GetAllRoundDefenseSpacing(task, target4, target5);
}

std::int32_t PlanRest::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (mission == nullptr || subject == nullptr)
        return AbandonReason::kNotAbandoned;
    // Noted before planning starts, so that the clearing at the end rests on what the plan held on
    // entry.
    const bool derived = plan.GetPendingMissionTask() == mission;
    const bool inPosition = IsCoreInPosition(plan);

    std::int32_t result = AbandonReason::kNotAbandoned;
    // Any one of the three is enough to stay put. The result then remains not abandoned; only the
    // move can return another reason.
    if (subject->IsStatic() || mission->GetFormationType() == kEstabFormationInSitu || inPosition)
        CreatePlanTask(plan, planningMode, kMissionTaskType, kMissionTaskRole);
    else
        result = PlanMoveToMission(plan, planningMode, planningFlag, haltKind, false);
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}
