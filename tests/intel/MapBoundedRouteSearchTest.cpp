#include "intel/MapBoundedRouteSearch.h"

#include "intel/AStarSearch.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapRouteFinder.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/RouteAvoidanceGrid.h"
#include "intel/RouteTestSupport.h"
#include "intel/SearchOpenList.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Ground drawn from a seed: values from `lowest` to `highest` (all `highest` when
// uniform, so that many routes cost the same), some cells closed, a few
// patches of threat, and round the goal a disc the planners' avoidance
// makes heavy going (as an attack's objective under enemy fire is), with the
// start at its edge and open ground all round.
struct ThreatenedGround
{
    struct Shape
    {
        std::int32_t columns = 200;
        std::int32_t rows = 150;
        int lowest = 10;
        int highest = 100;
        bool uniform = false;
        int closedPercent = 10;
        std::int32_t radius = 10;
        // The avoidance's least percentage in the disc; up to 9 more.
        std::int32_t avoidance = 90;
    };

    ThreatenedGround(const Shape& shape, unsigned seed)
        : map(shape.columns, shape.rows), table(1), avoidance(shape.columns, shape.rows, 100), width(shape.columns)
    {
        std::mt19937 draw(seed);
        const auto cells = static_cast<std::size_t>(shape.columns * shape.rows);
        std::vector<std::uint8_t> bytes(cells);
        for (std::uint8_t& byte : bytes) {
            const bool closed = static_cast<int>(draw() % 100) < shape.closedPercent;
            const auto value =
                shape.uniform ? shape.highest
                              : static_cast<int>(shape.lowest +
                                                 draw() % static_cast<unsigned>(shape.highest - shape.lowest + 1));
            byte = closed ? 0 : static_cast<std::uint8_t>(value);
        }
        const auto within = [&](std::int32_t size) {
            return static_cast<std::int32_t>(shape.radius + 1 + draw() % static_cast<unsigned>(size - 2 * shape.radius - 2));
        };
        // One draw to a statement: the order of a call's arguments is the compiler's.
        const std::int32_t goalColumn = within(shape.columns);
        const std::int32_t goalRow = within(shape.rows);
        const Point goal(goalColumn, goalRow);
        threat.assign(cells, 0);
        control.assign(cells, 0);
        for (int patch = 0; patch < 6; ++patch) {
            const std::int32_t c0 = within(shape.columns);
            const std::int32_t r0 = within(shape.rows);
            const auto value = static_cast<std::uint16_t>(1 + draw() % 40);
            for (std::int32_t r = r0; r < std::min(shape.rows, r0 + 4); ++r)
                for (std::int32_t c = c0; c < std::min(shape.columns, c0 + 5); ++c)
                    threat[static_cast<std::size_t>(r * shape.columns + c)] = value;
        }
        for (std::int32_t row = goal.y - shape.radius; row <= goal.y + shape.radius; ++row)
            for (std::int32_t column = goal.x - shape.radius; column <= goal.x + shape.radius; ++column) {
                const std::int32_t dx = column - goal.x;
                const std::int32_t dy = row - goal.y;
                if (dx * dx + dy * dy <= shape.radius * shape.radius)
                    avoidance.SetValue(column, row, shape.avoidance + static_cast<std::int32_t>(draw() % 10));
            }
        // The start on the disc's edge, one of eight ways out from the goal.
        const int way = static_cast<int>(draw() % 8);
        const Point start(goal.x + kMapAStarNeighbourOffsets[way][0] * shape.radius,
                          goal.y + kMapAStarNeighbourOffsets[way][1] * shape.radius);
        for (const Point& end : {goal, start})
            bytes[static_cast<std::size_t>(end.y * shape.columns + end.x)] = static_cast<std::uint8_t>(shape.highest);
        from = CellCentre(start.x, start.y);
        to = CellCentre(goal.x, goal.y);
        EXPECT_TRUE(table.SetData(bytes.data(), shape.columns, shape.rows, 100));
    }

    FPRouteInput Request(const Point& start, const Point& end)
    {
        FPRouteInput request = map.MakeRequest(start, end, &table);
        request.SetThreatGrid(threat).SetThreatGridWidth(width).SetThreatGridCellSize(100);
        request.SetControlGrid(control).SetControlGridWidth(width).SetControlGridCellSize(100);
        request.SetAvoidanceGrid(&avoidance);
        return request;
    }
    FPRouteInput Request() { return Request(from, to); }

    RouteMap map;
    MapMovementTable table;
    RouteAvoidanceGrid avoidance;
    std::vector<std::uint16_t> threat;
    std::vector<std::uint8_t> control;
    std::int32_t width;
    Point from;
    Point to;
};

// The request's one leg, as the route finder searches it.
FPRouteInput OnlyLeg(const FPRouteInput& request)
{
    std::array<MapRouteFinder::Leg, 3> legs{};
    EXPECT_EQ(MapRouteFinder::GetLegs(request, legs), 1);
    return MapRouteFinder::MakeLegRequest(request, legs[0]);
}

// The plain search of a leg and its trace, as the route finder runs them.
struct PlainLeg
{
    bool routed = false;
    FPRouteOutput output;
    std::int64_t expanded = 0;
};

PlainLeg SearchPlain(MapTerrainTable& terrain, const FPRouteInput& leg)
{
    MapSearchCostGrid grid;
    MapAStarSearchParams params(terrain, leg, grid);
    params.SwapEndsByThreat();
    SearchOpenList<MapAStarSearchState> open;
    AStarSearch<MapAStarSearchParams> search(params, open);
    PlainLeg plain;
    const bool found = search.Run();
    plain.expanded = search.GetExpandedCount();
    plain.routed = found && (grid.BuildRoute(leg, plain.output, params.IsForward()) || plain.output.HasRoute());
    return plain;
}

struct BoundedLeg
{
    MapBoundedRouteSearch::Answer answer = MapBoundedRouteSearch::Answer::kUnknown;
    FPRouteOutput output;
    std::int64_t expanded = 0;
};

BoundedLeg SearchBounded(MapTerrainTable& terrain, const FPRouteInput& leg)
{
    MapSearchCostGrid grid;
    MapAStarSearchParams params(terrain, leg, grid);
    params.SwapEndsByThreat();
    MapBoundedRouteSearch search;
    BoundedLeg bounded;
    bounded.answer = search.Search(params, leg, bounded.output, grid, std::int64_t{1} << 22);
    bounded.expanded = search.GetExpandedCount();
    return bounded;
}

// Whenever the bounded search answers, its answer is the plain one.
void ExpectSameAnswer(const BoundedLeg& bounded, const PlainLeg& plain)
{
    ASSERT_NE(bounded.answer, MapBoundedRouteSearch::Answer::kUnknown);
    EXPECT_EQ(bounded.answer == MapBoundedRouteSearch::Answer::kRouted, plain.routed);
    if (plain.routed)
        ExpectSameRoute(bounded.output, plain.output);
}

TEST(MapBoundedRouteSearchTest, AnswersAsThePlainSearchOnThreatenedGroundTakingFarFewerCells)
{
    struct Case
    {
        const char* name;
        ThreatenedGround::Shape shape;
        // Of the seeds, how many it answers at least: it leaves a leg to the
        // plain search where a route of equal cost could be traced.
        int leastAnswered;
    };
    constexpr unsigned kSeeds = 10;
    const Case cases[] = {
        {"mixed going", {}, 8},
        {"poor going", {.highest = 60}, 8},
        {"open ground everywhere, many equal routes", {.uniform = true, .closedPercent = 0}, 7},
        {"open ground with closed cells", {.uniform = true, .closedPercent = 15}, 7},
        {"a wide disc of lighter going", {.radius = 25, .avoidance = 60}, 8},
        {"a small disc of the heaviest going", {.radius = 4, .avoidance = 90}, 8},
    };
    for (const Case& c : cases) {
        int answered = 0;
        for (unsigned seed = 1; seed <= kSeeds; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            ThreatenedGround ground(c.shape, seed);
            const FPRouteInput leg = OnlyLeg(ground.Request());
            const PlainLeg plain = SearchPlain(ground.map.Table(), leg);
            const BoundedLeg bounded = SearchBounded(ground.map.Table(), leg);
            if (bounded.answer == MapBoundedRouteSearch::Answer::kUnknown)
                continue;
            ++answered;
            ExpectSameAnswer(bounded, plain);
            if (plain.expanded > 40000) {
                EXPECT_LT(bounded.expanded * 4, plain.expanded);
            }
        }
        EXPECT_GE(answered, c.leastAnswered) << c.name;
    }
}

TEST(MapBoundedRouteSearchTest, ALegThatCannotBeFinishedFailsAsThePlainSearchFails)
{
    for (const bool wallAroundGoal : {true, false}) {
        SCOPED_TRACE(wallAroundGoal ? "goal walled in" : "start walled in");
        ThreatenedGround ground({.closedPercent = 0}, 7);
        // A ring of closed cells two cells out from one end.
        const Point walled = wallAroundGoal ? ground.to : ground.from;
        const std::int32_t column = walled.x / 100;
        const std::int32_t row = walled.y / 100;
        std::vector<std::uint8_t> bytes(ground.table.GetCells(),
                                        ground.table.GetCells() + ground.table.GetWidth() * ground.table.GetHeight());
        for (std::int32_t r = row - 2; r <= row + 2; ++r)
            for (std::int32_t c = column - 2; c <= column + 2; ++c)
                if (std::abs(r - row) == 2 || std::abs(c - column) == 2)
                    bytes[static_cast<std::size_t>(r * ground.table.GetWidth() + c)] = 0;
        // The other end outside the ring, towards the middle of the map.
        const std::int32_t away = column < ground.table.GetWidth() / 2 ? 5 : -5;
        const Point other(walled.x + 100 * away, walled.y);
        bytes[static_cast<std::size_t>(row * ground.table.GetWidth() + column + away)] = 100;
        ASSERT_TRUE(ground.table.SetData(bytes.data(), ground.table.GetWidth(), ground.table.GetHeight(), 100));
        const FPRouteInput leg =
            OnlyLeg(wallAroundGoal ? ground.Request(other, walled) : ground.Request(walled, other));
        const PlainLeg plain = SearchPlain(ground.map.Table(), leg);
        ASSERT_FALSE(plain.routed);
        ExpectSameAnswer(SearchBounded(ground.map.Table(), leg), plain);
    }
}

TEST(MapBoundedRouteSearchTest, LeavesToThePlainSearchTheLegsWhoseEstimateCanOvershoot)
{
    struct Case
    {
        const char* name;
        bool covered = false;
        bool raisedAvoidance = false;
        std::uint8_t farCell = 100;
    };
    const Case cases[] = {
        {"a covered route (cover raises values)", true},
        {"an avoidance that raises a value", false, true},
        {"one cell of the map above 100", false, false, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThreatenedGround ground({}, 3);
        std::vector<std::uint8_t> bytes(ground.table.GetCells(),
                                        ground.table.GetCells() + ground.table.GetWidth() * ground.table.GetHeight());
        bytes.back() = c.farCell;
        ASSERT_TRUE(ground.table.SetData(bytes.data(), ground.table.GetWidth(), ground.table.GetHeight(), 100));
        RouteAvoidanceGrid avoidance(ground.table.GetWidth(), ground.table.GetHeight(), 100);
        avoidance.SetValue(0, 0, c.raisedAvoidance ? -20 : 20);
        FPRouteInput request = ground.Request();
        request.SetAvoidanceGrid(&avoidance);
        if (c.covered)
            request.SetRouteType(1).SetCoverKind(1);
        EXPECT_EQ(SearchBounded(ground.map.Table(), OnlyLeg(request)).answer, MapBoundedRouteSearch::Answer::kUnknown);
    }
}

// Good going all round a disc of the heaviest: the plain search runs far
// past the finder's first limit.
constexpr ThreatenedGround::Shape kPastTheFirstLimit{
    .columns = 400, .rows = 300, .lowest = 90, .closedPercent = 5, .radius = 20};

// One request through the route finder twice: as a caller that reads only
// the route asks it (the bounded search allowed), and with a copy of the
// search's grid (the plain search always).
struct FinderTwice
{
    bool found = false;
    FPRouteOutput route;
    std::int64_t expanded = 0;
    bool plainFound = false;
    FPRouteOutput plain;
    std::int64_t plainExpanded = 0;
    MapSearchCostGrid copy;
};

void SearchThroughFinder(MapTerrainTable& terrain, const FPRouteInput& request, FinderTwice& out)
{
    MapRouteFinder finder(terrain);
    out.found = finder.FindAStarRoute(request, out.route, nullptr);
    out.expanded = finder.GetLastExpandedCount();
    out.plainFound = finder.FindAStarRoute(request, out.plain, &out.copy);
    out.plainExpanded = finder.GetLastExpandedCount();
}

TEST(MapBoundedRouteSearchTest, TheRouteFinderTakesTheBoundedSearchOnlyWhereItReadsNoGrid)
{
    ThreatenedGround ground(kPastTheFirstLimit, 11);
    FinderTwice twice;
    SearchThroughFinder(ground.map.Table(), ground.Request(), twice);
    ASSERT_TRUE(twice.plainFound);
    EXPECT_EQ(twice.found, twice.plainFound);
    ExpectSameRoute(twice.route, twice.plain);
    EXPECT_GT(twice.plainExpanded, std::int64_t{1} << 16);
    // The first, limited plain search and the bounded one together.
    EXPECT_LT(twice.expanded * 2, twice.plainExpanded);
    // The grid handed back is the plain search's, with all it took.
    std::int64_t costed = 0;
    for (std::int32_t row = 0; row < twice.copy.GetHeight(); ++row)
        for (std::int32_t column = 0; column < twice.copy.GetWidth(); ++column)
            costed += twice.copy.IsVisited(column, row) ? 1 : 0;
    EXPECT_GT(costed, std::int64_t{1} << 16);
}

TEST(MapBoundedRouteSearchTest, ACoveredLegPastTheFirstLimitIsSearchedOnceWhole)
{
    // The same ground on a covered route: the bounded search cannot answer
    // it, so a first, limited plain search would be thrown away and run again.
    ThreatenedGround ground(kPastTheFirstLimit, 11);
    FPRouteInput request = ground.Request();
    request.SetRouteType(1).SetCoverKind(1);
    FinderTwice twice;
    SearchThroughFinder(ground.map.Table(), request, twice);
    ASSERT_TRUE(twice.plainFound);
    EXPECT_EQ(twice.found, twice.plainFound);
    ExpectSameRoute(twice.route, twice.plain);
    EXPECT_GT(twice.plainExpanded, std::int64_t{1} << 16);
    EXPECT_EQ(twice.expanded, twice.plainExpanded);
}
} // namespace
