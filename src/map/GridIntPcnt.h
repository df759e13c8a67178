#pragma once

#include <cstdint>

// The share of one terrain-grid cell that a layer's polygons cover.
struct GridIntPcnt
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t percentage = 0;

    friend constexpr bool operator==(const GridIntPcnt& a, const GridIntPcnt& b) = default;
};
