// The Secure doctrine's own answers: its formation targets, factor table
// and allocation criteria.

#include "plandoctrine/PlanSecure.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <iterator>

namespace
{
// Criteria that AddAllocationCriteria makes wanted; the second field is used only when an entry
// has to be added.
constexpr PlanSecure::CriterionEntry kSecureCriteria[] = {
    {AllocationCriterion::kCodeLine, true},
    {AllocationCriterion::kCodeFire, true},
    {AllocationCriterion::kCodeDirectFire, true},
};
} // namespace

PlanSecure* PlanSecure::GetInstance()
{
    return GetSingleton<PlanSecure>();
}

PlanSecure::~PlanSecure() = default;

void PlanSecure::GetFormationTargets(const ScenTask& task, CPodFloat& target1, CPodFloat& target2,
                                     CPodFloat& target3, CPodFloat& target4, CPodFloat& target5)
{
    target1 = CPodFloat(0.75);
    target2 = CPodFloat();
    target3 = CPodFloat(0.75);
    // The last two targets come from the task's all round defence spacing, as for Rest.
    GetAllRoundDefenseSpacing(task, target4, target5);
}

void PlanSecure::GetFactorTable(FactorTable& record, std::int32_t, CPodFloat divisor)
{
    // A zero divisor leaves the value as it is rather than dividing by it.
    const CPodFloat ratio = divisor != CPodFloat() ? record.value / divisor : record.value;
    const CPodFloat capped = std::min(CPodFloat(1), ratio);
    record.flag = true;
    // Entries 3 and 4 never exceed 1, and the last gets 15 percent extra before its own cap. A
    // value of 3 with divisor 4 gives 0.75 throughout and 0.8625 last; 6 with divisor 4 gives 1.5,
    // but 1 for the three capped ones.
    const CPodFloat factors[7] = {ratio, ratio, ratio, capped, capped, ratio,
                                  std::min(CPodFloat(1), ratio * CPodFloat(1.15))};
    for (std::int32_t i = 0; i < 7; ++i)
        record.entries[static_cast<std::size_t>(i)] = FactorTable::Entry{i, factors[i]};
}

// Merges the entries into the list: a code already there is updated, a new one is appended, so a
// repeated call adds no duplicates.
void PlanSecure::AddCriteria(std::vector<AllocationCriterion>& criteria, const CriterionEntry* entries,
                             std::size_t count)
{
    for (std::size_t e = 0; e < count; ++e) {
        // The last criterion of the code is the one that counts.
        AllocationCriterion* found = nullptr;
        // Runs to the end without a break so that a later match replaces an earlier one. The
        // search starts afresh for each entry, so no pointer is kept across a push_back that may
        // move the elements.
        for (AllocationCriterion& criterion : criteria)
            if (criterion.code == entries[e].code)
                found = &criterion;
        if (found != nullptr) {
            // Only the value changes; the criterion keeps its limits and its enforced setting.
            found->value = AllocationCriterion::kWanted;
            continue;
        }
        AllocationCriterion added;
        added.code = entries[e].code;
        added.value = AllocationCriterion::kWanted;
        added.minimum = 0;
        added.maximum = 0;
        added.enforced = entries[e].enforced ? 1 : 0;
        criteria.push_back(added);
    }
}

void PlanSecure::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    AddCriteria(criteria, kSecureCriteria, std::size(kSecureCriteria));
}

CPodFloat PlanSecure::GetSecureFactor() const
{
    return CPodFloat(0);
}
