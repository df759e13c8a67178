/*
 * Checks how polygons in map metres become a list of grid cells with the percentage of each that
 * is covered. Counting is done on pixels a tenth of a cell wide, so a 100 m cell holds 10 x 10
 * pixels and each is worth one percent. Tests of accepted input go mostly through Compute and then
 * compare the whole list or look up single cells; refusals call ComputeCoverage directly. The list
 * comes out sorted by row and then column, the order in which GetCoverage is given its lists here,
 * while FindCoverageEntry takes any order.
 */
#include "MapTestSupport.h"

#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapCoverageGrid.h"
#include "map/MapLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{

using Polygon = MapCoverageGrid::Polygon;
using Point = FPPoint<std::int32_t>;
using Coverage = std::vector<GridIntPcnt>;

// The default map: 82 x 72 cells of 100 m, the last column 40 m short.
constexpr std::int32_t kMapWidth = 8160;
constexpr std::int32_t kMapHeight = 7200;
constexpr std::int32_t kCell = 100;

// The right and bottom coordinates belong to the shape, because the pixels they fall in are
// counted. A rectangle that fills just one 100 m cell therefore runs from 0 to 99, not to 100.
Polygon Rectangle(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    return {Point(left, top), Point(right, top), Point(right, bottom), Point(left, bottom)};
}

Coverage Compute(const std::vector<Polygon>& polygons, std::int32_t width = kMapWidth,
                 std::int32_t height = kMapHeight, std::int32_t cellSize = kCell)
{
    Coverage coverage;
    EXPECT_TRUE(MapCoverageGrid::ComputeCoverage(coverage, polygons, width, height, cellSize));
    return coverage;
}

TEST(MapCoverageGridTest, OutlineOfACellSquareSpillsIntoItsNeighbours)
{
    // The outline's right column and bottom row of pixels fall into the next cells.
    const Coverage expected = {{0, 0, 100}, {1, 0, 10}, {0, 1, 10}, {1, 1, 1}};
    // Metres 0 to 100 touch pixels 0 to 10, eleven each way: ten in cell 0 and one in cell 1. That
    // makes 10 x 10, 1 x 10, 10 x 1 and 1 x 1 pixels.
    EXPECT_EQ(Compute({Rectangle(0, 0, 100, 100)}), expected);
}

TEST(MapCoverageGridTest, LastColumnCountsItsPartBeyondTheMapEdgeAsCovered)
{
    // 60 counted pixels plus the 40 m (40 %) beyond the edge.
    const Coverage expected = {{81, 10, 100}};
    // Metres 8100 to 8159 are pixel columns 810 to 815, six columns by ten rows.
    EXPECT_EQ(Compute({Rectangle(8100, 1000, 8159, 1099)}), expected);
}

TEST(MapCoverageGridTest, OverhangsOfTheLastColumnAndRow)
{
    // 8160 x 7250: 40 m beyond the right edge, 50 m beyond the bottom one;
    // last column 81, last row 72. Each polygon covers 2 x 2 pixels of one cell.
    struct Case
    {
        const char* name;
        Polygon polygon;
        GridIntPcnt expected;
    };
    // Metres 1000 to 1010 touch pixels 100 and 101, hence the 4. In the corner the overhangs are
    // 40 + 50 less the shared 20 (40 % of 50 %), so 70, plus 4 pixels.
    const Case cases[] = {
        {"inside the map", Rectangle(1000, 1000, 1010, 1010), {10, 10, 4}},
        {"last column", Rectangle(8100, 1000, 8110, 1010), {81, 10, 44}},
        {"last row", Rectangle(1000, 7200, 1010, 7210), {10, 72, 54}},
        {"corner: both overhangs less their shared part", Rectangle(8100, 7200, 8110, 7210), {81, 72, 74}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coverage expected = {c.expected};
        EXPECT_EQ(Compute({c.polygon}, 8160, 7250), expected);
    }
}

TEST(MapCoverageGridTest, OverlappingPolygonsAddUpToAtMostAFullCell)
{
    const Polygon full = Rectangle(1000, 1000, 1099, 1099);
    const Polygon half = Rectangle(1000, 1000, 1049, 1099);
    // Pixels are counted for each polygon, not for their union: two full squares count 200 and are
    // cut to 100, and the same half given twice makes 50 + 50.
    EXPECT_EQ(MapCoverageGrid::GetCoverage(Compute({full, full}), 10, 10), 100);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(Compute({half}), 10, 10), 50);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(Compute({half, half}), 10, 10), 100);
    // The second rectangle puts pixel columns 105 to 109 into cell 10 and 110 to 119 into cell 11,
    // so cell 10 gets 50 + 50 and cell 11 gets 100.
    const Coverage twoCells = Compute({half, Rectangle(1050, 1000, 1199, 1099)});
    EXPECT_EQ(MapCoverageGrid::GetCoverage(twoCells, 10, 10), 100);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(twoCells, 11, 10), 100);
}

TEST(MapCoverageGridTest, ListIsSortedByRowThenColumnWithOneEntryPerCell)
{
    // Given out of order, overlapping and spread over several rows.
    const Coverage coverage = Compute({Rectangle(500, 300, 549, 349), Rectangle(0, 300, 49, 349),
                                       Rectangle(300, 0, 349, 49), Rectangle(0, 300, 49, 349)});
    // Each rectangle is 5 x 5 pixels, and the one given twice is merged into one entry of 50. {3,
    // 0} comes before {0, 3} because the row decides first.
    const Coverage expected = {{3, 0, 25}, {0, 3, 50}, {5, 3, 25}};
    EXPECT_EQ(coverage, expected);
}

TEST(MapCoverageGridTest, PolygonsWithinOneCellMakeOneEntry)
{
    const Polygon triangle = {Point(1010, 1010), Point(1080, 1010), Point(1010, 1080)};
    const Coverage coverage = Compute({triangle, Rectangle(1020, 1020, 1030, 1030)});
    ASSERT_EQ(coverage.size(), 1U);
    EXPECT_EQ(coverage[0].column, 10);
    EXPECT_EQ(coverage[0].row, 10);
}

TEST(MapCoverageGridTest, NoPolygonsGiveAnEmptyListAndNoCoverageAnywhere)
{
    // Starts with an entry to show that the call replaces the list instead of adding to it.
    Coverage coverage = {{1, 1, 50}};
    EXPECT_TRUE(MapCoverageGrid::ComputeCoverage(coverage, std::vector<Polygon>{}, kMapWidth, kMapHeight, kCell));
    EXPECT_TRUE(coverage.empty());
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 1, 1), 0);
    // A polygon without points adds nothing either.
    EXPECT_TRUE(Compute({Polygon{}}).empty());
}

TEST(MapCoverageGridTest, CellsOutsideTheMapGetNoEntry)
{
    // On a 1000 m square map, a polygon reaching 200 m past its right edge
    // and one lying wholly below it.
    const Coverage coverage =
        Compute({Rectangle(950, 0, 1199, 49), Rectangle(0, 1500, 99, 1599)}, 1000, 1000);
    // Metres 950 to 1199 are pixel columns 95 to 119, but the last cell is 9, which keeps columns
    // 95 to 99 by five rows.
    const Coverage expected = {{9, 0, 25}};
    EXPECT_EQ(coverage, expected);
}

TEST(MapCoverageGridTest, CellSizeWithoutATenthIsRefused)
{
    // The pixel size is the cell size divided by ten in whole numbers, so 1 and 9 would give
    // pixels of size 0.
    for (const std::int32_t cellSize : {0, 1, 9, -10, std::numeric_limits<std::int32_t>::min()}) {
        SCOPED_TRACE(cellSize);
        Coverage coverage = {{0, 0, 100}};
        EXPECT_FALSE(MapCoverageGrid::ComputeCoverage(coverage, std::vector<Polygon>{Rectangle(0, 0, 50, 50)},
                                                      kMapWidth, kMapHeight, cellSize));
        // A refusal empties the list too, so old entries cannot pass for a result.
        EXPECT_TRUE(coverage.empty());
    }
    Coverage coverage;
    // A negative width or height is refused even when there is nothing to rasterise.
    EXPECT_FALSE(MapCoverageGrid::ComputeCoverage(coverage, std::vector<Polygon>{}, -1, kMapHeight, kCell));
    EXPECT_FALSE(MapCoverageGrid::ComputeCoverage(coverage, std::vector<Polygon>{}, kMapWidth, -1, kCell));
}

TEST(MapCoverageGridTest, OtherCellSizesRasteriseAtATenthOfTheCell)
{
    struct Case
    {
        const char* name;
        std::int32_t cellSize;
        Polygon polygon;
        std::int32_t expected;
    };
    // The 10 m case covers 5 x 10 of 100 pixels, the 200 m case pixels 50 to 54 both ways, 25 of
    // 100. For 15 m, 15 / 10 rounds down to 1, so the 225 counted pixels have to be scaled by 100
    // / 225.
    const Case cases[] = {
        // 10 m cells, 1 m pixels: the smallest size that can be counted.
        {"10 m, half a cell", 10, Rectangle(50, 50, 54, 59), 50},
        // 200 m cells, 20 m pixels.
        {"200 m, a quarter", 200, Rectangle(1000, 1000, 1099, 1099), 25},
        // 15 m cells: 1 m pixels, 225 to a cell, scaled back to a percentage.
        {"15 m, full cell", 15, Rectangle(150, 150, 164, 164), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Coverage coverage = Compute({c.polygon}, 3000, 3000, c.cellSize);
        // The first point is the top left corner, which lies on a cell boundary in these cases:
        // 150 / 15 is column 10.
        const std::int32_t column = c.polygon[0].x / c.cellSize;
        const std::int32_t row = c.polygon[0].y / c.cellSize;
        EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, column, row), c.expected);
    }
}

TEST(MapCoverageGridTest, GetCoverageAnswersFromASortedList)
{
    const Coverage coverage = {{5, 0, 10}, {0, 1, 20}, {3, 1, 30}, {2, 4, 40}};
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 5, 0), 10);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 0, 1), 20);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 3, 1), 30);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 2, 4), 40);
    // Misses between, before and after the entries, and in an empty list, read as no coverage.
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 1, 1), 0);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 0, 0), 0);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(coverage, 9, 9), 0);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(Coverage{}, 0, 0), 0);
}

TEST(MapCoverageGridTest, StoredPercentagesOutsideTheRangeReadWithinIt)
{
    // The list is const: the limits apply to the answer, and the stored values stay as they are.
    const Coverage damaged = {{0, 0, -5}, {1, 0, 250}, {2, 0, std::numeric_limits<std::int32_t>::max()}};
    EXPECT_EQ(MapCoverageGrid::GetCoverage(damaged, 0, 0), 0);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(damaged, 1, 0), 100);
    EXPECT_EQ(MapCoverageGrid::GetCoverage(damaged, 2, 0), 100);
}

TEST(MapCoverageGridTest, FindCoverageEntrySearchesInAnyOrder)
{
    Coverage coverage = {{3, 1, 30}, {0, 0, 10}};
    GridIntPcnt* entry = MapCoverageGrid::FindCoverageEntry(coverage, 0, 0);
    ASSERT_NE(entry, nullptr);
    // The result points into the caller's vector, so it is good only until that vector
    // reallocates.
    EXPECT_EQ(entry, &coverage[1]);
    EXPECT_EQ(MapCoverageGrid::FindCoverageEntry(coverage, 1, 3), nullptr);
}

TEST(MapCoverageGridTest, LayerCountsItsAreasAndNothingElse)
{
    MapTestDatabase database;
    MapAreaLayer layer;
    const auto add = [&](MapVector* shape, const Polygon& points) {
        for (const Point& point : points)
            shape->AddPoint(point);
        database.AddObject(shape);
        layer.AddChild(shape);
    };
    add(new MapArea, Rectangle(0, 0, 100, 100));
    // A line's points are no area: it covers nothing.
    add(new MapLine, Rectangle(2000, 2000, 2500, 2500));
    add(new MapArea, Rectangle(8100, 1000, 8159, 1099));

    Coverage coverage;
    ASSERT_TRUE(MapCoverageGrid::ComputeCoverage(coverage, layer, kMapWidth, kMapHeight, kCell));
    // The line would have added cells in columns and rows 20 to 25 had it been counted.
    const Coverage expected = {{0, 0, 100}, {1, 0, 10}, {0, 1, 10}, {1, 1, 1}, {81, 10, 100}};
    EXPECT_EQ(coverage, expected);
    EXPECT_FALSE(MapCoverageGrid::ComputeCoverage(coverage, layer, kMapWidth, kMapHeight, 5));
    EXPECT_TRUE(coverage.empty());
}

} // namespace
