#pragma once

#include <cstdint>

// How many raster pixels of one grid cell a shape covers.
struct MapRasterCellCount
{
    int32_t column = 0;
    int32_t row = 0;
    int32_t count = 0;

    friend constexpr bool operator==(const MapRasterCellCount& a, const MapRasterCellCount& b) = default;
};
