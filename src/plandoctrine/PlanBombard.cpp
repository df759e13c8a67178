/*
 * Plans a firing mission with no movement step: the whole job goes to the inherited PlanOwnTask,
 * while the other methods supply the spacing and unit preferences that go with it.
 */
#include "plandoctrine/PlanBombard.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

PlanBombard* PlanBombard::GetInstance()
{
    return GetSingleton<PlanBombard>();
}

PlanBombard::~PlanBombard() = default;

void PlanBombard::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                      CPodFloat& target3, CPodFloat& target4, CPodFloat& target5)
{
    target1 = CPodFloat(0.75);
    target2 = CPodFloat();
    target3 = CPodFloat(1);
    target4 = CPodFloat();
    target5 = CPodFloat();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const EstabFormationEffects* vee =
        scenario != nullptr ? scenario->GetFormationEffects(kEstabFormationVee) : nullptr;
    // Without a scenario or Vee effects the last two targets keep the zeros set above, so callers
    // get defined values either way.
    if (vee == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // A task without group values is measured as zero personnel; the lookups below still run.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    target4 = vee->GetFrontagePerUnit(personnel, task.GetFormationFlag());
    target5 = vee->GetDepthPerUnit(personnel, task.GetFormationFlag());
}

// Only the planning mode is passed on. The planning flag and halt kind, which other doctrines hand
// to PlanMoveToMission, have no effect here because no move is planned.
std::int32_t PlanBombard::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t, std::int32_t)
{
    return PlanOwnTask(plan, planningMode);
}

bool PlanBombard::IsManoeuvre() const
{
    return false;
}

void PlanBombard::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeBombard, AllocationCriterion::kWanted);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeIndirectFire, AllocationCriterion::kWanted);
}
