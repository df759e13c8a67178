/*
 * Answers a unit's operation plan, building and linking a new one in the unit's database when it
 * has none.
 */
#include "planning/EnsureOpPlan.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenOpPlan.h"

ScenOpPlan* EnsureOpPlan(ScenRealForce& unit)
{
    if (ScenOpPlan* opPlan = unit.GetOpPlan())
        return opPlan;
    CPodDatabase* database = unit.GetDatabase();
    if (database == nullptr)
        return nullptr;
    auto* opPlan = PlanSchedulingCreateIn<ScenOpPlan>(*database);
    if (opPlan == nullptr)
        return nullptr;
    opPlan->SetHQ(&unit);
    // A plan is still handed out, without a force group, if the group cannot be created.
    if (auto* group = PlanSchedulingCreateIn<ScenForceGroup>(*database)) {
        group->SetRootForce(&unit);
        opPlan->SetForceGroup(group);
    }
    unit.SetOpPlan(opPlan);
    return opPlan;
}
