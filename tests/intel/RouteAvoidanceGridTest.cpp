// A reused avoidance grid must read exactly as a new one: planners clear it
// and stamp other discs on every call, and a clear visits only the ground
// written since the last one.

#include "intel/RouteAvoidanceGrid.h"
#include "intel/RouteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kAvoidColumns = 30;
constexpr std::int32_t kAvoidRows = 20;
constexpr std::int32_t kAvoidCell = 100;

void ExpectSameAvoidance(const RouteAvoidanceGrid& reused, const RouteAvoidanceGrid& fresh)
{
    ASSERT_EQ(reused.GetWidth(), fresh.GetWidth());
    ASSERT_EQ(reused.GetHeight(), fresh.GetHeight());
    for (std::int32_t row = 0; row < fresh.GetHeight(); ++row)
        for (std::int32_t column = 0; column < fresh.GetWidth(); ++column)
            ASSERT_EQ(reused.GetValue(column, row), fresh.GetValue(column, row)) << column << "," << row;
}

struct AvoidanceStamp
{
    std::vector<Point> points;
    std::int32_t radius = 0;
    std::int32_t strength = 90;
};

TEST(RouteAvoidanceGridTest, AClearedAndRestampedGridReadsAsANewOne)
{
    const struct
    {
        const char* name;
        std::vector<AvoidanceStamp> before;
        // A single cell set by hand before the clear; none when negative.
        Point setCell;
        AvoidanceStamp after;
    } cases[] = {
        {"a disc moves across the grid", {{{CellCentre(4, 4)}, 500}}, {-1, -1}, {{CellCentre(24, 14)}, 500}},
        {"a wide disc gives way to a narrow one", {{{CellCentre(15, 10)}, 1500}}, {-1, -1}, {{CellCentre(15, 10)}, 300}},
        {"discs cut off by every border",
         {{{CellCentre(0, 0)}, 700}, {{CellCentre(29, 19)}, 700}, {{CellCentre(0, 19), CellCentre(29, 0)}, 400}},
         {-1, -1},
         {{CellCentre(10, 10)}, 200}},
        {"a disc centred off the grid still reaches in", {{{{3500, 1000}}, 800}}, {-1, -1}, {{CellCentre(2, 2)}, 200}},
        {"a cell set by hand far from any disc", {{{CellCentre(3, 3)}, 200}}, {27, 17}, {{CellCentre(10, 5)}, 300}},
        {"several calls stamped before one clear",
         {{{CellCentre(5, 5)}, 300}, {{CellCentre(20, 15), CellCentre(25, 3)}, 600, 40}},
         {-1, -1},
         {{CellCentre(12, 12), CellCentre(13, 12)}, 400}},
        {"nothing stamped before", {}, {-1, -1}, {{CellCentre(6, 7)}, 500}},
        {"nothing stamped after", {{{CellCentre(6, 7)}, 500}}, {-1, -1}, {{}, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteAvoidanceGrid reused(kAvoidColumns, kAvoidRows, kAvoidCell);
        for (const AvoidanceStamp& stamp : c.before)
            reused.AddRoute(stamp.points, stamp.radius, stamp.strength);
        if (c.setCell.x >= 0)
            reused.SetValue(c.setCell.x, c.setCell.y, 100);
        reused.Clear();
        reused.AddRoute(c.after.points, c.after.radius, c.after.strength);

        RouteAvoidanceGrid fresh(kAvoidColumns, kAvoidRows, kAvoidCell);
        fresh.AddRoute(c.after.points, c.after.radius, c.after.strength);
        ExpectSameAvoidance(reused, fresh);

        // A second clear leaves nothing either, the first having reset the
        // window it clears.
        reused.Clear();
        ExpectSameAvoidance(reused, RouteAvoidanceGrid(kAvoidColumns, kAvoidRows, kAvoidCell));
    }
}

// The attack planner stamps each candidate's assault on top of the discs
// already there instead of stamping everything again.
TEST(RouteAvoidanceGridTest, StampingInStepsGivesWhatStampingAllAtOnceGives)
{
    const std::vector<Point> first = {CellCentre(8, 8), CellCentre(9, 8), CellCentre(10, 9)};
    const std::vector<Point> second = {CellCentre(11, 9), CellCentre(12, 10), CellCentre(20, 4)};
    RouteAvoidanceGrid steps(kAvoidColumns, kAvoidRows, kAvoidCell);
    steps.AddRoute(second, 600, 90);
    steps.AddRoute(first, 600, 90);
    std::vector<Point> all = first;
    all.insert(all.end(), second.begin(), second.end());
    RouteAvoidanceGrid whole(kAvoidColumns, kAvoidRows, kAvoidCell);
    whole.AddRoute(all, 600, 90);
    ExpectSameAvoidance(steps, whole);
    EXPECT_EQ(steps.GetValue(9, 8), 90);
    EXPECT_GT(steps.GetValue(10, 8), steps.GetValue(14, 8));
}
// Each cell takes the largest share any disc gives it: the strength times
// (radius - distance) / radius in cells, the distance octagonal (the longer
// side plus half the shorter, rounded down), nothing at the radius or beyond;
// a cell already higher keeps its value. Worked out here cell by cell
// against every point.
TEST(RouteAvoidanceGridTest, EveryCellTakesTheLargestShareOfAnyDisc)
{
    const struct
    {
        const char* name;
        std::vector<Point> points;
        std::int32_t radius;
        std::int32_t strength;
    } cases[] = {
        {"one disc inside", {CellCentre(12, 9)}, 800, 90},
        {"a radius rounded to the nearest cell", {CellCentre(12, 9)}, 849, 90},
        {"overlapping discs along a route", {CellCentre(5, 5), CellCentre(6, 5), CellCentre(7, 6), CellCentre(9, 9)},
         600, 90},
        {"the same cell twice, then another", {{1210, 930}, {1290, 960}, CellCentre(20, 3)}, 500, 37},
        {"discs cut off by the borders", {CellCentre(0, 0), CellCentre(29, 19), {-250, 1000}}, 700, 100},
        {"a disc far wider than the grid from well off it", {{-12000, 500}}, 15000, 90},
        {"a radius below one cell stamps nothing", {CellCentre(3, 3)}, 40, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RouteAvoidanceGrid grid(kAvoidColumns, kAvoidRows, kAvoidCell);
        // A cell set beforehand keeps a value above any share.
        grid.SetValue(13, 9, 95);
        grid.AddRoute(c.points, c.radius, c.strength);
        const std::int32_t cells = (c.radius + kAvoidCell / 2) / kAvoidCell;
        for (std::int32_t row = 0; row < kAvoidRows; ++row)
            for (std::int32_t column = 0; column < kAvoidColumns; ++column) {
                std::int32_t expected = column == 13 && row == 9 ? 95 : 0;
                for (const Point& point : c.points) {
                    const std::int32_t dx = std::abs(column - point.x / kAvoidCell);
                    const std::int32_t dy = std::abs(row - point.y / kAvoidCell);
                    const std::int32_t d = std::max(dx, dy) + std::min(dx, dy) / 2;
                    if (d < cells)
                        expected = std::max(expected, static_cast<std::int32_t>(std::int64_t{c.strength} *
                                                                                 (cells - d) / cells));
                }
                ASSERT_EQ(grid.GetValue(column, row), expected) << column << "," << row;
            }
    }
}
// A reader keeping figures worked out from the values learns from the boxes
// where they may have changed: each call that changed a cell adds the box of
// exactly the cells it changed, found here by comparing the whole grid
// before and after; a call that changed nothing adds none.
TEST(RouteAvoidanceGridTest, EachChangeAddsTheBoxOfTheCellsItChanged)
{
    RouteAvoidanceGrid grid(kAvoidColumns, kAvoidRows, kAvoidCell);
    EXPECT_TRUE(grid.GetChangedBoxes().empty());
    const auto valuesOf = [&grid] {
        std::vector<std::int32_t> values;
        for (std::int32_t row = 0; row < kAvoidRows; ++row)
            for (std::int32_t column = 0; column < kAvoidColumns; ++column)
                values.push_back(grid.GetValue(column, row));
        return values;
    };
    const struct
    {
        const char* name;
        std::vector<Point> points;
        std::int32_t radius;
        std::int32_t strength;
        // A cell set by hand instead, when points is empty.
        Point setCell;
        std::int32_t setValue;
    } steps[] = {
        {"a first disc", {CellCentre(10, 10)}, 400, 90, {}, 0},
        {"a weaker disc over it changes nothing", {CellCentre(10, 10)}, 200, 30, {}, 0},
        {"a wider disc raises only its rim and the cells where it is stronger",
         {CellCentre(11, 10)},
         700,
         60,
         {},
         0},
        {"a route of discs cut off by the top border", {CellCentre(25, 0), CellCentre(28, 1)}, 500, 100, {}, 0},
        {"a route running up the grid, its last disc above its first",
         {CellCentre(3, 16), CellCentre(5, 4)},
         300,
         70,
         {},
         0},
        {"a cell set to what it holds changes nothing", {}, 0, 0, {0, 19}, 0},
        {"a cell lowered by hand", {}, 0, 0, {10, 10}, 5},
    };
    std::uint64_t generation = grid.GetGeneration();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::vector<std::int32_t> before = valuesOf();
        const std::size_t boxes = grid.GetChangedBoxes().size();
        if (step.points.empty())
            grid.SetValue(step.setCell.x, step.setCell.y, step.setValue);
        else
            grid.AddRoute(step.points, step.radius, step.strength);
        const std::vector<std::int32_t> after = valuesOf();
        RouteAvoidanceGrid::ChangedBox expected{kAvoidColumns, kAvoidRows, -1, -1};
        for (std::int32_t row = 0; row < kAvoidRows; ++row)
            for (std::int32_t column = 0; column < kAvoidColumns; ++column) {
                const auto index = static_cast<std::size_t>(row * kAvoidColumns + column);
                if (before[index] == after[index])
                    continue;
                expected.firstColumn = std::min(expected.firstColumn, column);
                expected.firstRow = std::min(expected.firstRow, row);
                expected.lastColumn = std::max(expected.lastColumn, column);
                expected.lastRow = std::max(expected.lastRow, row);
            }
        EXPECT_EQ(grid.GetGeneration(), generation);
        if (expected.lastRow < 0) {
            EXPECT_EQ(grid.GetChangedBoxes().size(), boxes);
            continue;
        }
        ASSERT_EQ(grid.GetChangedBoxes().size(), boxes + 1);
        const RouteAvoidanceGrid::ChangedBox& added = grid.GetChangedBoxes().back();
        EXPECT_EQ(added.firstColumn, expected.firstColumn);
        EXPECT_EQ(added.firstRow, expected.firstRow);
        EXPECT_EQ(added.lastColumn, expected.lastColumn);
        EXPECT_EQ(added.lastRow, expected.lastRow);
    }
    // A clear begins a new generation, one no other grid has either.
    grid.Clear();
    EXPECT_NE(grid.GetGeneration(), generation);
    EXPECT_TRUE(grid.GetChangedBoxes().empty());
    const RouteAvoidanceGrid another(kAvoidColumns, kAvoidRows, kAvoidCell);
    EXPECT_NE(another.GetGeneration(), grid.GetGeneration());
    EXPECT_NE(another.GetGeneration(), generation);
}

TEST(RouteAvoidanceGridTest, ANegativePercentageIsARaisedCellUntilTheGridIsCleared)
{
    RouteAvoidanceGrid grid(kAvoidColumns, kAvoidRows, kAvoidCell);
    EXPECT_FALSE(grid.HasRaisedCell());
    grid.AddRoute({Point(500, 500)}, 600, 90);
    grid.SetValue(3, 3, 0);
    EXPECT_FALSE(grid.HasRaisedCell());
    // Outside the grid nothing is written.
    grid.SetValue(-1, 3, -10);
    EXPECT_FALSE(grid.HasRaisedCell());
    grid.SetValue(4, 4, -10);
    EXPECT_TRUE(grid.HasRaisedCell());
    // Written over, the cell is still counted: only a clear forgets.
    grid.SetValue(4, 4, 10);
    EXPECT_TRUE(grid.HasRaisedCell());
    grid.Clear();
    EXPECT_FALSE(grid.HasRaisedCell());
}

} // namespace
