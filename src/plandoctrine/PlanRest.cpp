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
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* allRound =
        scenario != nullptr ? scenario->GetFormationEffects(kEstabFormationAllRoundDefense) : nullptr;
    if (allRound == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    target4 = allRound->GetFrontagePerUnit(personnel, task.GetFormationFlag());
    target5 = allRound->GetDepthPerUnit(personnel, task.GetFormationFlag());
}

std::int32_t PlanRest::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind)
{
    ScenTask* mission = plan.GetMissionTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    if (mission == nullptr || subject == nullptr)
        return AbandonReason::kNotAbandoned;
    const bool derived = plan.GetPendingMissionTask() == mission;
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    const bool inPosition =
        IsSubjectInPosition(plan, values != nullptr ? values->personnel : 0, IsCloseRangeAllowed(plan));

    std::int32_t result = AbandonReason::kNotAbandoned;
    if (subject->IsStatic() || mission->GetFormationType() == kEstabFormationInSitu || inPosition)
        CreatePlanTask(plan, planningMode, kMissionTaskType, kMissionTaskRole);
    else
        result = PlanMoveToMission(plan, planningMode, planningFlag, haltKind, false);
    if (derived)
        plan.SetPendingMissionTask(nullptr);
    return result;
}
