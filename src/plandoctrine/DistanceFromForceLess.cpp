/*
 * Sorts unit pointers by squared distance, sharing its arithmetic with the point ordering.
 */
#include "plandoctrine/DistanceFromForceLess.h"

#include "forces/ScenBaseForce.h"
#include "plandoctrine/DistanceFromPointLess.h"

bool DistanceFromForceLess::operator()(const ScenBaseForce* a, const ScenBaseForce* b) const
{
    // Two missing units compare as equal, which keeps the order strict for a sort.
    if (a == nullptr || b == nullptr)
        return a != nullptr && b == nullptr;
    // Without a reference, distances are measured from a default point.
    const FPPoint<std::int32_t> from = reference != nullptr ? reference->GetLocation() : FPPoint<std::int32_t>{};
    const std::int64_t da = DistanceFromPointLess::SquaredDistance(a->GetLocation(), from);
    const std::int64_t db = DistanceFromPointLess::SquaredDistance(b->GetLocation(), from);
    if (da != db)
        return da < db;
    return a->GetObjectID() < b->GetObjectID();
}
