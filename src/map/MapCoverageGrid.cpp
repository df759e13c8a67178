/*
 * Measures how much of each terrain cell a set of polygons covers. Each polygon is converted from
 * metres to raster pixels, counted per cell and merged into one list sorted by row and then
 * column; a last pass scales and caps the sums. MakeGeometry must succeed first, since the later
 * steps divide by its values. Lookups work on the finished list, and GetCoverage depends on its
 * order.
 */
#include "map/MapCoverageGrid.h"

#include "map/MapArea.h"
#include "map/MapContainer.h"
#include "map/MapRasterizer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace
{
// The grid that one computation counts on, from the map's size and cell size.
struct CoverageGeometry
{
    std::int32_t mapWidth = 0;
    std::int32_t mapHeight = 0;
    std::int32_t cellSize = 0;
    std::int32_t step = 0;       // metres per raster pixel
    std::int32_t cellPixels = 0; // raster pixels per cell edge
    // This and lastRow are inclusive indexes; a map with no width has lastColumn -1, which makes
    // zero columns.
    std::int32_t lastColumn = 0;
    std::int32_t lastRow = 0;
    // Metres of the last column and row that lie beyond the map's edge.
    std::int32_t xOverhang = 0;
    std::int32_t yOverhang = 0;
};

// For a width of 10500 and cells of 1000, step is 100, cellPixels is 10, the remainder of 500
// gives an xOverhang of 500, and lastColumn is 10. A width of 10000 has no overhang and ends at
// column 9. On false the geometry is left unfilled.
bool MakeGeometry(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t cellSize, CoverageGeometry& geometry)
{
    if (cellSize < MapCoverageGrid::kMinCellSize || mapWidth < 0 || mapHeight < 0)
        return false;
    geometry.mapWidth = mapWidth;
    geometry.mapHeight = mapHeight;
    geometry.cellSize = cellSize;
    // kMinCellSize has to be at least 10: a smaller cell would make step 0 and the next line would
    // divide by it.
    geometry.step = cellSize / 10;
    geometry.cellPixels = cellSize / geometry.step;
    geometry.lastColumn = mapWidth / cellSize - 1;
    geometry.lastRow = mapHeight / cellSize - 1;
    if (mapWidth % cellSize != 0) {
        geometry.xOverhang = cellSize - mapWidth % cellSize;
        geometry.lastColumn = mapWidth / cellSize;
    }
    if (mapHeight % cellSize != 0) {
        geometry.yOverhang = cellSize - mapHeight % cellSize;
        geometry.lastRow = mapHeight / cellSize;
    }
    return true;
}

// The row decides first, so column 9 of row 0 comes before column 0 of row 1.
bool IsBefore(const GridIntPcnt& a, const GridIntPcnt& b)
{
    return a.row != b.row ? a.row < b.row : a.column < b.column;
}

// Adds in 64 bits and stops at the largest 32-bit value, so many overlapping polygons cannot wrap
// a sum to a negative number.
std::int32_t AddCapped(std::int32_t a, std::int32_t b)
{
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
}

// A cell cut by the map's edge counts its part beyond the edge as covered.
std::int32_t AddOverhang(const MapRasterCellCount& cell, const CoverageGeometry& geometry)
{
    std::int64_t count = cell.count;
    if (geometry.xOverhang == 0 && geometry.yOverhang == 0)
        return static_cast<std::int32_t>(count);
    const bool lastColumn = cell.column == geometry.lastColumn;
    const bool lastRow = cell.row == geometry.lastRow;
    // The two strips beyond the edges share a corner, which the subtraction removes once. With
    // cells of 100 metres and overhangs of 30 and 20, this adds 30 + 20 - 30 * 20 / 100 = 44.
    if (lastColumn && lastRow)
        count += std::int64_t{geometry.xOverhang} + geometry.yOverhang -
                 std::int64_t{geometry.xOverhang} * geometry.yOverhang / geometry.cellSize;
    else if (lastColumn)
        count += geometry.xOverhang;
    else if (lastRow)
        count += geometry.yOverhang;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 1, 100));
}

// Adds one polygon's counts into the sorted list, keeping it sorted with one
// entry per cell.
void AddPolygon(std::vector<GridIntPcnt>& coverage, std::span<const FPPoint<std::int32_t>> points,
                const CoverageGeometry& geometry)
{
    if (points.empty())
        return;
    std::vector<MapRasterPoint> pixels;
    pixels.reserve(points.size());
    for (const FPPoint<std::int32_t>& point : points)
        pixels.push_back(MapRasterizer::ToCell(point.x, point.y, geometry.step));
    // Takes the numbers of columns and rows, hence the + 1 on both last indexes.
    const std::vector<MapRasterCellCount> counts = MapRasterizer::CountPolygonPixelsByCell(
        pixels, geometry.cellPixels, geometry.lastColumn + 1, geometry.lastRow + 1);
    if (counts.empty())
        return;

    // Both lists are in row-then-column order: one merge pass.
    std::vector<GridIntPcnt> merged;
    merged.reserve(coverage.size() + counts.size());
    auto existing = coverage.begin();
    for (const MapRasterCellCount& cell : counts) {
        const GridIntPcnt added(cell.column, cell.row, AddOverhang(cell, geometry));
        // Copies the entries that lie before the new cell. With columns 0 and 2 listed in a row
        // and counts for columns 1 and 2, column 0 is copied, 1 is inserted and 2 is summed.
        while (existing != coverage.end() && IsBefore(*existing, added))
            merged.push_back(*existing++);
        if (existing != coverage.end() && existing->column == added.column && existing->row == added.row) {
            // Overlaps are added and not merged as shapes: two polygons over the same 40 pixels
            // give 80. The sum may pass 100 until Finish caps it.
            merged.emplace_back(added.column, added.row, AddCapped(existing->percentage, added.percentage));
            ++existing;
        } else {
            merged.push_back(added);
        }
    }
    // Whatever lies after the last counted cell is carried over unchanged.
    merged.insert(merged.end(), existing, coverage.end());
    coverage.swap(merged);
}

// Scales the sums of cells with more than a hundred sub-squares and caps every
// sum of overlapping polygons at 100.
void Finish(std::vector<GridIntPcnt>& coverage, const CoverageGeometry& geometry)
{
    coverage.shrink_to_fit();
    for (GridIntPcnt& entry : coverage) {
        std::int64_t wx = geometry.cellPixels;
        std::int64_t wy = geometry.cellPixels;
        const std::int64_t right = (std::int64_t{entry.column} + 1) * geometry.cellSize;
        const std::int64_t bottom = (std::int64_t{entry.row} + 1) * geometry.cellSize;
        if (right > geometry.mapWidth)
            wx = (right - geometry.mapWidth) / geometry.step;
        if (bottom > geometry.mapHeight)
            wy = (bottom - geometry.mapHeight) / geometry.step;
        // Pixels per percentage point, rounded down. An inner cell of 10 by 10 pixels gives 1 and
        // keeps its count; one of 15 by 15 gives 2, so a full count of 225 becomes 112 and is then
        // capped at 100.
        const std::int64_t f = wx * wy / 100;
        // Fewer than 100 pixels round down to 0; the entry then stays as it is and a division by
        // zero is avoided.
        if (f > 0)
            entry.percentage = static_cast<std::int32_t>(entry.percentage / f);
        if (entry.percentage > 100)
            entry.percentage = 100;
    }
    // GetCoverage's binary search needs exactly this order.
    std::sort(coverage.begin(), coverage.end(), IsBefore);
}
} // namespace

bool MapCoverageGrid::ComputeCoverage(std::vector<GridIntPcnt>& coverage, std::span<const Polygon> polygons,
                                      std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t cellSize)
{
    // Cleared before the geometry is tested, so a refused size leaves an empty list and not the
    // old result.
    coverage.clear();
    CoverageGeometry geometry;
    if (!MakeGeometry(mapWidth, mapHeight, cellSize, geometry)) {
        coverage.shrink_to_fit();
        return false;
    }
    for (const Polygon& polygon : polygons)
        AddPolygon(coverage, polygon, geometry);
    Finish(coverage, geometry);
    return true;
}

bool MapCoverageGrid::ComputeCoverage(std::vector<GridIntPcnt>& coverage, const MapContainer& layer,
                                      std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t cellSize)
{
    coverage.clear();
    CoverageGeometry geometry;
    if (!MakeGeometry(mapWidth, mapHeight, cellSize, geometry)) {
        coverage.shrink_to_fit();
        return false;
    }
    Polygon points;
    for (std::size_t i = 0; i < layer.GetChildCount(); ++i) {
        const MapObj* child = layer.GetChild(i);
        // Takes only direct children registered as MapArea or a class derived from it, which is
        // also what makes the static_cast below valid. Other children and missing ones add
        // nothing.
        if (child == nullptr || !child->IsKindOf(MapArea::GetStaticClassID()))
            continue;
        const auto& area = static_cast<const MapArea&>(*child);
        // The buffer is reused from one area to the next, so it has to be emptied or the polygons
        // would run together.
        points.clear();
        for (std::uint32_t p = 0; p < area.GetPointCount(); ++p)
            points.push_back(area.GetPoint(p));
        AddPolygon(coverage, points, geometry);
    }
    Finish(coverage, geometry);
    return true;
}

std::int32_t MapCoverageGrid::GetCoverage(std::span<const GridIntPcnt> coverage, std::int32_t column, std::int32_t row)
{
    const GridIntPcnt key(column, row, 0);
    const auto found = std::lower_bound(coverage.begin(), coverage.end(), key, IsBefore);
    // The search returns the first entry not before the key, which may belong to a later cell, so
    // the position is compared before it is used.
    if (found == coverage.end() || found->column != column || found->row != row)
        return 0;
    // Entries can come straight from an archive or be changed through FindCoverageEntry, so the
    // range is enforced again on reading.
    return std::clamp<std::int32_t>(found->percentage, 0, 100);
}

// Tests entries one by one, so unlike GetCoverage it also works on an unsorted list, at a cost
// that grows with its length.
GridIntPcnt* MapCoverageGrid::FindCoverageEntry(std::span<GridIntPcnt> coverage, std::int32_t column, std::int32_t row)
{
    for (GridIntPcnt& entry : coverage) {
        if (entry.column == column && entry.row == row)
            return &entry;
    }
    return nullptr;
}
