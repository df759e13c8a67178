#include "plandoctrine/PlanDoctrine.h"

#include "allocation/AllocationCriterion.h"

void PlanDoctrine::SetAllocationCriterion(std::vector<AllocationCriterion>& criteria, std::int32_t code,
                                          std::int32_t value)
{
    for (AllocationCriterion& criterion : criteria)
        if (criterion.code == code) {
            criterion.value = value;
            return;
        }
    AllocationCriterion added;
    added.code = code;
    added.value = value;
    criteria.push_back(added);
}
