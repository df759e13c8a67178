/*
 * Builds routes from lists of points, evaluates them against a request and checks the lengths,
 * threat sums, peaks, leg boundaries and code points that come out. Evaluation values a point by
 * the table cell it lies in and gives up at a cell of value 0 or off the table, which empties the
 * route. Queries and travel times are then read from the finished route. Later tests store a route
 * at several versions, load it back, damage its bytes to see the load refused, and follow the
 * stamp that marks a change of points.
 */
#include "intel/FPRouteOutput.h"

#include "intel/FPRouteInput.h"
#include "scenario/ScenVersions.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Point = FPPoint<std::int32_t>;

FPRouteOutput MakeRoute(const std::vector<Point>& points)
{
    FPRouteOutput route;
    route.GetPoints().assign(points.begin(), points.end());
    return route;
}

// Four points over value-50 ground: straight, diagonal, straight. Threat
// grid (4 x 2 cells of 100 m): 35 under the second point, 40 under the
// third; second grid 7 under the first.
class EvaluatedRoute : public ::testing::Test
{
protected:
    void SetUp() override
    {
        threat.assign(8, 0);
        threat[1] = 35;
        // Grid cells are numbered row by row, so row 1, column 2 of four columns is 4 + 2 = 6.
        threat[4 + 2] = 40;
        second.assign(8, 0);
        second[0] = 7;
        request = PlainRequest(table.Get(), points.front(), points.back());
        request.SetThreatGrid(threat)
            .SetSecondThreatGrid(second)
            .SetThreatGridWidth(4)
            .SetThreatGridCellSize(100)
            .SetOwnStrength(100);
        route = MakeRoute(points);
    }

    // A digit stands for ten times itself as movement value, so 5 is 50, and '#' stands for 100.
    // The request borrows this table, which is declared first and so outlives it.
    TextTable table{{"5555", "5555"}};
    std::vector<Point> points{Point(50, 50), Point(150, 50), Point(250, 150), Point(350, 150)};
    std::vector<std::uint16_t> threat;
    std::vector<std::uint16_t> second;
    FPRouteInput request;
    FPRouteOutput route;
};

TEST_F(EvaluatedRoute, LengthsSumsPeaksAndFirstThreat)
{
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(route.GetCellSize(), 100);
    // 10000 / 50 per straight step, 14000 / 50 for the diagonal; the first point counts straight.
    EXPECT_EQ(route.GetMoveLength(), 200 + 200 + 280 + 200);
    // Threats above 30 halve the value for evaluation: 10000 / 25 and 14000 / 25.
    EXPECT_EQ(route.GetThreatWeightedMoveLength(), 200 + 400 + 560 + 200);
    EXPECT_EQ(route.GetThreatGridSum(), 75);
    EXPECT_EQ(route.GetThreatSum(), 75);
    EXPECT_EQ(route.GetMaxThreatGridValue(), 40);
    EXPECT_EQ(route.GetMaxThreatGridIndex(), 2);
    EXPECT_EQ(route.GetMaxThreat(), 40);
    EXPECT_EQ(route.GetMaxThreatIndex(), 2);
    // 100 / 35 is below 5.
    EXPECT_EQ(route.GetFirstSignificantThreat(), 35);
    EXPECT_EQ(route.GetFirstSignificantThreatIndex(), 1);
    EXPECT_EQ(route.GetFirstThreatPoint(), points[1]);
    EXPECT_EQ(route.GetSecondThreatSum(), 7);
    EXPECT_EQ(route.GetMaxSecondThreat(), 7);
    EXPECT_EQ(route.GetMaxSecondThreatIndex(), 0);
    EXPECT_EQ(route.GetMaxSecondThreatPoint(), points[0]);
    // 100 / 7 is not.
    EXPECT_EQ(route.GetFirstSignificantSecondThreat(), 0);
    EXPECT_EQ(route.GetFirstSignificantSecondThreatIndex(), FPRouteOutput::kNoIndex);
    EXPECT_EQ(route.GetFirstSecondThreatPoint(), FPNullPoint);
    EXPECT_EQ(route.GetMeanThreat(), 75 / 4);
    EXPECT_EQ(route.GetMeanSecondThreat(), 1);
    // Three steps of one 100 m cell; the diagonal counts no longer than a straight step.
    EXPECT_EQ(route.GetStepLength(), 300);
    // The index itself is left out on both sides. After 2 there is only point 3, without threat,
    // though point 2 has 40; before 1 there is only point 0.
    EXPECT_TRUE(route.HasSignificantThreatAfter(request, 0));
    EXPECT_FALSE(route.HasSignificantThreatAfter(request, 2));
    EXPECT_FALSE(route.HasSignificantThreatBefore(request, 1));
    EXPECT_TRUE(route.HasSignificantThreatBefore(request, 2));
}

TEST_F(EvaluatedRoute, TravelTimes)
{
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    const CPodFloat speed(4); // 66 metres a minute
    EXPECT_EQ(route.GetTravelTime(speed).GetMinutes(), 21u);           // 1360 / 66 upward
    EXPECT_EQ(route.GetUnweightedTravelTime(speed).GetMinutes(), 14u); // 880 / 66 upward
    // Partial times take a share of the length by number of points: up to index 1 are 2 of 4
    // points, 680 / 66, and from index 3 on 1 of 4, 340 / 66. They are cut down to whole minutes,
    // unlike the full times above, but not below one.
    EXPECT_EQ(route.GetWeightedPartialTravelTime(speed, 1, false).GetMinutes(), 10u); // half of 1360
    EXPECT_EQ(route.GetPartialTravelTime(speed, 3, true, true).GetMinutes(), 5u);     // a quarter
    EXPECT_EQ(route.GetPartialTravelTime(speed, 3, true, false).GetMinutes(), 3u);    // 220 / 66
    EXPECT_EQ(route.GetPartialTravelTime(CPodFloat(200), 0, false, false).GetMinutes(), 1u); // at least a minute
    EXPECT_EQ(FPRouteOutput().GetPartialTravelTime(speed, 0, true, true).GetMinutes(), 0u);
}

TEST_F(EvaluatedRoute, ASpeedTooSlowToMoveNeverArrives)
{
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    const auto never = static_cast<std::uint32_t>(FPRouteOutput::kNeverArrivesMinutes);
    // By the conversion that gives 66 metres for speed 4, a speed of 0.05 is under one metre a
    // minute, so it counts as standing still, as 0 and negative speeds do.
    for (const CPodFloat speed : {CPodFloat(0), CPodFloat(0.05), CPodFloat(-3)}) {
        EXPECT_EQ(route.GetTravelTime(speed).GetMinutes(), never);
        EXPECT_EQ(route.GetUnweightedTravelTime(speed).GetMinutes(), never);
        EXPECT_EQ(route.GetPartialTravelTime(speed, 1, true, true).GetMinutes(), never);
    }
}

TEST_F(EvaluatedRoute, ACellOfValueZeroFailsAndEmptiesTheRoute)
{
    // The '.' cell has movement value 0 and lies under the third point, so the first two points
    // are summed before the failure.
    TextTable holed({"55.5", "5555"});
    FPRouteInput holedRequest = request;
    holedRequest.SetMiddleLegTable(holed.Get());
    FPRouteOutput crossing = MakeRoute({Point(50, 50), Point(150, 50), Point(250, 50)});
    EXPECT_FALSE(crossing.Evaluate(holedRequest, nullptr));
    EXPECT_FALSE(crossing.HasRoute());
    EXPECT_EQ(crossing.GetResultCode(), FPRouteOutput::kResultSearchFailed);
    EXPECT_EQ(crossing.GetMoveLength(), 0);
    EXPECT_EQ(crossing.GetMaxThreatGridIndex(), FPRouteOutput::kNoIndex);
    // The sums gathered before the failing point stay.
    EXPECT_EQ(crossing.GetThreatGridSum(), 35);

    // A new request has no middle leg table, so there is nothing to value the points by.
    FPRouteInput noTable;
    EXPECT_FALSE(route.Evaluate(noTable, nullptr));
}

TEST(FPRouteOutputTest, AnEmptyRouteEvaluatesToDefaults)
{
    TextTable table({"#"});
    FPRouteOutput route;
    FPRouteInput request = PlainRequest(table.Get(), Point(50, 50), Point(50, 50));
    request.SetCodeSpacingEnabled(CPodFloat(1));
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(route.GetMoveLength(), 0);
    EXPECT_EQ(route.GetThreatWeightedMoveLength(), 0);
    EXPECT_EQ(route.GetMaxThreatIndex(), FPRouteOutput::kNoIndex);
    EXPECT_TRUE(route.GetCodePoints().empty());
}

TEST(FPRouteOutputTest, UnthreatenedRouteWeighsAsItMoves)
{
    TextTable table({"####"});
    const std::vector<std::uint16_t> none(4, 0);
    FPRouteInput request = PlainRequest(table.Get(), Point(50, 50), Point(350, 50));
    request.SetThreatGrid(none).SetThreatGridWidth(4).SetThreatGridCellSize(100);
    FPRouteOutput route = MakeRoute({Point(50, 50), Point(150, 50), Point(250, 50), Point(350, 50)});
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(route.GetMoveLength(), 400);
    EXPECT_EQ(route.GetThreatWeightedMoveLength(), 400);
    EXPECT_EQ(route.GetThreatSum(), 0);
}

std::vector<Point> Row(int count)
{
    std::vector<Point> points;
    for (int i = 0; i < count; ++i)
        points.push_back(CellCentre(i, 0));
    return points;
}

std::vector<int> CodesOf(const FPRouteOutput& route)
{
    return std::vector<int>(route.GetCodePoints().begin(), route.GetCodePoints().end());
}

TEST(FPRouteOutputTest, CodePointsAtTheForcedIndexAndThenEverySpacing)
{
    TextTable table({std::string(50, '#')});
    FPRouteInput request = PlainRequest(table.Get(), CellCentre(0, 0), CellCentre(49, 0));
    request.SetCodeSpacingEnabled(CPodFloat(1));
    FPRouteOutput route = MakeRoute(Row(50));
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    // The first is forced at index 2, then one follows every 20: 22, 42, and 62 would be past the
    // 50 points. Evaluating again replaces the list instead of adding to it, which the repeated
    // calls below depend on.
    EXPECT_EQ(CodesOf(route), (std::vector<int>{2, 22, 42}));

    request.SetDenseCodePoints(true);
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    std::vector<int> dense;
    for (int i = 2; i < 50; i += 3)
        dense.push_back(i);
    EXPECT_EQ(CodesOf(route), dense);

    // The forced index follows the formation start.
    request.SetDenseCodePoints(false);
    // Evaluate reads this index and does not reset it first. The forced point moves to 10 + 2 =
    // 12, the next is 32, and 52 is past the end.
    route.SetFormationStartIndex(10);
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(CodesOf(route), (std::vector<int>{12, 32}));
}

TEST(FPRouteOutputTest, RequestedCodePointsArePlacedSortedAndKeepTheirGap)
{
    TextTable table({std::string(50, '#')});
    FPRouteInput request = PlainRequest(table.Get(), CellCentre(0, 0), CellCentre(49, 0));
    request.SetCodeSpacingEnabled(CPodFloat(1))
        .SetCodePointMode(FPRouteInput::kCodePointModeExact)
        // The first lies on index 0 and is ignored; the second is off the
        // route and goes to the nearest point; the third lies on index 5.
        .SetRequestedCodePoints({CellCentre(0, 0), Point(3050, 60), CellCentre(5, 0)});
    FPRouteOutput route = MakeRoute(Row(50));
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    // Index 2 is too close before 5 to be forced; 25 comes 20 after 5 and
    // 5 before 30; after 30 the next would be 50, past the end.
    EXPECT_EQ(CodesOf(route), (std::vector<int>{5, 25, 30}));
    EXPECT_EQ(route.GetNextCodePoint(5), 25);
    EXPECT_EQ(route.GetNextCodePoint(30), -1);
    std::vector<Point> locations;
    route.GetCodePointLocations(locations);
    EXPECT_EQ(locations, (std::vector<Point>{CellCentre(5, 0), CellCentre(25, 0), CellCentre(30, 0)}));
}

TEST(FPRouteOutputTest, LegBoundariesFromTheWaypoints)
{
    TextTable first({"#########"});
    TextTable middle({"#########"});
    TextTable last({"#########"});
    FPRouteInput request;
    request.SetStartPoint(CellCentre(0, 0))
        .SetFirstWaypoint(CellCentre(2, 0))
        .SetSecondWaypoint(CellCentre(6, 0))
        .SetEndPoint(CellCentre(8, 0))
        .SetFirstLegTable(first.Get())
        .SetMiddleLegTable(middle.Get())
        .SetLastLegTable(last.Get());
    FPRouteOutput route = MakeRoute(Row(9));
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(route.GetFirstLegEndIndex(), 2);
    EXPECT_EQ(route.GetLastLegStartIndex(), 6);

    // Waypoints off the route: the first falls back to the lowest reachable
    // index below the last leg, the second to the route's end without a terrain table.
    request.SetFirstWaypoint(Point(250, 60)).SetSecondWaypoint(Point(650, 60));
    // Both waypoints lie 10 m beside a route point, in the same cell, yet do not match: only an
    // equal point does.
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(route.GetLastLegStartIndex(), 8);
    EXPECT_EQ(route.GetFirstLegEndIndex(), 0);

    // A first waypoint that no point of the route connects to stays -1 when asked.
    TextTable split({"####.####"});
    request.SetMiddleLegTable(split.Get()).SetKeepUnmatchedLegIndices(true).SetSecondWaypoint(CellCentre(8, 0));
    request.SetFirstWaypoint(Point(150, 60));
    FPRouteOutput rightHalf = MakeRoute({CellCentre(5, 0), CellCentre(6, 0), CellCentre(7, 0)});
    // The blocked column 4 cuts the waypoint at column 1 off from the three points in columns 5 to
    // 7, so no fallback is found either.
    ASSERT_TRUE(rightHalf.Evaluate(request, first.Get()));
    EXPECT_EQ(rightHalf.GetFirstLegEndIndex(), -1);
}

TEST(FPRouteOutputTest, PointQueries)
{
    const FPRouteOutput route = MakeRoute({Point(0, 0), Point(100, 0), Point(200, 0), Point(100, 0)});
    EXPECT_EQ(route.FindPointIndex(Point(100, 0)), 1);
    EXPECT_EQ(route.FindPointIndexFromEnd(Point(100, 0)), 3);
    // A miss gives 4 + 1 = 5, so a caller has to compare the result with the point count before
    // using it as an index.
    EXPECT_EQ(route.FindPointIndex(Point(7, 7)), 5); // count + 1, not -1
    EXPECT_EQ(route.FindPointIndexFromEnd(Point(7, 7)), 5);
    // (150, 0) is 50 m from indices 1, 2 and 3.
    EXPECT_EQ(route.FindNearestPoint(Point(150, 0)), 1);
    EXPECT_EQ(route.FindNearestPointFromEnd(Point(150, 0)), 3);
    // Index 2 is the closest, but at this distance the answer is 0, so a result of 0 does not
    // prove that a point is near.
    EXPECT_EQ(route.FindNearestPoint(Point(500000, 0)), 0);
    EXPECT_TRUE(route.PassesWithin(Point(200, 50), 50));
    EXPECT_FALSE(route.PassesWithin(Point(200, 51), 50));
    EXPECT_FALSE(FPRouteOutput().PassesWithin(Point(0, 0), 1000));
    // Equally near 1 and 3: the step into 3 heads west (bearing pi / 2), into 1 east.
    EXPECT_EQ(route.FindNearestPointByHeading(Point(100, 10), 0, 3, FPPi / 2), 3);
    EXPECT_EQ(route.FindNearestPointByHeading(Point(100, 10), 0, 3, -FPPi / 2), 1);
    EXPECT_EQ(route.FindNearestPointByHeading(Point(200, 10), 0, 3, CPodFloat(0)), 2);
}

TEST(FPRouteOutputTest, PassableRuns)
{
    TextTable table({"##.##"});
    const FPRouteOutput route = MakeRoute(Row(5));
    EXPECT_EQ(route.FindEndOfPassableRun(*table.Get()), 1);
    EXPECT_EQ(route.FindFirstPassablePointFrom(*table.Get(), 2), 3);
    // Column 1 is exactly 100 m from column 2, so the radius of 100 takes it in and 99 finds
    // nothing.
    EXPECT_EQ(route.FindFirstPassablePointWithin(CellCentre(2, 0), 100, *table.Get()), 1);
    EXPECT_EQ(route.FindFirstPassablePointWithin(CellCentre(2, 0), 99, *table.Get()), -1);
    // The last argument is the index the backward walk starts from, -1 meaning the route's end.
    // From index 4 the run joined to column 4 reaches back to 3; from there column 0 is cut off,
    // which gives -1; starting at 1 it reaches back to 0.
    EXPECT_EQ(route.FindStartOfReachableRun(*table.Get(), CellCentre(4, 0), -1), 3);
    EXPECT_EQ(route.FindStartOfReachableRun(*table.Get(), CellCentre(0, 0), -1), -1);
    EXPECT_EQ(route.FindStartOfReachableRun(*table.Get(), CellCentre(0, 0), 1), 0);
    EXPECT_EQ(route.FindLastReachablePoint(table.Get(), CellCentre(0, 0)), 1);
    TextTable closed({"....."});
    // With nothing passable the last index comes back, not -1, so the caller has to check that
    // point itself.
    EXPECT_EQ(route.FindFirstPassablePoint(*closed.Get()), 4);
}

TEST(FPRouteOutputTest, FirstPointAtAKnownEnemy)
{
    SetTerrainCellSize(100);
    ScenSideIntel intel(5, 1);
    intel.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(1, 0), 2);
    intel.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(3, 0), 2);
    const FPRouteOutput route = MakeRoute(Row(5));
    EXPECT_EQ(route.FindFirstPointAtKnownEnemy(intel, 0, FPNullPoint, 0), 1);
    EXPECT_EQ(route.FindFirstPointAtKnownEnemy(intel, 2, FPNullPoint, 0), 3);
    // A negative start counts as 0. The point and radius leave out what lies near: index 1 is 100
    // m away, within 150, so the enemy at index 3 is the first.
    EXPECT_EQ(route.FindFirstPointAtKnownEnemy(intel, -5, CellCentre(0, 0), 150), 3);
    EXPECT_EQ(route.FindFirstPointAtKnownEnemy(intel, 9, FPNullPoint, 0), -1);
}

TEST(FPRouteOutputTest, AppendAndCopy)
{
    FPRouteOutput route = MakeRoute({Point(0, 0), Point(1, 0)});
    // With true, the shared point (1, 0) is kept once and the added route's last point (3, 0) is
    // left out; with false, the points are added as they are.
    route.AppendRoute(MakeRoute({Point(1, 0), Point(2, 0), Point(3, 0)}), true);
    EXPECT_EQ(std::vector<Point>(route.GetPoints().begin(), route.GetPoints().end()),
              (std::vector<Point>{Point(0, 0), Point(1, 0), Point(2, 0)}));
    route.AppendRoute(MakeRoute({Point(9, 9)}), false);
    EXPECT_EQ(route.GetPointCount(), 4);

    FPRouteOutput part;
    route.CopySubRoute(part, 1, 2);
    EXPECT_EQ(std::vector<Point>(part.GetPoints().begin(), part.GetPoints().end()),
              (std::vector<Point>{Point(1, 0), Point(2, 0)}));
    // part still holds two points from the call above, so the call has to clear it as well as turn
    // the range down.
    route.CopySubRoute(part, 2, 7); // past the end: the target stays empty
    EXPECT_FALSE(part.HasRoute());
}

// --- Stored form ---

FPRouteOutput StoredRoute()
{
    // Builds the same route as the fixture above, for tests that do not use it. The result code,
    // formation indices and code point set after Evaluate differ from what a load gives where they
    // are not stored, so a test can tell the two apart.
    TextTable table({"5555", "5555"});
    const std::vector<std::uint16_t> threat = {0, 35, 0, 0, 0, 0, 40, 0};
    const std::vector<std::uint16_t> second = {7, 0, 0, 0, 0, 0, 0, 0};
    FPRouteInput request = PlainRequest(table.Get(), Point(50, 50), Point(350, 150));
    request.SetThreatGrid(threat).SetSecondThreatGrid(second).SetThreatGridWidth(4).SetThreatGridCellSize(100).SetOwnStrength(100);
    FPRouteOutput route = MakeRoute({Point(50, 50), Point(150, 50), Point(250, 150), Point(350, 150)});
    EXPECT_TRUE(route.Evaluate(request, nullptr));
    route.SetResultCode(9);
    route.SetFormationStartIndex(1);
    route.SetFormationEndIndex(2);
    route.AddCodePoint(3);
    return route;
}

std::vector<std::uint8_t> Store(FPRouteOutput route, std::int32_t version)
{
    // Serialize both stores and loads, depending on the archive; taking the route by value lets a
    // const one be stored and leaves the caller's untouched.
    MapTestArchive archive(version);
    route.Serialize(archive);
    return archive.Bytes();
}

TEST(FPRouteOutputTest, StoredFormAtEveryGatedVersion)
{
    using namespace ScenVersions;
    const FPRouteOutput stored = StoredRoute();
    const FPRouteOutput fresh;
    struct Case
    {
        std::int32_t version;
        bool crossingIndex, resultCode, kinds, secondThreat, legIndices, stageIndices, codePoints;
    };
    // Each row stores what the row before does and one thing more, so a wrong gate shows in the
    // first row it touches; code points are gated before the stage indices.
    const Case cases[] = {
        {73, false, false, false, false, false, false, false},
        {kRouteVersionFirstCrossingIndex, true, false, false, false, false, false, false},
        {kRouteVersionResultCode, true, true, false, false, false, false, false},
        {kRouteVersionMovementKinds, true, true, true, false, false, false, false},
        {kRouteVersionSecondThreat, true, true, true, true, false, false, false},
        {kRouteVersionLegIndices, true, true, true, true, true, false, false},
        {kRouteVersionCodePoints, true, true, true, true, true, false, true},
        {kRouteVersionStageIndices, true, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        MapTestArchive reader(c.version, Store(stored, c.version));
        FPRouteOutput loaded;
        loaded.Serialize(reader);
        ASSERT_FALSE(reader.HasFailed());
        // Nothing left over shows that storing and loading agree on which fields this version
        // holds.
        EXPECT_EQ(reader.GetRemainingBytes(), 0);
        EXPECT_EQ(loaded.GetPointCount(), 4);
        EXPECT_EQ(loaded.GetMoveLength(), stored.GetMoveLength());
        EXPECT_EQ(loaded.GetFirstSignificantThreatIndex(), 1);
        // Where the data does not hold it, the crossing index loads as 0, not as kNoIndex.
        EXPECT_EQ(loaded.GetFirstCrossingIndex(), c.crossingIndex ? FPRouteOutput::kNoIndex : 0);
        EXPECT_EQ(loaded.GetResultCode(), c.resultCode ? 9 : 0);
        // Kind 1 is expected in every row, as it is both the stored kind and what loading gives
        // where none is stored.
        EXPECT_EQ(loaded.GetMiddleLegMovementKind(), 1);
        EXPECT_EQ(loaded.GetSecondThreatSum(), c.secondThreat ? 7 : 0);
        EXPECT_EQ(loaded.GetMaxSecondThreatIndex(), c.secondThreat ? 0 : FPRouteOutput::kNoIndex);
        EXPECT_EQ(loaded.GetLastLegStartIndex(), 0);
        EXPECT_EQ(loaded.GetFormationStartIndex(), c.stageIndices ? 1 : fresh.GetFormationStartIndex());
        EXPECT_EQ(loaded.GetFormationEndIndex(), c.stageIndices ? 2 : fresh.GetFormationEndIndex());
        EXPECT_EQ(CodesOf(loaded), c.codePoints ? std::vector<int>{3} : std::vector<int>{});
    }
}

TEST(FPRouteOutputTest, MovementKindsAreStoredAsBytes)
{
    TextTable wheeled({"##"}, 5);
    FPRouteOutput route = MakeRoute({CellCentre(0, 0), CellCentre(1, 0)});
    ASSERT_TRUE(route.Evaluate(PlainRequest(wheeled.Get(), CellCentre(0, 0), CellCentre(1, 0)), nullptr));
    const std::int32_t version = ScenVersions::kRouteVersionStageIndices;
    MapTestArchive reader(version, Store(route, version));
    FPRouteOutput loaded;
    loaded.Serialize(reader);
    EXPECT_EQ(loaded.GetMiddleLegMovementKind(), 5);
    EXPECT_EQ(loaded.GetFirstLegMovementKind(), 5);
    EXPECT_EQ(loaded.GetLastLegMovementKind(), 5);
}

// Byte offsets in the stored form of StoredRoute at the current version.
constexpr std::size_t kStoredPointsEnd = 4 + 4 * 8;
// A four-byte count and four points of two four-byte coordinates end at 36; seven four-byte fields
// follow, so the peak index lies at 64. A field added before it in Serialize moves this offset.
constexpr std::size_t kStoredMaxThreatIndexAt = kStoredPointsEnd + 7 * 4;

// Writes the lowest byte first, so -2 becomes FE FF FF FF. There is no bounds check: four bytes
// must exist from at on.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

TEST(FPRouteOutputTest, LoadingRefusesIndicesOffTheRouteAndCountsPastTheData)
{
    const std::int32_t version = ScenVersions::kRouteVersionStageIndices;
    const std::vector<std::uint8_t> good = Store(StoredRoute(), version);
    {
        MapTestArchive reader(version, good);
        FPRouteOutput loaded;
        loaded.Serialize(reader);
        ASSERT_FALSE(reader.HasFailed());
        ASSERT_EQ(loaded.GetMaxThreatIndex(), 2);
    }
    struct Case
    {
        const char* name;
        std::size_t at;
        std::int32_t value;
    };
    // Counted from the end: the last two bytes are the one code point, the four before them its
    // count, and the eight before that the two stage indices.
    const std::size_t codeCountAt = good.size() - 4 - 2;
    const std::size_t stageAt = codeCountAt - 8;
    // Valid indices are 0 to 3, with -1 for none, so 4 and -2 are the nearest wrong values. A
    // count of 1 << 28 points would need 2 GiB, and 3 code points need six bytes where two remain.
    const Case cases[] = {
        {"point count past the data", 0, 1 << 28},
        {"negative point count", 0, -1},
        {"peak index past the points", kStoredMaxThreatIndexAt, 4},
        {"peak index below -1", kStoredMaxThreatIndexAt, -2},
        {"stage index past the points", stageAt, 77},
        {"code point count past the data", codeCountAt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        PutInt32(bytes, c.at, c.value);
        MapTestArchive reader(version, bytes);
        FPRouteOutput loaded;
        loaded.Serialize(reader);
        EXPECT_TRUE(reader.HasFailed());
        // A refused load leaves no points, so a half-read route cannot be used by mistake.
        EXPECT_FALSE(loaded.HasRoute());
    }
    // A code point past the route.
    std::vector<std::uint8_t> bytes = good;
    bytes[bytes.size() - 2] = 9;
    MapTestArchive reader(version, bytes);
    FPRouteOutput loaded;
    loaded.Serialize(reader);
    EXPECT_TRUE(reader.HasFailed());
}

// A step's length comes from a table kept per cell size. Over every
// movement value and both kinds of step it gives what the wide division
// gives, for cell sizes met one after another and back again (the table
// must follow each change), for one so big that the step's metres wrap as
// whole numbers, and on a second thread evaluating other sizes at once.
TEST(FPRouteOutputTest, StepLengthsAreTheWideDivisionAtEveryValueAndCellSize)
{
    const auto checkSizes = [](const std::vector<std::int32_t>& cellSizes) {
        for (const std::int32_t cellSize : cellSizes)
            for (int value = 1; value <= 255; ++value) {
                SCOPED_TRACE(testing::Message() << "cell size " << cellSize << ", value " << value);
                const std::vector<std::uint8_t> bytes(4, static_cast<std::uint8_t>(value));
                MapMovementTable table(1);
                ASSERT_TRUE(table.SetData(bytes.data(), 2, 2, 100));
                FPRouteInput request = PlainRequest(&table, Point(50, 50), Point(150, 150));
                request.SetCellSize(cellSize);
                // A straight step is 100 and a diagonal one 140 per metre of cell, divided by the
                // value and cut: for 100 m cells and value 7 that is 1428 and 2000.
                const std::int32_t straight = (CPodFloat(cellSize * 100) / value).ToInt();
                const std::int32_t diagonal = (CPodFloat(cellSize * 140) / value).ToInt();
                // The first point counts as a straight step.
                FPRouteOutput one = MakeRoute({Point(50, 50)});
                ASSERT_TRUE(one.Evaluate(request, nullptr));
                EXPECT_EQ(one.GetMoveLength(), straight);
                FPRouteOutput three = MakeRoute({Point(50, 50), Point(150, 50), Point(50, 150)});
                ASSERT_TRUE(three.Evaluate(request, nullptr));
                // Added as unsigned numbers, where a sum past the range wraps; for signed ones
                // that would be undefined.
                EXPECT_EQ(three.GetMoveLength(),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(straight) * 2u +
                                                    static_cast<std::uint32_t>(diagonal)));
            }
    };
    // 3745 m cells make a diagonal step of 524300 m, past what a whole
    // number holds in the fixed-point form.
    std::thread other(checkSizes, std::vector<std::int32_t>{250, 100, 250, 7});
    checkSizes({100, 250, 100, 3745, 1, 100});
    // Destroying a thread that has not been joined ends the program, so this has to come before
    // the scope closes.
    other.join();
}

// Each point is valued in the cell it lies in: the first and last metre of
// a cell, the grid's last cell, a point past the grid's end or left of it
// (no cell: the route fails), and a table of other cells than the route's,
// which places the point itself.
TEST(FPRouteOutputTest, EachPointIsValuedInTheCellItLiesIn)
{
    TextTable table({"1234", "5678"});
    FPRouteInput request = PlainRequest(table.Get(), Point(0, 0), Point(399, 199));
    request.SetCellSize(100);
    const auto step = [](bool diagonal, int value) {
        return (CPodFloat(100 * (diagonal ? 140 : 100)) / value).ToInt();
    };
    // The values are 10, 10, 20, 60, 70 and 80. A step counts as diagonal when both coordinates
    // change, however little: from (0, 0) to (99, 0) is straight, from (99, 0) to (100, 99) is
    // diagonal. The sum is 1000 + 1000 + 700 + 233 + 200 + 125 = 3258.
    const std::vector<Point> points{Point(0, 0),    Point(99, 0),   Point(100, 99),
                                    Point(199, 100), Point(200, 199), Point(399, 199)};
    FPRouteOutput route = MakeRoute(points);
    ASSERT_TRUE(route.Evaluate(request, nullptr));
    EXPECT_EQ(route.GetMoveLength(), step(false, 10) + step(false, 10) + step(true, 20) + step(true, 60) +
                                         step(true, 70) + step(false, 80));

    // Column 4, row 2 and the two negative coordinates have no cell. -1 / 100 is 0 in whole
    // numbers, so without a check of its own -1 would be valued in the first column or row.
    for (const Point& off : {Point(400, 100), Point(100, 200), Point(-1, 50), Point(50, -1)}) {
        SCOPED_TRACE(testing::Message() << off.x << "," << off.y);
        FPRouteOutput outside = MakeRoute({Point(50, 50), off});
        EXPECT_FALSE(outside.Evaluate(request, nullptr));
        EXPECT_EQ(outside.GetPointCount(), 0);
    }

    // 50 m cells, valued 10 times one more than their column.
    std::vector<std::uint8_t> bytes;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            bytes.push_back(static_cast<std::uint8_t>(10 * (column + 1)));
    MapMovementTable fine(1);
    ASSERT_TRUE(fine.SetData(bytes.data(), 8, 4, 50));
    FPRouteOutput over = MakeRoute({Point(49, 10), Point(50, 10), Point(399, 199)});
    // The table passed here takes the place of the request's: x = 50 is column 1 of the 50 m
    // cells, value 20, where the request's table would give 10.
    ASSERT_TRUE(over.Evaluate(request, &fine));
    EXPECT_EQ(over.GetMoveLength(), step(false, 10) + step(false, 20) + step(true, 80));
}

// A route's points stamp changes with every way its points can change, and
// a copy keeps the stamp with the points.
TEST(FPRouteOutputPointsStampTest, EveryChangeOfThePointsTakesANewStamp)
{
    FPRouteOutput route;
    EXPECT_EQ(route.GetPointsStamp(), 0u) << "no points ever";
    route.GetPoints().push_back(Point(10, 10));
    const std::uint64_t filled = route.GetPointsStamp();
    EXPECT_NE(filled, 0u);
    // A copy holds the same points, so it may share the stamp: equal stamps stand for equal
    // points.
    FPRouteOutput copy = route;
    EXPECT_EQ(copy.GetPointsStamp(), filled);

    FPRouteOutput other;
    other.GetPoints().push_back(Point(20, 20));
    copy.AppendRoute(other, false);
    EXPECT_NE(copy.GetPointsStamp(), filled);
    const std::uint64_t appended = copy.GetPointsStamp();
    // The points are written into route, which must keep neither its old stamp nor take that of
    // the route copied from.
    copy.CopySubRoute(route, 0, 1);
    EXPECT_NE(route.GetPointsStamp(), filled);
    EXPECT_NE(route.GetPointsStamp(), appended);
    const std::uint64_t sub = route.GetPointsStamp();
    route.ResetStatistics();
    EXPECT_NE(route.GetPointsStamp(), sub);
    route.Reset();
    EXPECT_EQ(route.GetPointsStamp(), 0u) << "empty again, as new";
}
} // namespace
