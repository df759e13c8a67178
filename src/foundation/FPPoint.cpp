#include "foundation/FPPoint.h"

namespace {

// The dot product of the bearing's direction (scaled to 1000) with the offset
// from -> to, in 32-bit arithmetic.
int32_t BearingDot(CPodFloat bearing, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to)
{
    const FPPoint<int32_t> u(FPPolarCoord<int32_t>(bearing, 1000));
    const FPSize<int32_t> v = to - from;
    return CPodFloat::Wrap(int64_t{u.x} * v.cx + int64_t{u.y} * v.cy);
}

} // namespace

CPodFloat BearingCosine(CPodFloat bearing, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to)
{
    const int32_t dot = BearingDot(bearing, from, to);
    const int32_t dist = from.DistanceTo(to);
    if (dist == 0)
        return CPodFloat(1);
    return CPodFloat(CPodFloat::Wrap(int64_t{dot} / dist)) / 1000;
}

bool IsAheadOnBearing(CPodFloat bearing, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to)
{
    return BearingDot(bearing, from, to) > 0;
}
