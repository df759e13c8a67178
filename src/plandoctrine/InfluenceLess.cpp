/*
 * Sorts points by known enemy influence, looking the sum up afresh for both points at each
 * comparison.
 */
#include "plandoctrine/InfluenceLess.h"

#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"

std::uint16_t InfluenceLess::InfluenceAt(const FPPoint<std::int32_t>& point) const
{
    // With no side every point reads 0, so the coordinates alone decide.
    return side != nullptr ? side->GetSideIntel().GetLayer16SumNear(GridLoc(point), 0) : std::uint16_t{0};
}

bool InfluenceLess::operator()(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const
{
    const std::uint16_t ia = InfluenceAt(a);
    const std::uint16_t ib = InfluenceAt(b);
    if (ia != ib)
        return ia < ib;
    if (a.x != b.x)
        return a.x < b.x;
    return a.y < b.y;
}
