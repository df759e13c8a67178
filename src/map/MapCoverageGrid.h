#pragma once

#include "foundation/FPPoint.h"
#include "map/GridIntPcnt.h"

#include <cstdint>
#include <span>
#include <vector>

class MapContainer;

// The coverage list of an area layer: for every terrain cell its polygons
// touch, the percentage of the cell they cover, at most one entry per cell,
// sorted by row and then column. Each polygon is rasterised at a tenth of the
// cell size and the covered sub-squares of each cell are counted, so with
// 100-metre cells a count is directly a percentage.
//
// A cell cut by the map's right or bottom edge counts its part beyond the
// edge as covered once any of its on-map part is: the terrain there should
// read as the terrain beside it, not as a thin sliver. Overlapping polygons
// add up, capped at 100.
class MapCoverageGrid
{
public:
    // Below this there is no tenth of a cell to rasterise at.
    static constexpr std::int32_t kMinCellSize = 10;

    // One polygon's corners, in map metres.
    using Polygon = std::vector<FPPoint<std::int32_t>>;

    // Replaces the list with the coverage of the polygons on a map of width x
    // height metres with cells of cellSize metres. Cells outside the map's
    // grid get no entry. Refused (false, the list emptied) for a cell size
    // below kMinCellSize or a negative map size.
    static bool ComputeCoverage(std::vector<GridIntPcnt>& coverage, std::span<const Polygon> polygons,
                                std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t cellSize);

    // The same for the areas among a layer's children, in child order.
    static bool ComputeCoverage(std::vector<GridIntPcnt>& coverage, const MapContainer& layer, std::int32_t mapWidth,
                                std::int32_t mapHeight, std::int32_t cellSize);

    // The percentage of the cell, found by halving in the sorted list; 0 when
    // the cell has no entry. A value from a damaged file is kept within 0 to 100.
    static std::int32_t GetCoverage(std::span<const GridIntPcnt> coverage, std::int32_t column, std::int32_t row);

    // The entry of the cell by linear search, or null.
    static GridIntPcnt* FindCoverageEntry(std::span<GridIntPcnt> coverage, std::int32_t column, std::int32_t row);
};
