/*
 * Adjusts PlanSecure for one mission type by overriding its allocation criteria and its secure
 * factor; the planning itself is inherited.
 */
#include "plandoctrine/PlanDenyCrossing.h"

#include "allocation/AllocationCriterion.h"

#include <iterator>

namespace
{
// The flag marks a criterion as enforced: true for line units, false for engineers.
constexpr PlanSecure::CriterionEntry kDenyCrossingCriteria[] = {
    {AllocationCriterion::kCodeLine, true},
    {AllocationCriterion::kCodeEngineering, false},
};
} // namespace

PlanDenyCrossing* PlanDenyCrossing::GetInstance()
{
    return GetSingleton<PlanDenyCrossing>();
}

PlanDenyCrossing::~PlanDenyCrossing() = default;

void PlanDenyCrossing::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    AddCriteria(criteria, kDenyCrossingCriteria, std::size(kDenyCrossingCriteria));
}

CPodFloat PlanDenyCrossing::GetSecureFactor() const
{
    return CPodFloat(10);
}
