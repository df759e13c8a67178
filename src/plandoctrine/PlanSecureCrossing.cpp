/*
 * Plans a crossing through PlanSecure's own steps, changing just two answers: the criteria table,
 * passed to the base class's AddCriteria, wants engineering without enforcing it, and the secure
 * factor is 5.
 */
#include "plandoctrine/PlanSecureCrossing.h"

#include "allocation/AllocationCriterion.h"

#include <iterator>

namespace
{
constexpr PlanSecure::CriterionEntry kSecureCrossingCriteria[] = {
    {AllocationCriterion::kCodeLine, true},
    {AllocationCriterion::kCodeEngineering, false},
    {AllocationCriterion::kCodeFire, true},
    {AllocationCriterion::kCodeDirectFire, true},
};
} // namespace

PlanSecureCrossing* PlanSecureCrossing::GetInstance()
{
    return GetSingleton<PlanSecureCrossing>();
}

PlanSecureCrossing::~PlanSecureCrossing() = default;

// The flag has no effect here; the same table is added whatever its value.
void PlanSecureCrossing::AddAllocationCriteria(std::vector<AllocationCriterion>& criteria, std::int32_t)
{
    AddCriteria(criteria, kSecureCrossingCriteria, std::size(kSecureCrossingCriteria));
}

CPodFloat PlanSecureCrossing::GetSecureFactor() const
{
    return CPodFloat(5);
}
