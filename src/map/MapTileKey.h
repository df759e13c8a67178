#pragma once

#include <cstdint>

// Names one raster tile of the map view: the view's zoom level, the tile's
// resolution factor (1 for a base tile, 2 for one of twice the width and
// height) and its column and row in the grid of tiles at that zoom.
struct MapTileKey
{
    int16_t zoom = 0;
    int32_t scale = 1;
    int32_t column = 0;
    int32_t row = 0;

    // The tile cache keeps its index sorted in this order: by scale first, so
    // that every tile of one resolution sits together, then zoom, column, row.
    friend constexpr bool operator<(const MapTileKey& a, const MapTileKey& b)
    {
        if (a.scale != b.scale)
            return a.scale < b.scale;
        if (a.zoom != b.zoom)
            return a.zoom < b.zoom;
        if (a.column != b.column)
            return a.column < b.column;
        return a.row < b.row;
    }

    friend constexpr bool operator==(const MapTileKey& a, const MapTileKey& b) = default;
};
