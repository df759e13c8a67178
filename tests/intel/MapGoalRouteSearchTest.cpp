#include "intel/MapGoalRouteSearch.h"

#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "intel/RouteTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Everything a route search leaves in its output that a caller reads.
void ExpectSameGoalRoute(const FPRouteOutput& shared, const FPRouteOutput& alone)
{
    EXPECT_EQ(std::vector<Point>(shared.GetPoints().begin(), shared.GetPoints().end()),
              std::vector<Point>(alone.GetPoints().begin(), alone.GetPoints().end()));
    EXPECT_EQ(shared.GetResultCode(), alone.GetResultCode());
    EXPECT_EQ(shared.GetMoveLength(), alone.GetMoveLength());
    EXPECT_EQ(shared.GetStepLength(), alone.GetStepLength());
    EXPECT_EQ(shared.GetFirstLegEndIndex(), alone.GetFirstLegEndIndex());
    EXPECT_EQ(shared.GetLastLegStartIndex(), alone.GetLastLegStartIndex());
    EXPECT_EQ(std::vector<std::int16_t>(shared.GetCodePoints().begin(), shared.GetCodePoints().end()),
              std::vector<std::int16_t>(alone.GetCodePoints().begin(), alone.GetCodePoints().end()));
}

// A ground drawn from a fixed seed: the values run from `lowest` to
// `highest`, a share of the cells cannot be entered, and a wall may cut the
// ground in two with no way through.
struct GoalSearchGround
{
    GoalSearchGround(std::int32_t columns, std::int32_t rows, unsigned seed, int lowest, int highest,
                     int blockedPercent, bool walled)
        : map(columns, rows), table(1), width(columns), height(rows)
    {
        std::mt19937 draw(seed);
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(columns * rows));
        for (std::int32_t row = 0; row < rows; ++row)
            for (std::int32_t column = 0; column < columns; ++column) {
                const int roll = static_cast<int>(draw() % 100);
                const auto value = static_cast<std::uint8_t>(
                    lowest + static_cast<int>(draw() % static_cast<unsigned>(highest - lowest + 1)));
                const bool wall = walled && column == columns * 2 / 3;
                bytes[static_cast<std::size_t>(row * columns + column)] = roll < blockedPercent || wall ? 0 : value;
            }
        EXPECT_TRUE(table.SetData(bytes.data(), columns, rows, 100));
    }

    FPRouteInput Request(const Point& from, const Point& to) { return map.MakeRequest(from, to, &table); }

    RouteMap map;
    MapMovementTable table;
    std::int32_t width;
    std::int32_t height;
};

struct GoalSearchTally
{
    std::int64_t answered = 0;
    std::int64_t retraced = 0;
};

// Routes from every third cell and some points between cells to each goal,
// found over the goal's field and alone, twice over (the second time from
// the kept traces); the legs the field answered.
GoalSearchTally ExpectGoalRoutesMatchAlone(GoalSearchGround& ground, const std::vector<Point>& goals, unsigned seed)
{
    MapGoalRouteSearch search(ground.map.Table());
    std::mt19937 draw(seed);
    for (const Point& goal : goals) {
        std::vector<Point> starts;
        for (std::int32_t row = 0; row < ground.height; row += 3)
            for (std::int32_t column = 0; column < ground.width; column += 3)
                starts.push_back(CellCentre(column, row));
        for (int i = 0; i < 20; ++i)
            starts.emplace_back(static_cast<std::int32_t>(draw() % static_cast<unsigned>(ground.width * 100)),
                                static_cast<std::int32_t>(draw() % static_cast<unsigned>(ground.height * 100)));
        starts.push_back(goal);
        const std::size_t firstPass = starts.size();
        for (std::size_t i = 0; i < firstPass; ++i)
            starts.push_back(starts[i]);
        for (const Point& start : starts) {
            SCOPED_TRACE(testing::Message() << "from " << start.x << "," << start.y << " to " << goal.x << ","
                                            << goal.y);
            const FPRouteInput request = ground.Request(start, goal);
            FPRouteOutput shared;
            FPRouteOutput alone;
            const bool sharedFound = search.FindRoute(request, shared);
            const bool aloneFound =
                MapRouteFinder(ground.map.Table()).FindRoute(MapRouteFinder::kModeAStar, request, alone);
            EXPECT_EQ(sharedFound, aloneFound);
            ExpectSameGoalRoute(shared, alone);
        }
    }
    return {search.GetAnsweredLegCount(), search.GetRetracedLegCount()};
}

TEST(MapGoalRouteSearchTest, RoutesToOneGoalAreThoseOfTheSearchAlone)
{
    struct Case
    {
        const char* name;
        unsigned seed;
        int lowest;
        int highest;
        int blockedPercent;
        bool walled;
        // Whether the field answers legs: 1 some, 0 none, -1 either.
        int answered;
    };
    const Case cases[] = {
        {"mixed going", 7, 10, 100, 10, false, 1},
        {"mixed going, another draw", 11, 10, 100, 15, false, 1},
        // Even going has many equally cheap routes: the ties decide.
        {"even going", 3, 50, 50, 0, false, 1},
        {"two kinds of going", 5, 40, 50, 5, false, 1},
        // Open road, where the estimate is exact: the single search's open
        // list picks among equally good cells, and the trace follows it.
        {"open road", 9, 100, 100, 5, false, -1},
        {"open road and rough ground", 17, 90, 100, 5, false, -1},
        // Starts beyond the wall find no route, as alone.
        {"a wall with no way through", 13, 10, 100, 5, true, 1},
        // Steps cheaper than the estimate allows: every leg searched alone.
        {"fast roads", 7, 10, 250, 10, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoalSearchGround ground(36, 27, c.seed, c.lowest, c.highest, c.blockedPercent, c.walled);
        // Goals in the open, at a corner, on a border and off a cell's centre.
        const std::vector<Point> goals = {CellCentre(8, 9), CellCentre(0, 0), CellCentre(35, 13), Point(1234, 2222)};
        const GoalSearchTally tally = ExpectGoalRoutesMatchAlone(ground, goals, c.seed + 1);
        if (c.answered == 1) {
            EXPECT_GT(tally.answered, 0);
            EXPECT_GT(tally.retraced, 0);
        } else if (c.answered == 0) {
            EXPECT_EQ(tally.answered, 0);
        }
    }
}

TEST(MapGoalRouteSearchTest, AnotherTableToTheSameGoalIsNotAnsweredFromTheFirstTablesField)
{
    GoalSearchGround first(30, 20, 21, 10, 100, 10, false);
    // The same map with other going in a second table.
    MapMovementTable second(1);
    {
        std::mt19937 draw(99);
        std::vector<std::uint8_t> bytes(30 * 20);
        for (std::uint8_t& byte : bytes)
            byte = static_cast<std::uint8_t>(10 + draw() % 91);
        ASSERT_TRUE(second.SetData(bytes.data(), 30, 20, 100));
    }
    MapGoalRouteSearch search(first.map.Table());
    const Point goal = CellCentre(4, 4);
    for (const MapMovementTable* table : {static_cast<const MapMovementTable*>(&first.table),
                                          static_cast<const MapMovementTable*>(&second),
                                          static_cast<const MapMovementTable*>(&first.table)}) {
        for (std::int32_t column = 0; column < 30; column += 4) {
            const FPRouteInput request = first.map.MakeRequest(CellCentre(column, 17), goal, table);
            FPRouteOutput shared;
            FPRouteOutput alone;
            EXPECT_EQ(search.FindRoute(request, shared),
                      MapRouteFinder(first.map.Table()).FindRoute(MapRouteFinder::kModeAStar, request, alone));
            ExpectSameGoalRoute(shared, alone);
        }
    }
    EXPECT_EQ(search.GetFieldCount(), 3);
}

TEST(MapGoalRouteSearchTest, LegsTheFieldDoesNotFitAreSearchedAlone)
{
    GoalSearchGround ground(30, 20, 5, 10, 100, 10, false);
    std::vector<std::uint16_t> threat(30 * 20, 0);
    for (std::int32_t row = 5; row < 12; ++row)
        for (std::int32_t column = 10; column < 16; ++column)
            threat[static_cast<std::size_t>(row * 30 + column)] = 20;
    const Point goal = CellCentre(3, 10);

    struct Case
    {
        const char* name;
        FPRouteInput request;
    };
    FPRouteInput threatened = ground.Request(CellCentre(27, 8), goal);
    threatened.SetThreatGrid(threat).SetThreatGridWidth(30).SetThreatGridCellSize(100).SetOwnStrength(3);
    // Three legs, the first two ending elsewhere than the goal.
    FPRouteInput waypoints = ground.Request(CellCentre(27, 2), goal);
    waypoints.SetFirstWaypoint(CellCentre(20, 15)).SetSecondWaypoint(CellCentre(12, 3));
    const Case cases[] = {{"threat in the step costs", threatened}, {"legs to other cells", waypoints}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapGoalRouteSearch search(ground.map.Table());
        FPRouteOutput shared;
        FPRouteOutput alone;
        EXPECT_EQ(search.FindRoute(c.request, shared),
                  MapRouteFinder(ground.map.Table()).FindRoute(MapRouteFinder::kModeAStar, c.request, alone));
        ExpectSameGoalRoute(shared, alone);
        EXPECT_TRUE(alone.HasRoute());
    }
}
} // namespace
