/*
 * Pins down how a ring walk over map cells finds a place for a point that cannot be entered. The
 * first tests record the order of the bare walk; the rest run the searches over a small map split
 * by a river, where that order can settle ties. The searches move the point they are given in
 * place, so a test sets it again before a call unless it means to go on from the last result.
 */
#include "intel/MapReachableSearch.h"

#include "intel/RouteTestSupport.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Point = FPPoint<std::int32_t>;
using Cell = std::pair<std::int32_t, std::int32_t>;

// Records the cells in the order the walk offers them. Neither callback returns true, and the walk
// then runs on to the last ring the map has room for, without offering the centre cell itself.
std::vector<Cell> WalkAll(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height)
{
    std::vector<Cell> cells;
    WalkCellRings(
        column, row, width, height,
        [&](std::int32_t i, std::int32_t j) {
            cells.emplace_back(i, j);
            return false;
        },
        [] { return false; });
    return cells;
}

TEST(CellRingWalkTest, VisitsTopRowRightColumnBottomRowLeftColumn)
{
    // A corner can come up twice: (3, 1) closes the top row of ring 1 and opens its right column.
    // The left column starts one row above the ring, so ring 1 already reaches (1, 0).
    const std::vector<Cell> expected = {
        // ring 1
        {1, 1}, {2, 1}, {3, 1}, {3, 1}, {3, 2}, {3, 3}, {1, 3}, {2, 3}, {1, 0}, {1, 1}, {1, 2},
        // ring 2
        {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 4},
        {0, 0}, {0, 1}, {0, 2}, {0, 3}};
    EXPECT_EQ(WalkAll(2, 2, 5, 5), expected);
}

TEST(CellRingWalkTest, APointInRowZeroNeverSeesTheRightColumnInRowZero)
{
    const std::vector<Cell> cells = WalkAll(2, 0, 5, 3);
    // Row -1 is off the map, so the ring has no top row: it opens with the right column, which
    // begins in row 1.
    const std::vector<Cell> firstRing(cells.begin(), cells.begin() + 4);
    EXPECT_EQ(firstRing, (std::vector<Cell>{{3, 1}, {1, 1}, {2, 1}, {1, 0}}));
    EXPECT_EQ(std::count(cells.begin(), cells.end(), Cell{3, 0}), 0);
    EXPECT_EQ(std::count(cells.begin(), cells.end(), Cell{4, 0}), 0);
}

constexpr std::int32_t kMajorRiver = 10;
constexpr std::int32_t kLightBridge = 48;
constexpr std::int32_t kStream = 56;

// 20 x 12 cells; a river down column 10 with a bridge in row 2 and a ford in row 9.
class ReachableSearch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        terrain = std::make_unique<RouteMap>(20, 12);
        terrain->SetEffect(kMajorRiver, 0, 0);
        terrain->SetEffect(kLightBridge, 0.75, 0.5);
        terrain->SetEffect(kStream, 0.25, 0.1);
        for (std::int32_t row = 0; row < 12; ++row)
            terrain->Put(10, row, row == 9 ? kStream : kMajorRiver);
        terrain->Put(10, 2, kLightBridge);
    }

    MapTerrainTable& Terrain() { return terrain->Table(); }

    std::unique_ptr<RouteMap> terrain;
};

constexpr int kFoot = RouteMap::kFoot;

TEST_F(ReachableSearch, SnapLeavesAnEnterablePointAndOtherwiseTakesTheFirstCellOfTheWalk)
{
    Point point(123, 456);
    SnapToPassableCell(Terrain(), point, kFoot, 0);
    EXPECT_EQ(point, Point(123, 456));
    // (1020, 560) lies in cell (10, 5); ring 1 starts at its top left, (9, 4), which is open, so
    // the point lands on that centre.
    point = Point(1020, 560); // on the river
    SnapToPassableCell(Terrain(), point, kFoot, 0);
    EXPECT_EQ(point, CellCentre(9, 4));
    // 20 x 12 cells of 100 end at 1999 and 1199. The clamped point can be entered, so it stays at
    // the edge and is not moved to a centre.
    point = Point(-50, 99999); // off the map: clamped
    SnapToPassableCell(Terrain(), point, kFoot, 0);
    EXPECT_EQ(point, Point(0, 1199));
}

TEST_F(ReachableSearch, NearestReachableCellAvoidsCrossingsWhenAsked)
{
    const Point bridge = CellCentre(10, 2);
    Point point = bridge;
    FindNearestReachableCell(Terrain(), point, CellCentre(12, 2), kFoot, 0, false, false);
    EXPECT_EQ(point, bridge);
    // The point still stands on the bridge, which the call before accepted. Now the bridge is
    // ruled out and the reference point picks the bank: (12, 2) draws it east, (0, 2) below draws
    // it west.
    FindNearestReachableCell(Terrain(), point, CellCentre(12, 2), kFoot, 0, true, true);
    EXPECT_EQ(point, CellCentre(11, 2));
    point = bridge;
    FindNearestReachableCell(Terrain(), point, CellCentre(0, 2), kFoot, 0, false, true);
    EXPECT_EQ(point, CellCentre(9, 2));
}

TEST_F(ReachableSearch, NearestConnectedCellHonoursTheLimit)
{
    Point point = CellCentre(10, 5);
    EXPECT_TRUE(FindNearestConnectedCell(Terrain(), point, CellCentre(2, 5), kFoot, 0, false, 0, FPNullPoint));
    EXPECT_EQ(point, CellCentre(9, 5));
    point = CellCentre(10, 5);
    // A limit of 100 round (11, 5) leaves cells of the far bank. Bridge and ford join the banks,
    // so these count as connected with (2, 5), and (11, 5) is the nearest of them to it.
    EXPECT_TRUE(FindNearestConnectedCell(Terrain(), point, CellCentre(2, 5), kFoot, 0, false, 100, CellCentre(11, 5)));
    EXPECT_EQ(point, CellCentre(11, 5));
    point = CellCentre(10, 5);
    EXPECT_FALSE(FindNearestConnectedCell(Terrain(), point, CellCentre(2, 5), kFoot, 0, false, 10, CellCentre(10, 6)));
    EXPECT_EQ(point, CellCentre(10, 5));
}

TEST_F(ReachableSearch, NearestReachableLocation)
{
    ReachableLocationRequest request;
    request.start = CellCentre(2, 5);

    // The start itself: true at once, not even clamped.
    Point point(-500, -500);
    ReachableLocationRequest atStart;
    atStart.start = point;
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, atStart));
    EXPECT_EQ(point, Point(-500, -500));

    // A start on the river: false, the point only clamped.
    ReachableLocationRequest wet;
    wet.start = CellCentre(10, 5);
    point = Point(99999, 50);
    EXPECT_FALSE(FindNearestReachableLocation(Terrain(), point, kFoot, wet));
    EXPECT_EQ(point, Point(1999, 50));

    // An enterable, connected point stays; one on the river goes to the cell nearest the start.
    point = Point(1733, 1020);
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, request));
    EXPECT_EQ(point, Point(1733, 1020));
    point = CellCentre(10, 5);
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, request));
    EXPECT_EQ(point, CellCentre(9, 5));

    // Without a start: the first ring's cell nearest the null point. The
    // left column starts a row above the ring, so (9, 3) is in it.
    point = CellCentre(10, 5);
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, ReachableLocationRequest{}));
    EXPECT_EQ(point, CellCentre(9, 3));

    // Keeping away from listed points.
    const std::vector<Point> avoid = {CellCentre(9, 5)};
    // The list is held by pointer and must outlive the call. A radius of 150 rules out (9, 4) and
    // (9, 6), each 100 from (9, 5); (9, 3) is 200 off and nearer the start than the far bank,
    // about 728 against 900.
    ReachableLocationRequest away = request;
    away.exclusionRadius = 150;
    away.exclusionList = &avoid;
    point = CellCentre(10, 5);
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, away));
    EXPECT_EQ(point, CellCentre(9, 3));
}

TEST_F(ReachableSearch, TheStartIsTakenOnlyWhenItsRingHasNothingElse)
{
    // Only the start lies within the limit, so the start is the only candidate.
    ReachableLocationRequest request;
    request.start = CellCentre(9, 5);
    request.limit = 1;
    request.centre = CellCentre(9, 5);
    Point point = CellCentre(10, 5);
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, request));
    EXPECT_EQ(point, CellCentre(9, 5));
    request.notAtStart = true;
    point = CellCentre(10, 5);
    EXPECT_FALSE(FindNearestReachableLocation(Terrain(), point, kFoot, request));
    EXPECT_EQ(point, CellCentre(10, 5));

    // With other candidates in the start's ring, the nearest of them wins.
    request = ReachableLocationRequest{};
    request.start = CellCentre(9, 5);
    point = CellCentre(10, 5);
    EXPECT_TRUE(FindNearestReachableLocation(Terrain(), point, kFoot, request));
    // (9, 4) and (9, 6) are both 100 from the start; (9, 4) comes first in the walk and keeps the
    // place.
    EXPECT_EQ(point, CellCentre(9, 4));
}

TEST_F(ReachableSearch, EnterablePointOnTheLine)
{
    Point to = CellCentre(15, 5);
    FindEnterablePointOnLine(Terrain(), kFoot, CellCentre(5, 5), to, false, 0);
    EXPECT_EQ(to, CellCentre(9, 5));
    to = CellCentre(10, 5);
    FindEnterablePointOnLine(Terrain(), kFoot, CellCentre(5, 5), to, true, 0);
    EXPECT_EQ(to, CellCentre(9, 5));
    to = CellCentre(15, 5);
    // With the flag set, an end that can be entered is kept although the river lies between;
    // without it the line stops at the last cell before the river.
    FindEnterablePointOnLine(Terrain(), kFoot, CellCentre(5, 5), to, true, 0);
    EXPECT_EQ(to, CellCentre(15, 5));
}

} // namespace
