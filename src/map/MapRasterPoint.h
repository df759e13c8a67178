#pragma once

#include <cstdint>

// A point on a raster grid: a cell of the terrain grid, or a pixel of a finer
// raster. The rasteriser works on these plain integers so that it does not
// depend on the map's own geometry types; callers convert on the way in.
struct MapRasterPoint
{
    int32_t x = 0;
    int32_t y = 0;

    friend constexpr bool operator==(const MapRasterPoint& a, const MapRasterPoint& b) = default;
};
