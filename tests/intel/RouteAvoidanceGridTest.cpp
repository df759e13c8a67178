// A reused avoidance grid must read exactly as a new one: planners clear it
// and stamp other discs on every call, and a clear visits only the ground
// written since the last one.

#include "intel/RouteAvoidanceGrid.h"
#include "intel/RouteTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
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
} // namespace
