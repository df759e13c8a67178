/*
 * Handles Fire missions by passing formation targets and mission planning to the shared
 * PlanBombard instance, so a change to the planning there changes Fire missions too. The manoeuvre
 * answer and the allocation criteria are its own.
 */
#include "plandoctrine/PlanFire.h"

#include "allocation/AllocationCriterion.h"
#include "plandoctrine/PlanBombard.h"
#include "planning/ScenMissionPlan.h"

PlanFire* PlanFire::GetInstance()
{
    return GetSingleton<PlanFire>();
}

PlanFire::~PlanFire() = default;

void PlanFire::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2, CPodFloat& target3,
                                   CPodFloat& target4, CPodFloat& target5)
{
    PlanBombard::GetInstance()->GetFormationTargets(task, target1, target2, target3, target4, target5);
}

std::int32_t PlanFire::PlanMission(ScenMissionPlan& plan, std::int32_t planningMode, std::int32_t planningFlag,
                                   std::int32_t haltKind)
{
    // PlanBombard's result code goes back to the caller unchanged.
    return PlanBombard::GetInstance()->PlanMission(plan, planningMode, planningFlag, haltKind);
}

bool PlanFire::IsManoeuvre() const
{
    return false;
}

void PlanFire::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    // Sets two separate criteria, so indirect changes to one code leave the other wanted.
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeFire, AllocationCriterion::kWanted);
    SetAllocationCriterion(criteria, AllocationCriterion::kCodeDirectFire, AllocationCriterion::kWanted);
}
