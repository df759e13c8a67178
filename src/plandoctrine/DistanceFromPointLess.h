#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

// Orders map points nearest the reference point first; at equal distance the
// smaller x, then the smaller y. Squares are taken in 64 bits: map points far
// apart (beyond some 46 km) would overflow 32.
struct DistanceFromPointLess
{
    FPPoint<std::int32_t> reference;

    static std::int64_t SquaredDistance(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
    {
        const std::int64_t dx = std::int64_t{a.x} - b.x;
        const std::int64_t dy = std::int64_t{a.y} - b.y;
        return dx * dx + dy * dy;
    }

    bool operator()(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const
    {
        const std::int64_t da = SquaredDistance(a, reference);
        const std::int64_t db = SquaredDistance(b, reference);
        if (da != db)
            return da < db;
        if (a.x != b.x)
            return a.x < b.x;
        return a.y < b.y;
    }
};
