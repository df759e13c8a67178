/*
 * Plans support missions by asking whether the subject can bombard, and falls back to a defence in
 * place when it cannot. Formation targets and allocation criteria are passed straight to the
 * Bombard doctrine's instance, so a change there changes them here too.
 */
#include "plandoctrine/PlanOnCallSupport.h"

#include "estab/EstabFormationEffects.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanBombard.h"
#include "planning/ScenMissionPlan.h"

PlanOnCallSupport* PlanOnCallSupport::GetInstance()
{
    return GetSingleton<PlanOnCallSupport>();
}

PlanOnCallSupport::~PlanOnCallSupport() = default;

void PlanOnCallSupport::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                            CPodFloat& target3, CPodFloat& target4, CPodFloat& target5)
{
    PlanBombard::GetInstance()->GetFormationTargets(task, target1, target2, target3, target4, target5);
}

std::int32_t PlanOnCallSupport::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode,
                                            std::int32_t planningFlag, std::int32_t haltKind)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    // A plan without a subject also takes the defence below, so that call must cope with a null
    // subject itself.
    if (subject != nullptr && subject->CanBombard())
        return PlanOwnTask(plan, planningMode);
    // The defence is given no particular formation, and its result is returned unchanged.
    return PlanDefendInPlace(plan, planningMode, planningFlag, haltKind, kEstabFormationUnspecified, nullptr, {},
                             FPDuration(), -1);
}

bool PlanOnCallSupport::IsManoeuvre() const
{
    return false;
}

void PlanOnCallSupport::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t flag)
{
    PlanBombard::GetInstance()->AddAllocationCriteria(criteria, flag);
}
