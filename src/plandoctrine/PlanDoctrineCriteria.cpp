/*
 * Keeps allocation criteria as a list of code and value pairs: one method overwrites or appends an
 * entry, the other runs a requirement's whole list through AddAllocationCriteria and stores it
 * back.
 */
#include "plandoctrine/PlanDoctrine.h"

#include "allocation/AllocationCriterion.h"
#include "allocation/ScenFTTAllocationRequirement.h"

#include <utility>

void PlanDoctrine::SetAllocationCriterion(std::vector<AllocationCriterion>& criteria, std::int32_t code,
                                          std::int32_t value)
{
    for (AllocationCriterion& criterion : criteria)
        if (criterion.code == code) {
            // Only the first entry with the code is changed; the append below is reached when none
            // matched.
            criterion.value = value;
            return;
        }
    AllocationCriterion added;
    added.code = code;
    added.value = value;
    criteria.push_back(added);
}

void PlanDoctrine::AddRequirementCriteria(ScenFTTAllocationRequirement& requirement, std::int32_t flag)
{
    std::vector<AllocationCriterion> criteria = requirement.GetCriteria();
    AddAllocationCriteria(criteria, flag);
    requirement.SetCriteria(std::move(criteria));
}
