/*
 * Provides the attack doctrine's shared instance, its allocation criteria and a test of whether an
 * attack serves a Secure mission. The criteria come from a fixed table matched by code against the
 * caller's list, so a repeated call updates entries instead of adding duplicates. The test climbs
 * from the plan to its boss task and on to the plan owning that task.
 */
#include "plandoctrine/PlanAttack.h"

#include "allocation/AllocationCriterion.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <array>

namespace
{
// What an attack asks of its forces, in the order the criteria are added,
// with whether each is enforced.
struct AttackCriterionEntry
{
    std::int32_t code;
    bool enforced;
};
constexpr std::array<AttackCriterionEntry, 6> kAttackCriteria = {{
    {AllocationCriterion::kCodeAssault, true},
    {AllocationCriterion::kCodeLine, true},
    {AllocationCriterion::kCodeFire, true},
    {AllocationCriterion::kCodeDirectFire, true},
    {AllocationCriterion::kCodeBombard, false},
    {AllocationCriterion::kCodeIndirectFire, false},
}};
} // namespace

PlanAttack* PlanAttack::GetInstance()
{
    return GetSingleton<PlanAttack>();
}

PlanAttack::~PlanAttack() = default;

void PlanAttack::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    for (const AttackCriterionEntry& entry : kAttackCriteria) {
        // The last criterion of the code is the one that counts.
        AllocationCriterion* found = nullptr;
        // Runs to the end without a break, so that of several matches the last is kept.
        for (AllocationCriterion& criterion : criteria)
            if (criterion.code == entry.code)
                found = &criterion;
        if (found != nullptr) {
            // Only the value changes; an existing criterion keeps its limits and its enforced
            // setting, and the table's flag applies to appended ones alone.
            found->value = AllocationCriterion::kWanted;
            continue;
        }
        AllocationCriterion added;
        added.code = entry.code;
        added.value = AllocationCriterion::kWanted;
        added.minimum = 0;
        added.maximum = 0;
        added.enforced = entry.enforced ? 1 : 0;
        criteria.push_back(added);
    }
}

bool PlanAttack::IsPartOfSecureMission(const ScenMissionPlan& plan)
{
    const ScenTask* boss = plan.GetBossTask();
    if (boss == nullptr || (boss->GetType() != TaskType::kAttack && boss->GetType() != TaskType::kProbe))
        return false;
    const ScenMissionPlan* owner = boss->GetMissionPlan();
    // The boss task must still be listed in its plan; a pointer to that plan is not enough.
    if (owner == nullptr || !owner->ContainsListedTask(boss))
        return false;
    const ScenTask* objective = owner->GetObjectiveTask();
    return objective != nullptr && objective->GetType() == TaskType::kSecure;
}
