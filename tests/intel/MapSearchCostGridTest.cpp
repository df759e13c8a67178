#include "intel/MapSearchCostGrid.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using TraceCost = MapSearchCostGrid::TraceCost;
using TraceRecord = MapSearchCostGrid::TraceRecord;

constexpr std::int32_t kColumns = 12;
constexpr std::int32_t kRows = 9;
constexpr std::int32_t kCellSize = 100;

// Costs from a search start cell as a search leaves them: the cheapest
// over steps of 10 straight and 14 diagonal and a little more by the cell
// entered, round a wall that holds none. Cells dearer than `sure` read as
// uncertain, as a narrow search's unsettled cells do: a walk from a cell
// no dearer meets them round its cells but never needs them.
struct TraceGround
{
    TraceGround(std::int32_t startColumn, std::int32_t startRow, std::int32_t sure)
        : costs(static_cast<std::size_t>(kColumns * kRows), MapSearchCostGrid::kNoCost),
          uncertain(costs.size(), false)
    {
        const auto wall = [](std::int32_t column, std::int32_t row) { return column == 6 && row >= 1 && row <= 6; };
        costs[static_cast<std::size_t>(startRow * kColumns + startColumn)] = 0;
        for (bool changed = true; changed;) {
            changed = false;
            for (std::int32_t row = 0; row < kRows; ++row)
                for (std::int32_t column = 0; column < kColumns; ++column) {
                    const std::int32_t from = costs[static_cast<std::size_t>(row * kColumns + column)];
                    if (from < 0)
                        continue;
                    for (std::int32_t dy = -1; dy <= 1; ++dy)
                        for (std::int32_t dx = -1; dx <= 1; ++dx) {
                            const std::int32_t c = column + dx;
                            const std::int32_t r = row + dy;
                            if ((dx == 0 && dy == 0) || c < 0 || r < 0 || c >= kColumns || r >= kRows || wall(c, r))
                                continue;
                            const std::int32_t cost = from + (dx != 0 && dy != 0 ? 14 : 10) + (c * 7 + r * 3) % 5;
                            std::int32_t& held = costs[static_cast<std::size_t>(r * kColumns + c)];
                            if (held < 0 || cost < held) {
                                held = cost;
                                changed = true;
                            }
                        }
                }
        }
        for (std::size_t index = 0; index < costs.size(); ++index)
            uncertain[index] = costs[index] > sure;
    }

    std::int32_t CostAt(std::int32_t column, std::int32_t row) const
    {
        return costs[static_cast<std::size_t>(row * kColumns + column)];
    }

    std::function<TraceCost(std::int32_t)> Reader() const
    {
        return [this](std::int32_t index) {
            return TraceCost{costs[static_cast<std::size_t>(index)], uncertain[static_cast<std::size_t>(index)]};
        };
    }

    std::vector<std::int32_t> costs;
    std::vector<bool> uncertain;
};

struct Traced
{
    int result = 0;
    FPRouteOutput output;
};

void ExpectSameTrace(const Traced& a, const Traced& b)
{
    EXPECT_EQ(a.result, b.result);
    if (a.result < 0 || b.result < 0)
        return;
    EXPECT_EQ(std::vector<Point>(a.output.GetPoints().begin(), a.output.GetPoints().end()),
              std::vector<Point>(b.output.GetPoints().begin(), b.output.GetPoints().end()));
    EXPECT_EQ(a.output.GetMoveLength(), b.output.GetMoveLength());
    EXPECT_EQ(a.output.GetStepLength(), b.output.GetStepLength());
    EXPECT_EQ(a.output.GetResultCode(), b.output.GetResultCode());
}

// A kept trace walked again whole gives what the same walk step by step
// over what was read gives, and, where either can tell, what a fresh trace
// over the costs gives: legs from the same cells to other points in them,
// the other way round, over a map that clamps the walk into a smaller box,
// over no map, over a grid of another size or cell size, from another
// cell, and walks that start where they end or break off.
TEST(MapSearchCostGridTest, AKeptWalkTracesAsTheWalkStepByStep)
{
    TextTable going(std::vector<std::string>(kRows, std::string(kColumns, '5')));
    RouteMap whole(kColumns, kRows);
    RouteMap twin(kColumns, kRows);
    RouteMap narrow(8, kRows);
    // Start in cell (1, 4), ends traced from cell (10, 6); the wall in
    // column 6 lies between.
    const TraceGround ground(1, 4, INT32_MAX);
    const TraceGround unsure(1, 4, ground.CostAt(10, 6));
    // A goal cell with no cheaper neighbour: the walk breaks off.
    TraceGround dead(1, 4, INT32_MAX);
    for (const std::int32_t index : {5 * kColumns + 9, 5 * kColumns + 10, 5 * kColumns + 11, 6 * kColumns + 9,
                                     6 * kColumns + 11, 7 * kColumns + 9, 7 * kColumns + 10, 7 * kColumns + 11})
        dead.costs[static_cast<std::size_t>(index)] = 500;

    const auto leg = [&going](const Point& from, const Point& to, const Map* map) {
        FPRouteInput request = PlainRequest(going.Get(), from, to);
        request.SetMap(map);
        return request;
    };
    struct Case
    {
        const char* name;
        const TraceGround* ground;
        bool forward;
        // The leg the record is made on, and the leg traced again.
        FPRouteInput recorded;
        FPRouteInput again;
        std::int32_t width;
        std::int32_t height;
        std::int32_t cellSize;
        int expected;
    };
    const Point start = CellCentre(1, 4);
    const Point goal = CellCentre(10, 6);
    const Case cases[] = {
        {"the same leg", &ground, true, leg(start, goal, whole.map), leg(start, goal, whole.map), kColumns, kRows,
         kCellSize, 1},
        {"other points in the same two cells", &ground, true, leg(start, goal, whole.map),
         leg(Point(110, 420), Point(1099, 601), whole.map), kColumns, kRows, kCellSize, 1},
        {"traced from the start", &ground, false, leg(goal, start, whole.map),
         leg(Point(1010, 699), Point(199, 401), whole.map), kColumns, kRows, kCellSize, 1},
        {"uncertain cells round the walk", &unsure, true, leg(start, goal, whole.map),
         leg(Point(101, 499), goal, whole.map), kColumns, kRows, kCellSize, 1},
        {"a map that clamps the walk", &ground, true, leg(start, goal, whole.map), leg(start, goal, narrow.map),
         kColumns, kRows, kCellSize, -1},
        {"recorded in a narrow map, again in the whole", &ground, true, leg(start, Point(790, 650), narrow.map),
         leg(start, Point(790, 650), whole.map), kColumns, kRows, kCellSize, 1},
        {"another map of the same size", &ground, true, leg(start, goal, whole.map), leg(start, goal, twin.map),
         kColumns, kRows, kCellSize, 1},
        {"no map", &ground, true, leg(start, goal, whole.map), leg(start, goal, nullptr), kColumns, kRows,
         kCellSize, 1},
        {"a grid of another width", &ground, true, leg(start, goal, whole.map), leg(start, goal, whole.map),
         kColumns - 1, kRows, kCellSize, -1},
        {"a grid of another cell size", &ground, true, leg(start, goal, whole.map), leg(start, goal, whole.map),
         kColumns, kRows, kCellSize - 1, 1},
        {"a goal in another cell", &ground, true, leg(start, goal, whole.map),
         leg(start, CellCentre(10, 7), whole.map), kColumns, kRows, kCellSize, -1},
        {"start and goal in one cell", &ground, true, leg(start, Point(170, 430), whole.map),
         leg(Point(120, 480), Point(140, 410), whole.map), kColumns, kRows, kCellSize, 1},
        {"a walk that breaks off", &dead, true, leg(start, goal, whole.map), leg(start, goal, whole.map), kColumns,
         kRows, kCellSize, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecord record;
        FPRouteOutput first;
        const int recorded = MapSearchCostGrid::TraceRoute(c.recorded, first, c.forward, kColumns, kRows, kCellSize,
                                                           c.ground->Reader(), &record);
        ASSERT_GE(recorded, 0) << "a record is kept only of a walk that ran to its end";
        ASSERT_TRUE(record.walked);

        Traced kept;
        kept.result = MapSearchCostGrid::RetraceRoute(c.again, kept.output, c.forward, c.width, c.height, c.cellSize,
                                                      record);
        TraceRecord steps = record;
        steps.walked = false;
        steps.between.clear();
        Traced stepwise;
        stepwise.result = MapSearchCostGrid::RetraceRoute(c.again, stepwise.output, c.forward, c.width, c.height,
                                                          c.cellSize, steps);
        ExpectSameTrace(kept, stepwise);

        Traced fresh;
        fresh.result = MapSearchCostGrid::TraceRoute(c.again, fresh.output, c.forward, c.width, c.height, c.cellSize,
                                                     c.ground->Reader());
        if (kept.result >= 0)
            ExpectSameTrace(kept, fresh);
        EXPECT_EQ(kept.result, c.expected) << "1 a route, 0 none, -1 not told from the record";
    }
}
} // namespace
