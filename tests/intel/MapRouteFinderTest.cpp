/*
 * Tests the route finder from whole routes down to the parts it is built from. On a river map
 * built afresh for each test, routes are checked by the cells they take, the row in which they
 * cross and the result code; later tests pin step costs, the cost grid and its trace back, the
 * open list and the avoidance grid one at a time. A step costs 10000 divided by the value of the
 * cell entered, half as much again on a diagonal, and many expected routes follow from those sums.
 * Several tests get one result in two ways and compare them.
 */
#include "intel/MapRouteFinder.h"

#include "intel/AStarSearch.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapAStarSearchParams.h"
#include "intel/MapSearchCostGrid.h"
#include "intel/RouteAvoidanceGrid.h"
#include "intel/RouteTestSupport.h"
#include "intel/SearchOpenList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Point = FPPoint<std::int32_t>;

std::vector<Point> PointsOf(const FPRouteOutput& route)
{
    return std::vector<Point>(route.GetPoints().begin(), route.GetPoints().end());
}

template <class Iterator>
std::vector<Point> PointsOf(Iterator begin, Iterator end)
{
    return std::vector<Point>(begin, end);
}

constexpr std::int32_t kFinderWoods = RiverFixture::kWoods;

// Builds the map anew for each test, so a test may change its effects and cells without touching
// the next. Variant 0 of the foot table lets routes use the bridge; variant 1 closes the bridge
// and leaves the ford open, as FixtureValues checks.
class RiverMap : public ::testing::Test
{
protected:
    static constexpr std::int32_t kRiverColumn = RiverFixture::kRiverColumn;
    static constexpr std::int32_t kBridgeRow = RiverFixture::kBridgeRow;
    static constexpr std::int32_t kFordRow = RiverFixture::kFordRow;

    void SetUp() override
    {
        terrain = RiverFixture::Build();
        foot = Terrain().GetMovementTable(RouteMap::kFoot, 0);
        footWithoutCrossings = Terrain().GetMovementTable(RouteMap::kFoot, 1);
    }

    MapTerrainTable& Terrain() { return terrain->Table(); }

    // Searches with a new finder each time and returns the route even when the search fails, so a
    // caller still has to check it. Without a table, the foot table with the bridge open is used.
    FPRouteOutput Find(int mode, const Point& from, const Point& to, const MapMovementTable* table = nullptr)
    {
        FPRouteInput request = terrain->MakeRequest(from, to, table != nullptr ? table : foot.Get());
        FPRouteOutput route;
        MapRouteFinder finder(Terrain());
        EXPECT_TRUE(finder.FindRoute(mode, request, route));
        return route;
    }

    // Every step one cell at most; start and end exact.
    static void ExpectConnected(const FPRouteOutput& route, const Point& from, const Point& to)
    {
        // front() and back() need a point, so an empty route stops the check here. The assertion
        // leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(route.HasRoute());
        EXPECT_EQ(route.GetPoints().front(), from);
        EXPECT_EQ(route.GetPoints().back(), to);
        for (std::size_t i = 1; i < route.GetPoints().size(); ++i) {
            const Point& a = route.GetPoints()[i - 1];
            const Point& b = route.GetPoints()[i];
            // Dividing by 100 turns a position into its cell. A difference of 0 is allowed, since
            // two points may share a cell, and 1 in both directions is a diagonal step.
            EXPECT_LE(std::abs(a.x / 100 - b.x / 100), 1) << i;
            EXPECT_LE(std::abs(a.y / 100 - b.y / 100), 1) << i;
        }
    }

    // Lists the river rows in the order the route enters them. Points that follow one another in
    // the same row count once, so a crossing by a single cell gives one row, while a route running
    // along the river would show several.
    static std::vector<std::int32_t> RiverRowsCrossed(const FPRouteOutput& route)
    {
        std::vector<std::int32_t> rows;
        for (const Point& point : route.GetPoints())
            if (point.x / 100 == kRiverColumn && (rows.empty() || rows.back() != point.y / 100))
                rows.push_back(point.y / 100);
        return rows;
    }

    std::unique_ptr<RouteMap> terrain;
    CPtr<const MapMovementTable> foot;
    CPtr<const MapMovementTable> footWithoutCrossings;
};

TEST_F(RiverMap, FixtureValues)
{
    // The sums in the tests below rest on these values: 10000 / 75 gives 133 for the bridge, 10000
    // / 25 gives 400 for the ford, woods at 50 cost 200 and the town at 80 costs 125. A value of 0
    // cannot be entered.
    EXPECT_EQ(foot->GetValue(kRiverColumn, 0), 0);
    EXPECT_EQ(foot->GetValue(kRiverColumn, kBridgeRow), 75);
    EXPECT_EQ(foot->GetValue(kRiverColumn, kFordRow), 25);
    EXPECT_EQ(foot->GetValue(4, 5), 50);
    EXPECT_EQ(foot->GetValue(15, 2), 80);
    EXPECT_EQ(foot->GetValue(0, 0), 100);
    EXPECT_EQ(footWithoutCrossings->GetValue(kRiverColumn, kBridgeRow), 0);
    EXPECT_EQ(footWithoutCrossings->GetValue(kRiverColumn, kFordRow), 25);
}

TEST_F(RiverMap, RoutesCrossByTheBridgeOrTheFordAsTheCostsSay)
{
    struct Case
    {
        const char* name;
        Point from, to;
        bool withBridge;
        std::int32_t crossingRow;
    };
    // In the third case the way over the bridge comes to about 1050 and the way over the ford to
    // about 1150: the extra row out and back costs less than the ford's slow step.
    const Case cases[] = {
        {"near the bridge", CellCentre(2, 2), CellCentre(17, 0), true, kBridgeRow},
        {"near the ford", CellCentre(2, 9), CellCentre(17, 10), true, kFordRow},
        // From row 6 the ford is 3 rows off and the bridge 4, but the ford
        // costs 400 a step against the bridge's 133.
        {"between, the dearer ford is nearer", CellCentre(8, 6), CellCentre(12, 6), true, kBridgeRow},
        {"without crossings only the ford is left", CellCentre(2, 2), CellCentre(17, 0), false, kFordRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FPRouteOutput route = Find(0, c.from, c.to, c.withBridge ? foot.Get() : footWithoutCrossings.Get());
        ExpectConnected(route, c.from, c.to);
        EXPECT_EQ(RiverRowsCrossed(route), std::vector<std::int32_t>{c.crossingRow});
        EXPECT_EQ(route.GetResultCode(), 0);
        if (c.crossingRow == kBridgeRow && c.withBridge) {
            // The bridge is the first bridge or ferry on the route.
            const Point& crossing = route.GetPoints()[static_cast<std::size_t>(route.GetFirstCrossingIndex())];
            EXPECT_EQ(crossing.x / 100, kRiverColumn);
        } else {
            // The ford counts as slow ground, not as a crossing, and leaves the index unset.
            EXPECT_EQ(route.GetFirstCrossingIndex(), FPRouteOutput::kNoIndex);
        }
    }
}

TEST_F(RiverMap, EachThreadCountsTheTimeOfItsOwnSearches)
{
    // Earlier tests may have searched on this thread, so the time is compared with where it stood
    // and not with zero.
    const std::chrono::nanoseconds before = MapRouteFinder::GetThreadSearchTime();
    std::chrono::nanoseconds other{};
    std::thread searcher([&] {
        Find(0, CellCentre(2, 2), CellCentre(17, 0));
        other = MapRouteFinder::GetThreadSearchTime();
    });
    searcher.join();
    EXPECT_GT(other.count(), 0);
    EXPECT_EQ(MapRouteFinder::GetThreadSearchTime(), before) << "another thread's search";
    Find(0, CellCentre(2, 2), CellCentre(17, 0));
    EXPECT_GT(MapRouteFinder::GetThreadSearchTime(), before);
}

TEST_F(RiverMap, RoutesGoRoundWoodsButThroughTheTownAsTheCostsSay)
{
    // Through the woods: 3 cells at 200; round them: 800 against 900.
    const FPRouteOutput round = Find(0, CellCentre(1, 5), CellCentre(7, 5));
    // Straight on is 3 x 200 + 3 x 100 = 900; the way round is four diagonals at 150 and two
    // straight steps at 100, so 800.
    ExpectConnected(round, CellCentre(1, 5), CellCentre(7, 5));
    for (const Point& point : round.GetPoints())
        EXPECT_EQ(foot->GetValueAt(point), 100) << point.x << "," << point.y;
    // Through the town: 3 cells at 125; round it would cost 700 against 475.
    const FPRouteOutput through = Find(0, CellCentre(13, 2), CellCentre(17, 2));
    // Three town cells at 125 and the goal at 100 make the 475; the start cell is not paid for.
    EXPECT_EQ(CellsOf(PointsOf(through)),
              (std::vector<std::string>{"13,2", "14,2", "15,2", "16,2", "17,2"}));
    // Deep inside the woods there is no way round.
    const FPRouteOutput inside = Find(0, CellCentre(3, 5), CellCentre(5, 6));
    EXPECT_EQ(foot->GetValueAt(inside.GetPoints()[1]), 50);
}

TEST_F(RiverMap, CrossingPointsListTheirApproachesWhenTheRouteMayCrossThem)
{
    constexpr std::int32_t kCrossingPoint = 50;
    terrain->SetEffect(kCrossingPoint, 0.5, 0.5);
    terrain->Put(kRiverColumn, 6, kCrossingPoint);
    // SetUp has already had tables made from the map as it was; they are dropped so that the next
    // one takes in the new cell.
    Terrain().DiscardMovementTables();
    const CPtr<const MapMovementTable> crossing = Terrain().GetMovementTable(RouteMap::kFoot, 2);
    ASSERT_EQ(crossing->GetValue(kRiverColumn, 6), 1);

    FPRouteInput request = terrain->MakeRequest(CellCentre(9, 6), CellCentre(11, 6), crossing.Get());
    request.SetTableVariant(2);
    FPRouteOutput route;
    route.GetPoints().assign({CellCentre(9, 6), CellCentre(10, 6), CellCentre(11, 6)});
    // Evaluate works on the points given above, with no search. The move length takes in each of
    // the three points, the start too, which is why it has three terms; a search's cost grid has 0
    // at the start instead.
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(std::vector<Point>(route.GetCrossingApproaches().begin(), route.GetCrossingApproaches().end()),
              std::vector<Point>{CellCentre(9, 6)});
    // Value 1 at the crossing point: a step there costs a hundred times open ground.
    EXPECT_EQ(route.GetMoveLength(), 100 + 10000 + 100);
    // A crossing point is listed by its approach, the last point before it, and does not count as
    // a bridge or ferry.
    EXPECT_EQ(route.GetFirstCrossingIndex(), FPRouteOutput::kNoIndex);
}

TEST_F(RiverMap, DirectModeTakesTheStraightLineOnOpenGround)
{
    // The line passes cell (4, 5), which is woods at 50. Direct mode asks whether the cells can be
    // entered, not how fast they are, so the line is taken all the same.
    const Point from(120, 130);
    const Point to(880, 1130);
    FPRouteInput request = terrain->MakeRequest(from, to, foot.Get());
    FPRouteOutput route;
    MapRouteFinder finder(Terrain());
    ASSERT_TRUE(finder.FindDirectRoute(request, route, nullptr));
    std::vector<Point> line;
    finder.BuildStraightLine(from, to, line);
    EXPECT_EQ(PointsOf(route), line);
    EXPECT_EQ(finder.GetLastExpandedCount(), 0);
}

TEST_F(RiverMap, DirectModeSearchesWhenTheLineCrossesTheRiver)
{
    const Point from = CellCentre(8, 5);
    const Point to = CellCentre(12, 5);
    FPRouteInput request = terrain->MakeRequest(from, to, foot.Get());
    FPRouteOutput route;
    MapRouteFinder finder(Terrain());
    // Receives the costs of the search. It is handed over without a size and comes back as wide as
    // the map, with 0 at the start and no cost on the river cell.
    MapSearchCostGrid copy;
    ASSERT_TRUE(finder.FindDirectRoute(request, route, &copy));
    ExpectConnected(route, from, to);
    EXPECT_GT(finder.GetLastExpandedCount(), 0);
    // Uniform steps: the bridge, 3 rows up, beats the ford, 4 rows down.
    EXPECT_EQ(RiverRowsCrossed(route), std::vector<std::int32_t>{kBridgeRow});
    EXPECT_EQ(copy.GetWidth(), 20);
    EXPECT_EQ(copy.GetCost(8, 5), 0);
    EXPECT_EQ(copy.GetCost(kRiverColumn, 5), MapSearchCostGrid::kNoCost);
}

TEST_F(RiverMap, StraightModeSamplesOneCellAtATime)
{
    const Point from(50, 50);
    const Point to(1050, 50);
    const FPRouteOutput route = Find(1, CellCentre(0, 0), CellCentre(0, 0)); // same point: a route of two
    EXPECT_EQ(route.GetPointCount(), 2);
    std::vector<Point> line;
    MapRouteFinder(Terrain()).BuildStraightLine(from, Point(1050, 50), line);
    EXPECT_EQ(line.size(), 11u);
    EXPECT_EQ(line.back(), to);
    EXPECT_EQ(line[1], Point(150, 50));
    // A straight leg over the river fails with code 5.
    FPRouteInput request = terrain->MakeRequest(CellCentre(8, 5), CellCentre(12, 5), foot.Get());
    FPRouteOutput crossing;
    // Mode 1 does not look for a way round: the closed cell in column 10 ends it, though the
    // bridge would join the two ends.
    EXPECT_FALSE(MapRouteFinder(Terrain()).FindRoute(1, request, crossing));
    EXPECT_EQ(crossing.GetResultCode(), FPRouteOutput::kResultSearchFailed);
}

TEST_F(RiverMap, ExclusionZonesCloseCells)
{
    const Point from = CellCentre(1, 10);
    const Point to = CellCentre(8, 10);
    FPRouteInput request = terrain->MakeRequest(from, to, foot.Get());
    // A zone of 150 m round the middle of the way.
    request.SetExclusionZones({{CellCentre(4, 10), 150}});
    FPRouteOutput route;
    MapRouteFinder finder(Terrain());
    // The cells one step from (4, 10), even the diagonal ones at about 141, fall inside the 150.
    // In column 4 the route must therefore keep two rows or more away from row 10.
    ASSERT_TRUE(finder.FindRoute(3, request, route));
    ExpectConnected(route, from, to);
    for (const Point& point : route.GetPoints())
        EXPECT_TRUE(point.IsFartherThan(CellCentre(4, 10), 150)) << point.x << "," << point.y;

    // Over the goal the leg fails; moved one cell off the goal, the route passes beside it.
    request.SetExclusionZones({{to, 50}});
    // The same finder and output serve all the calls, so closings from one request must not carry
    // over: the goal closed here is open again in the next call.
    EXPECT_FALSE(finder.FindRoute(3, request, route));
    EXPECT_EQ(route.GetResultCode(), FPRouteOutput::kResultSearchFailed);
    request.SetExclusionZones({{CellCentre(8, 9), 50}});
    ASSERT_TRUE(finder.FindRoute(3, request, route));
    ExpectConnected(route, from, to);
    // Overlapping zones: cells closed twice stay closed.
    request.SetExclusionZones({{CellCentre(7, 8), 100}, {CellCentre(8, 8), 50}});
    ASSERT_TRUE(finder.FindRoute(3, request, route));
    ExpectConnected(route, from, to);
    for (const Point& point : route.GetPoints()) {
        EXPECT_FALSE(point.x / 100 == 8 && point.y / 100 == 9);
        EXPECT_FALSE(point.x / 100 == 7 && point.y / 100 == 9);
    }
}

TEST_F(RiverMap, FailuresAndTheirCodes)
{
    MapRouteFinder finder(Terrain());
    FPRouteOutput route;
    route.GetPoints().push_back(Point(1, 1));
    // Across the river without crossings and no ford: not connected.
    TextTable split({"##########.#########"});
    FPRouteInput request = terrain->MakeRequest(CellCentre(2, 0), CellCentre(17, 0), split.Get());
    EXPECT_FALSE(finder.FindRoute(0, request, route));
    EXPECT_EQ(route.GetResultCode(), FPRouteOutput::kResultLegsNotConnected);
    EXPECT_EQ(route.GetPointCount(), 1);
    // Unknown modes leave the output alone.
    route.SetResultCode(77);
    // Values on both sides of 0 to 3, the modes used in these tests. The 77 set by hand is still
    // there afterwards if nothing was written.
    EXPECT_FALSE(finder.FindRoute(4, request, route));
    EXPECT_FALSE(finder.FindRoute(-1, request, route));
    EXPECT_EQ(route.GetResultCode(), 77);
    // A goal on the river: the leg fails at once.
    FPRouteInput onRiver = terrain->MakeRequest(CellCentre(2, 0), CellCentre(kRiverColumn, 0), foot.Get());
    MapSearchCostGrid grid;
    FPRouteOutput leg;
    // Calls the leg search itself, past the check in FindRoute that the ends are connected, so
    // that the leg's own refusal is tested. No cell is opened: a closed goal is noticed before the
    // search begins.
    EXPECT_FALSE(finder.SearchLegAStar(onRiver, leg, grid));
    EXPECT_EQ(leg.GetResultCode(), FPRouteOutput::kResultSearchFailed);
    EXPECT_EQ(finder.GetLastExpandedCount(), 0);
    // A point off the grid is refused, not read past the grid.
    FPRouteInput offGrid = terrain->MakeRequest(CellCentre(2, 0), Point(5000, 50), foot.Get());
    EXPECT_FALSE(finder.SearchLegAStar(offGrid, leg, grid));
    FPRouteInput negative = terrain->MakeRequest(Point(-300, 50), CellCentre(2, 0), foot.Get());
    EXPECT_FALSE(finder.SearchLegAStar(negative, leg, grid));
}

TEST_F(RiverMap, RoutesThroughWaypointsJoinTheirLegs)
{
    FPRouteInput request;
    // Each leg has its own table. The middle leg runs from row 1 to row 10 on the near bank, so
    // the crossing falls in the last leg and is made at the ford in row 9.
    request.SetStartPoint(CellCentre(1, 1))
        .SetFirstWaypoint(CellCentre(5, 1))
        .SetSecondWaypoint(CellCentre(5, 10))
        .SetEndPoint(CellCentre(15, 10))
        .SetFirstLegTable(foot.Get())
        .SetMiddleLegTable(foot.Get())
        .SetLastLegTable(foot.Get())
        .SetTerrainTable(&Terrain())
        .SetMap(terrain->map);
    FPRouteOutput route;
    ASSERT_TRUE(MapRouteFinder(Terrain()).FindRoute(0, request, route));
    ExpectConnected(route, request.GetStartPoint(), request.GetEndPoint());
    const std::vector<Point> points = PointsOf(route);
    // A waypoint ends one leg and starts the next; joining the legs must keep it once.
    EXPECT_EQ(std::count(points.begin(), points.end(), CellCentre(5, 1)), 1);
    EXPECT_EQ(std::count(points.begin(), points.end(), CellCentre(5, 10)), 1);
    EXPECT_EQ(RiverRowsCrossed(route), std::vector<std::int32_t>{kFordRow});
}

// Every figure an evaluation leaves on a route.
void ExpectSameEvaluation(const FPRouteOutput& route, const FPRouteOutput& expected)
{
    EXPECT_EQ(PointsOf(route), PointsOf(expected));
    EXPECT_EQ(route.GetResultCode(), expected.GetResultCode());
    EXPECT_EQ(route.GetCellSize(), expected.GetCellSize());
    EXPECT_EQ(route.GetMoveLength(), expected.GetMoveLength());
    EXPECT_EQ(route.GetThreatWeightedMoveLength(), expected.GetThreatWeightedMoveLength());
    EXPECT_EQ(route.GetThreatGridSum(), expected.GetThreatGridSum());
    EXPECT_EQ(route.GetThreatSum(), expected.GetThreatSum());
    EXPECT_EQ(route.GetMaxThreatGridValue(), expected.GetMaxThreatGridValue());
    EXPECT_EQ(route.GetMaxThreatGridIndex(), expected.GetMaxThreatGridIndex());
    EXPECT_EQ(route.GetMaxThreat(), expected.GetMaxThreat());
    EXPECT_EQ(route.GetMaxThreatIndex(), expected.GetMaxThreatIndex());
    EXPECT_EQ(route.GetFirstSignificantThreat(), expected.GetFirstSignificantThreat());
    EXPECT_EQ(route.GetFirstSignificantThreatIndex(), expected.GetFirstSignificantThreatIndex());
    EXPECT_EQ(route.GetFirstCrossingIndex(), expected.GetFirstCrossingIndex());
    EXPECT_EQ(route.GetMiddleLegMovementKind(), expected.GetMiddleLegMovementKind());
    EXPECT_EQ(route.GetFirstLegMovementKind(), expected.GetFirstLegMovementKind());
    EXPECT_EQ(route.GetLastLegMovementKind(), expected.GetLastLegMovementKind());
    EXPECT_EQ(PointsOf(route.GetCrossingApproaches().begin(), route.GetCrossingApproaches().end()),
              PointsOf(expected.GetCrossingApproaches().begin(), expected.GetCrossingApproaches().end()));
    EXPECT_EQ(route.GetFirstLegEndIndex(), expected.GetFirstLegEndIndex());
    EXPECT_EQ(route.GetLastLegStartIndex(), expected.GetLastLegStartIndex());
    EXPECT_EQ(route.GetFormationStartIndex(), expected.GetFormationStartIndex());
    EXPECT_EQ(route.GetFormationEndIndex(), expected.GetFormationEndIndex());
    EXPECT_EQ(std::vector<std::int16_t>(route.GetCodePoints().begin(), route.GetCodePoints().end()),
              std::vector<std::int16_t>(expected.GetCodePoints().begin(), expected.GetCodePoints().end()));
}

// A request of one leg takes the figures its leg's search worked out rather
// than evaluating the joined route again: they are the ones evaluating the
// route's points against the request gives, whatever the output held before.
TEST_F(RiverMap, ALoneLegsFiguresAreThoseOfTheRouteEvaluatedAgain)
{
    std::vector<std::uint16_t> threat(RiverFixture::kColumns * RiverFixture::kRows, 0);
    // Beyond the river, where every way across passes.
    for (std::int32_t row = 0; row < RiverFixture::kRows; ++row)
        for (std::int32_t column = 11; column < 13; ++column)
            threat[static_cast<std::size_t>(row * RiverFixture::kColumns + column)] = 40;

    struct Case
    {
        const char* name;
        int mode;
        Point from, to;
        // Threat on the way; code points: 0 none, 1 every so many points,
        // 2 those and some asked for.
        bool threatened;
        int codes;
        // The formation start the output holds before the call (a start
        // beyond 0 moves the code point the formation forces).
        std::int32_t formationStart;
    };
    const Case cases[] = {
        {"over the bridge", 0, CellCentre(2, 2), CellCentre(17, 0), false, 0, FPRouteOutput::kNoIndex},
        {"under threat, with code points", 0, CellCentre(2, 2), Point(1777, 33), true, 2, FPRouteOutput::kNoIndex},
        {"a formation starting at 0", 0, CellCentre(2, 9), CellCentre(17, 10), false, 1, 0},
        {"a formation starting further on", 0, CellCentre(2, 9), CellCentre(17, 10), true, 1, 4},
        {"straight over the bridge", 1, Point(820, 230), Point(1330, 260), true, 2, FPRouteOutput::kNoIndex},
        {"direct over the river", 2, CellCentre(8, 5), CellCentre(12, 5), false, 2, FPRouteOutput::kNoIndex},
        {"closing a zone", 3, CellCentre(1, 10), CellCentre(8, 10), true, 0, FPRouteOutput::kNoIndex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPRouteInput request = terrain->MakeRequest(c.from, c.to, foot.Get());
        if (c.threatened)
            request.SetThreatGrid(threat)
                .SetThreatGridWidth(RiverFixture::kColumns)
                .SetThreatGridCellSize(100)
                .SetOwnStrength(3);
        if (c.codes > 0)
            request.SetCodeSpacingEnabled(CPodFloat(1));
        if (c.codes > 1)
            request.SetRequestedCodePoints({CellCentre(6, 6), CellCentre(13, 4)});
        if (c.mode == 3)
            request.SetExclusionZones({{CellCentre(4, 10), 150}});
        // What an earlier route left in the output.
        FPRouteOutput route;
        // Leftovers that the call has to replace: points, a code point and a failed result. The
        // formation indexes are different: the caller sets them beforehand and the start survives
        // the call, as the check further down shows.
        route.GetPoints().assign({Point(5, 5), Point(105, 5), Point(205, 5)});
        route.AddCodePoint(1);
        route.SetFormationStartIndex(c.formationStart);
        route.SetFormationEndIndex(c.formationStart == FPRouteOutput::kNoIndex ? FPRouteOutput::kNoIndex : 9);
        route.SetResultCode(FPRouteOutput::kResultSearchFailed);
        ASSERT_TRUE(MapRouteFinder(Terrain()).FindRoute(c.mode, request, route));
        ExpectConnected(route, c.from, c.to);

        FPRouteOutput expected;
        // The reference starts from the finished points and from the route's formation indexes,
        // which bear on where a code point is forced; without them the two lists of code points
        // could differ.
        expected.GetPoints().assign(route.GetPoints().begin(), route.GetPoints().end());
        expected.SetFormationStartIndex(route.GetFormationStartIndex());
        expected.SetFormationEndIndex(route.GetFormationEndIndex());
        ASSERT_TRUE(expected.Evaluate(request, nullptr));
        ExpectSameEvaluation(route, expected);
        EXPECT_EQ(route.GetFormationStartIndex(), c.formationStart);
        if (c.codes > 0) {
            EXPECT_FALSE(route.GetCodePoints().empty());
        }
        // The zone case stays west of the river and does not touch the threat in columns 11 and
        // 12.
        if (c.threatened && c.mode != 3) {
            EXPECT_GT(route.GetThreatSum(), 0);
        }
    }
}

// --- Tie rules on small grids ---

TEST(MapRouteFinderTest, SmallGridsGiveTheirRoutesCellByCell)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> grid;
        int mode;
        Point from, to;
        std::vector<std::string> cells;
    };
    // The 350 is two straight steps at 100 and a diagonal at 150, and the diagonal may pass the
    // corner of a closed cell. Swapping the ends does not give the same cells backwards, since the
    // trace that settles the tie starts from the goal.
    const Case cases[] = {
        {"straight row", {"###"}, 0, CellCentre(0, 0), CellCentre(2, 0), {"0,0", "1,0", "2,0"}},
        {"open diagonal", {"###", "###", "###"}, 0, CellCentre(0, 0), CellCentre(2, 2), {"0,0", "1,1", "2,2"}},
        // Two routes cost 350; the trace back from the goal takes the cell
        // above it before the cell to its left.
        {"blocked centre", {"###", "#.#", "###"}, 0, CellCentre(0, 0), CellCentre(2, 2),
         {"0,0", "1,0", "2,1", "2,2"}},
        {"blocked centre, reversed", {"###", "#.#", "###"}, 0, CellCentre(2, 2), CellCentre(0, 0),
         {"2,2", "1,2", "0,1", "0,0"}},
        {"blocked centre, direct mode", {"###", "#.#", "###"}, 2, CellCentre(0, 0), CellCentre(2, 2),
         {"0,0", "1,0", "2,1", "2,2"}},
        {"slow middle is passed by", {"###", "#1#", "###"}, 0, CellCentre(0, 1), CellCentre(2, 1),
         {"0,1", "1,0", "2,1"}},
        {"one cell", {"###"}, 0, Point(110, 20), Point(180, 70), {"1,0", "1,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTable table(c.grid);
        RouteMap map(static_cast<std::int32_t>(c.grid.front().size()), static_cast<std::int32_t>(c.grid.size()));
        FPRouteInput request = map.MakeRequest(c.from, c.to, table.Get());
        FPRouteOutput route;
        ASSERT_TRUE(MapRouteFinder(map.Table()).FindRoute(c.mode, request, route));
        EXPECT_EQ(CellsOf(PointsOf(route)), c.cells);
        EXPECT_EQ(route.GetPoints().front(), c.from);
        EXPECT_EQ(route.GetPoints().back(), c.to);
        // The given start and goal keep their exact positions; what lies between sits on cell
        // centres. Comparing i + 1 with the size avoids size() - 1, which would wrap on an empty
        // list.
        for (std::size_t i = 1; i + 1 < route.GetPoints().size(); ++i)
            EXPECT_EQ(route.GetPoints()[i], CellCentre(route.GetPoints()[i].x / 100, route.GetPoints()[i].y / 100));
    }
}

TEST(MapRouteFinderTest, TheSearchRunsFromTheMoreThreatenedEndButTheRouteStillStartsAtTheStart)
{
    TextTable table({"#####"});
    RouteMap map(5, 1);
    SetTerrainCellSize(100);
    const std::vector<std::uint16_t> threat = {0, 0, 0, 0, 9};
    FPRouteInput request = map.MakeRequest(CellCentre(0, 0), CellCentre(4, 0), table.Get());
    request.SetThreatGrid(threat).SetThreatGridWidth(5).SetThreatGridCellSize(100);
    MapAStarSearchParams params(map.Table(), request, *std::make_unique<MapSearchCostGrid>());
    params.SwapEndsByThreat();
    EXPECT_FALSE(params.IsForward());

    FPRouteOutput route;
    // A search run from the goal meets the cells the other way about; the finder still has to hand
    // them out from the start.
    ASSERT_TRUE(MapRouteFinder(map.Table()).FindRoute(0, request, route));
    EXPECT_EQ(CellsOf(PointsOf(route)), (std::vector<std::string>{"0,0", "1,0", "2,0", "3,0", "4,0"}));
    EXPECT_EQ(route.GetPoints().front(), CellCentre(0, 0));
}

TEST(MapRouteFinderTest, StepCostsUnderThreatCoverAndAvoidance)
{
    TextTable foot({"###"}, 1);
    TextTable wheeled({"###"}, 5);
    RouteMap map(3, 1);
    MapSearchCostGrid grid;
    const std::int32_t here = PackCell(0, 0);
    const std::int32_t east = PackCell(1, 0);
    // Works out one step east with parameters built anew, so a change to the request or to a grid
    // it points at takes effect. The cost is to be used when the result is true; a closed cell
    // gives false.
    auto stepCost = [&](const FPRouteInput& request, std::int32_t& cost) {
        MapAStarSearchParams params(map.Table(), request, grid);
        std::int32_t distance = 0;
        return params.GetStepCost(here, east, distance, cost);
    };
    std::int32_t cost = 0;
    FPRouteInput request = map.MakeRequest(CellCentre(0, 0), CellCentre(2, 0), foot.Get());
    ASSERT_TRUE(stepCost(request, cost));
    EXPECT_EQ(cost, 100);

    // A threat above 30 for a motorised table: the value shrinks to 0.025.
    const std::vector<std::uint16_t> threat = {0, 31, 0};
    FPRouteInput threatened = map.MakeRequest(CellCentre(0, 0), CellCentre(2, 0), wheeled.Get());
    threatened.SetThreatGrid(threat).SetThreatGridWidth(3).SetThreatGridCellSize(100);
    ASSERT_TRUE(stepCost(threatened, cost));
    // 0.025 is 102 / 4096 in Q.12, so the value is 2.49, not 2.5.
    EXPECT_EQ(cost, 4015);

    // Avoidance: 50 halves the value, 100 closes the cell.
    RouteAvoidanceGrid avoidance(3, 1, 100);
    avoidance.SetValue(1, 0, 50);
    request.SetAvoidanceGrid(&avoidance);
    ASSERT_TRUE(stepCost(request, cost));
    EXPECT_EQ(cost, 200);
    // The request holds the grid by address, so the new value counts without setting the grid
    // again.
    avoidance.SetValue(1, 0, 100);
    EXPECT_FALSE(stepCost(request, cost));

    // Covered route through a layer with no cover: the value grows by 1.02.
    map.Put(1, 0, kFinderWoods);
    auto* woods = dynamic_cast<MapRegionLayer*>(map.map->GetLayerByCode(kFinderWoods));
    ASSERT_NE(woods, nullptr);
    // Sets slots 0 to 9 to zero on the layer and on the map, so there is no cover whichever of the
    // two the step cost reads.
    for (int slot = 0; slot < 10; ++slot) {
        woods->SetVisEffect(slot, CPodFloat(0));
        map.map->SetVisEffect(slot, CPodFloat(0));
    }
    // A new request, since the old one still points at the avoidance grid that closes this cell.
    // The table was given as text and keeps 100 for it in spite of the woods: 100 x 1.02 = 102.
    FPRouteInput covered = map.MakeRequest(CellCentre(0, 0), CellCentre(2, 0), foot.Get());
    covered.SetRouteType(1);
    ASSERT_TRUE(stepCost(covered, cost));
    EXPECT_EQ(cost, 98); // 10000 / 102
}

TEST(MapRouteFinderTest, CellDistanceAndNeighbours)
{
    EXPECT_EQ(GetCellDistance(PackCell(0, 0), PackCell(1, 0)), 10);
    EXPECT_EQ(GetCellDistance(PackCell(0, 0), PackCell(1, 1)), 15);
    // Ten for each step of the longer side and five more for each diagonal: 4 rows and 3 columns
    // give 40 + 15.
    EXPECT_EQ(GetCellDistance(PackCell(5, 5), PackCell(2, 9)), 40 + 15);
    EXPECT_EQ(GetPackedColumn(PackCell(-3, 7)), -3);
    EXPECT_EQ(GetPackedRow(PackCell(-3, 7)), 7);
    std::array<std::int32_t, 8> cells{};
    int count = 0;
    GetNeighbourCells(PackCell(4, 4), cells, count);
    ASSERT_EQ(count, 8);
    // The neighbours come row by row from the top left with the cell itself left out, so index 3
    // is the one to the left.
    EXPECT_EQ(cells[0], PackCell(3, 3));
    EXPECT_EQ(cells[1], PackCell(4, 3));
    EXPECT_EQ(cells[3], PackCell(3, 4));
    EXPECT_EQ(cells[7], PackCell(5, 5));
}

// --- Cost grid ---

TEST(MapSearchCostGridTest, ResetClearsWithoutRefillingAndClosedCellsTakeNoCost)
{
    MapSearchCostGrid grid;
    grid.Reset(4, 3, 100);
    EXPECT_EQ(grid.GetBlockWidth(), 1);
    EXPECT_EQ(grid.GetBlockValue(0), -1);
    EXPECT_TRUE(grid.TryRecord(1, 1, 300));
    // A cost is taken when it is lower than the one held. An equal one is refused, which keeps a
    // search from opening a cell again for no gain.
    EXPECT_FALSE(grid.TryRecord(1, 1, 300));
    EXPECT_TRUE(grid.TryRecord(1, 1, 200));
    EXPECT_TRUE(grid.TryRecord(2, 2, MapSearchCostGrid::kClosed));
    // Closing wins over a later cost, even 0. A cell outside, such as column 4 of a grid 4 wide,
    // is refused as well.
    EXPECT_FALSE(grid.TryRecord(2, 2, 0));
    EXPECT_FALSE(grid.TryRecord(4, 0, 1));
    EXPECT_EQ(grid.GetCost(-1, 0), MapSearchCostGrid::kNoCost);
    EXPECT_TRUE(grid.IsVisited(1, 1));

    MapSearchCostGrid copy;
    // A grid without a size refuses the copy, so it has to be given one first.
    EXPECT_FALSE(copy.CopyFrom(grid));
    copy.Reset(4, 3, 100);
    ASSERT_TRUE(copy.CopyFrom(grid));
    EXPECT_EQ(copy.GetCost(1, 1), 200);

    for (int round = 0; round < 3; ++round) {
        grid.Reset(4, 3, 100);
        for (std::int32_t row = 0; row < 3; ++row)
            for (std::int32_t column = 0; column < 4; ++column)
                EXPECT_EQ(grid.GetCost(column, row), MapSearchCostGrid::kNoCost);
        grid.TryRecord(round, 0, 5);
    }
    EXPECT_EQ(copy.GetCost(1, 1), 200);
    grid.Reset(70000, 2, 100); // too large to pack: an empty grid
    EXPECT_FALSE(grid.IsInside(0, 0));
}

TEST(MapSearchCostGridTest, TheTraceBackEndsWhenNoCheaperCellFollows)
{
    TextTable table({"###"});
    RouteMap map(3, 1);
    MapSearchCostGrid grid;
    grid.Reset(3, 1, 100);
    // A damaged grid: the goal's neighbour is no cheaper than the goal.
    grid.TryRecord(2, 0, 300);
    grid.TryRecord(1, 0, 300);
    FPRouteOutput route;
    // The trace needs a cheaper cell at each step. With 300 in both cells there is none, so it
    // gives up and leaves the route empty instead of walking between equal cells.
    EXPECT_FALSE(grid.BuildRoute(map.MakeRequest(CellCentre(0, 0), CellCentre(2, 0), table.Get()), route, true));
    EXPECT_FALSE(route.HasRoute());
}

TEST(MapSearchCostGridTest, TheTraceBackStepsToWhereTheMapClampsACentre)
{
    TextTable table({"#####"});
    RouteMap map(5, 1);
    MapSearchCostGrid grid;
    grid.Reset(5, 1, 100);
    for (std::int32_t column = 0; column < 5; ++column)
        grid.TryRecord(column, 0, column);
    // A map narrower than the grid: x beyond 249 is clamped back to 249.
    RouteMap narrow(3, 1);
    // At 250 wide the map ends at 249, inside column 2: the centre of column 3, 350, is pulled
    // back there, and so is the goal's 450. The route therefore has four points for five columns.
    narrow.map->SetSize({250, 100});
    FPRouteInput request = map.MakeRequest(CellCentre(0, 0), CellCentre(4, 0), table.Get());
    request.SetMap(narrow.map);
    FPRouteOutput route;
    ASSERT_TRUE(grid.BuildRoute(request, route, true));
    // The step into column 3 lands, clamped, in column 2, and the walk goes
    // on from there; the goal itself is clamped too.
    EXPECT_EQ(PointsOf(route), (std::vector<Point>{Point(50, 50), Point(150, 50), Point(249, 50), Point(249, 50)}));

    // On a map as wide as the grid every centre stays where it is.
    FPRouteOutput wide;
    ASSERT_TRUE(grid.BuildRoute(map.MakeRequest(CellCentre(0, 0), CellCentre(4, 0), table.Get()), wide, true));
    EXPECT_EQ(PointsOf(wide), (std::vector<Point>{CellCentre(0, 0), CellCentre(1, 0), CellCentre(2, 0),
                                                  CellCentre(3, 0), CellCentre(4, 0)}));
}

// --- The open list ---

struct HeapNode
{
    std::int32_t priority;
    std::int32_t id;
};

// The searches' own layout: the priority last, kept apart from the rest.
struct HeapNodePriorityLast
{
    std::int32_t id;
    // Filled from the id, so a node whose parts were separated while being moved shows up.
    std::int32_t spare;
    std::int32_t priority;
};

// Runs the open list and a standard heap side by side through 5000 random pushes and pops. About
// two draws in three push, so the lists grow, and with twenty priorities there are many equal
// nodes, whose order is the hard part to match.
template <class Node>
void ExpectHeapOrder()
{
    std::mt19937 random(7);
    SearchOpenList<Node> list;
    std::vector<Node> heap;
    // The standard heap puts its largest element on top; comparing with greater-than turns it
    // round, so the lowest priority comes first.
    auto comesBefore = [](const Node& a, const Node& b) { return a.priority > b.priority; };
    int id = 0;
    std::int32_t last = INT32_MIN;
    for (int step = 0; step < 5000; ++step) {
        if (heap.empty() || random() % 3 != 0) {
            Node node{};
            node.priority = static_cast<std::int32_t>(random() % 20);
            node.id = id++;
            if constexpr (requires { node.spare; })
                node.spare = -3 * node.id;
            list.Push(node);
            heap.push_back(node);
            std::push_heap(heap.begin(), heap.end(), comesBefore);
            // A new node may rank below those popped before it, so the rising order starts over.
            last = INT32_MIN;
        } else {
            const Node popped = list.Pop();
            EXPECT_GE(popped.priority, last);
            last = popped.priority;
#if defined(__GLIBCXX__)
            // The moves are those of the standard heap algorithms as this
            // library implements them, down to which of equal nodes comes out.
            std::pop_heap(heap.begin(), heap.end(), comesBefore);
            EXPECT_EQ(popped.id, heap.back().id) << step;
            EXPECT_EQ(popped.priority, heap.back().priority) << step;
            if constexpr (requires { popped.spare; }) {
                EXPECT_EQ(popped.spare, -3 * popped.id) << step;
            }
#endif
            // Where pop_heap ran, it has moved the popped node to the end, and it is removed here.
            // With another library some node is dropped just to keep the count; a heap without its
            // last element is still a heap for the next push_heap.
            heap.pop_back();
        }
        ASSERT_EQ(list.GetSize(), heap.size());
    }
}

TEST(SearchOpenListTest, PopsInPriorityOrderAndEqualNodesInTheHeapsOrder)
{
    {
        SCOPED_TRACE("priority first");
        ExpectHeapOrder<HeapNode>();
    }
    {
        SCOPED_TRACE("priority last");
        ExpectHeapOrder<HeapNodePriorityLast>();
    }
}

// --- Avoidance grid ---

TEST(RouteAvoidanceGridTest, RoutesRaiseCellsByOctagonalDistance)
{
    RouteAvoidanceGrid grid(11, 11, 100);
    // The value falls by 30 for each cell of distance, 90 x 100 / 300. The distance that fits
    // these figures is the longer side plus half the shorter, rounded down in cells: (6, 6) is 1
    // away and gets 60, (7, 6) is 2 away and gets 30, (7, 7) is 2 + 1 = 3 away and gets 0.
    grid.AddRoute({CellCentre(5, 5)}, 300, 90);
    EXPECT_EQ(grid.GetValue(5, 5), 90);
    EXPECT_EQ(grid.GetValue(6, 5), 60);
    EXPECT_EQ(grid.GetValue(6, 6), 60);
    EXPECT_EQ(grid.GetValue(7, 6), 30);
    EXPECT_EQ(grid.GetValue(7, 7), 0);
    EXPECT_EQ(grid.GetValue(5, 8), 0);
    // A weaker route does not lower a cell.
    grid.AddRoute({CellCentre(5, 5)}, 300, 30);
    EXPECT_EQ(grid.GetValue(5, 5), 90);
    EXPECT_EQ(grid.GetValue(-1, 5), 0);
    grid.Clear();
    EXPECT_EQ(grid.GetValue(5, 5), 0);
}

// --- Plain ground read by index and the general step cost agree ---

// On plain ground the terrain search reads inner cells by index offset; a
// zero avoidance grid sends every step through the general cost walk
// instead, at the same costs. Both must expand the same cells at the same
// costs and trace the same routes, along the border too. Values above 100
// make steps cheaper than the estimate, so cells are reached again at lower
// costs; many equal values make many ties.
TEST(MapRouteFinderTest, PlainGroundByIndexMatchesTheGeneralStepCostOnRandomGrids)
{
    constexpr std::int32_t kColumns = 23;
    constexpr std::int32_t kRows = 17;
    // Half the entries are 100, for ties; 0 closes a cell, and 120 and 200 make steps of about 83
    // and 50, below the 100 of open ground.
    const std::uint8_t values[] = {0, 50, 100, 100, 100, 100, 120, 200};
    std::mt19937 random(28);
    RouteMap map(kColumns, kRows);
    RouteAvoidanceGrid noAvoidance(kColumns, kRows, 100);
    for (int round = 0; round < 12; ++round) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kColumns * kRows));
        for (std::uint8_t& byte : bytes)
            byte = values[random() % std::size(values)];
        MapMovementTable table(RouteMap::kFoot);
        ASSERT_TRUE(table.SetData(bytes.data(), kColumns, kRows, 100));
        for (int pair = 0; pair < 8; ++pair) {
            // The two draws of a pair may be made in either order, so compilers can arrive at
            // different cells from one seed. Both searches get the same pair, so the comparison
            // does not depend on it.
            const Point from = CellCentre(static_cast<std::int32_t>(random() % kColumns),
                                          static_cast<std::int32_t>(random() % kRows));
            const Point to = CellCentre(static_cast<std::int32_t>(random() % kColumns),
                                        static_cast<std::int32_t>(random() % kRows));
            SCOPED_TRACE(::testing::Message() << "round " << round << " from " << from.x << "," << from.y << " to "
                                              << to.x << "," << to.y);
            FPRouteInput plain = map.MakeRequest(from, to, &table);
            FPRouteInput general = plain;
            // The copy differs from the plain request in nothing but this grid, which holds zeros
            // and so adds no cost.
            general.SetAvoidanceGrid(&noAvoidance);
            MapSearchCostGrid plainGrid;
            MapSearchCostGrid generalGrid;
            plainGrid.Reset(kColumns, kRows, 100);
            generalGrid.Reset(kColumns, kRows, 100);
            FPRouteOutput plainRoute;
            FPRouteOutput generalRoute;
            MapRouteFinder finder(map.Table());
            // An end may fall on a closed cell, so a failed search is allowed as long as both
            // fail.
            const bool plainFound = finder.FindAStarRoute(plain, plainRoute, &plainGrid);
            EXPECT_EQ(finder.FindAStarRoute(general, generalRoute, &generalGrid), plainFound);
            EXPECT_EQ(PointsOf(plainRoute), PointsOf(generalRoute));
            // Compares cells off the route as well: a cell that one search reached and the other
            // did not shows as a cost against no cost.
            for (std::int32_t row = 0; row < kRows; ++row)
                for (std::int32_t column = 0; column < kColumns; ++column)
                    ASSERT_EQ(plainGrid.GetCost(column, row), generalGrid.GetCost(column, row))
                        << column << "," << row;
        }
    }
}

// --- Two threads at once ---

TEST_F(RiverMap, SearchesOnTwoThreadsAtOnceGiveTheSameRoutes)
{
    struct Job
    {
        int mode;
        Point from, to;
    };
    const std::vector<Job> jobs = {{0, CellCentre(2, 2), CellCentre(17, 0)},
                                   {0, CellCentre(2, 9), CellCentre(17, 10)},
                                   {2, CellCentre(8, 5), CellCentre(12, 5)},
                                   {3, CellCentre(1, 10), CellCentre(8, 10)}};
    std::vector<std::vector<Point>> expected;
    for (const Job& job : jobs) {
        FPRouteOutput route;
        MapRouteFinder(Terrain()).FindRoute(job.mode, terrain->MakeRequest(job.from, job.to, foot.Get()), route);
        expected.push_back(PointsOf(route));
    }
    // One counter for each thread, so neither writes where the other does and no lock is needed;
    // they are read after both joins.
    std::vector<int> mismatches(2, 0);
    auto run = [&](int thread) {
        MapRouteFinder finder(Terrain());
        for (int round = 0; round < 25; ++round) {
            for (std::size_t k = 0; k < jobs.size(); ++k) {
                // The second thread starts one job further on, 1, 2, 3, 0 against 0, 1, 2, 3, so
                // the two tend to run different searches at the same time.
                const Job& job = jobs[(k + static_cast<std::size_t>(thread)) % jobs.size()];
                FPRouteOutput route;
                finder.FindRoute(job.mode, terrain->MakeRequest(job.from, job.to, foot.Get()), route);
                if (PointsOf(route) != expected[(k + static_cast<std::size_t>(thread)) % jobs.size()])
                    ++mismatches[static_cast<std::size_t>(thread)];
            }
        }
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    // The lambda refers to locals of this test, so both threads must end before it returns.
    first.join();
    second.join();
    EXPECT_EQ(mismatches, (std::vector<int>{0, 0}));
}

} // namespace
