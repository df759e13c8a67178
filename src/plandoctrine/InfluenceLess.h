#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class ScenSide;

// Orders map points by the enemy influence the side knows of at each (its
// intelligence's influence sum at the point), lower first; then the smaller
// x, then the smaller y. Without a side's intelligence only the points count.
struct InfluenceLess
{
    ScenSide* side = nullptr;

    std::uint16_t InfluenceAt(const FPPoint<std::int32_t>& point) const;
    bool operator()(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const;
};
