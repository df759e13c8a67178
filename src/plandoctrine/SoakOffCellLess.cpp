/*
 * Ranks points by a side's intelligence layer, falling back on coordinates so that two different
 * points never tie.
 */
#include "plandoctrine/SoakOffCellLess.h"

#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"

namespace
{
constexpr int kSoakOffLayerMode1 = 8;
constexpr int kSoakOffLayerOther = 7;
} // namespace

std::int32_t SoakOffCellLess::ValueAt(const FPPoint<std::int32_t>& point) const
{
    if (side == nullptr)
        return 0;
    const int layer = mode == 1 ? kSoakOffLayerMode1 : kSoakOffLayerOther;
    return side->GetSideIntel().GetLayerValue(layer, GridLoc(point));
}

bool SoakOffCellLess::operator()(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const
{
    // Both values are looked up at every comparison, so the layer must not change during a sort.
    const std::int32_t va = ValueAt(a);
    const std::int32_t vb = ValueAt(b);
    if (va != vb)
        return va > vb;
    if (a.x != b.x)
        return a.x < b.x;
    return a.y < b.y;
}
