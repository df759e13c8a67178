#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class ScenSide;

// Orders grid points by the enemy the side knows of in each point's cell,
// higher first: the influence layer of enemy forces read by mode (8 for
// mode 1, 7 for any other); then the smaller x, then the smaller y. Without
// a side only the points count.
struct SoakOffCellLess
{
    ScenSide* side = nullptr;
    std::int32_t mode = 0;

    std::int32_t ValueAt(const FPPoint<std::int32_t>& point) const;
    bool operator()(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b) const;
};
