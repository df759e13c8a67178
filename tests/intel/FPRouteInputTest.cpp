/*
 * Checks a route request, which gathers points, tables and grids through chained setters and
 * answers questions about them. The cases cover whether the legs can be travelled, how much threat
 * a cell holds, how far that threat lowers a movement value and whether it is significant. Several
 * answers change once the first leg is set as not counted, so that flag is tried both ways.
 */
#include "intel/FPRouteInput.h"

#include "intel/RouteTestSupport.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Point = FPPoint<std::int32_t>;

TEST(FPRouteInputTest, NewAndResetRequestsHoldNullPointsAndNoTables)
{
    TextTable table({"#"});
    FPRouteInput request;
    request.SetStartPoint(Point(1, 2)).SetEndPoint(Point(3, 4)).SetMiddleLegTable(table.Get()).SetCellSize(50);
    request.Reset();
    for (const FPRouteInput& r : {FPRouteInput(), request}) {
        EXPECT_EQ(r.GetStartPoint(), FPNullPoint);
        EXPECT_EQ(r.GetFirstWaypoint(), FPNullPoint);
        EXPECT_EQ(r.GetSecondWaypoint(), FPNullPoint);
        EXPECT_EQ(r.GetEndPoint(), FPNullPoint);
        for (int leg = 0; leg < 3; ++leg)
            EXPECT_EQ(r.GetLegTable(leg), nullptr);
        EXPECT_EQ(r.GetCellSize(), 100);
    }
}

TEST(FPRouteInputTest, LegTablesByNumber)
{
    TextTable first({"#"});
    TextTable middle({"#"});
    TextTable last({"#"});
    FPRouteInput request;
    request.SetFirstLegTable(first.Get()).SetMiddleLegTable(middle.Get()).SetLastLegTable(last.Get());
    EXPECT_EQ(request.GetLegTable(0), first.Get());
    EXPECT_EQ(request.GetLegTable(1), middle.Get());
    EXPECT_EQ(request.GetLegTable(2), last.Get());
    // Numbers outside 0 to 2 give null instead of failing, so a caller has to test the result
    // before use.
    EXPECT_EQ(request.GetLegTable(3), nullptr);
    EXPECT_EQ(request.GetLegTable(-1), nullptr);

    // A copy borrows the same tables.
    const FPRouteInput copy = request;
    EXPECT_EQ(copy.GetLegTable(1), middle.Get());
}

TEST(FPRouteInputTest, LegsAreTestedOnlyWhereTheyExist)
{
    // Left and right halves apart in the blocked table; all one in the open one.
    TextTable blocked({"##.##", "##.##"});
    TextTable open({"#####", "#####"});
    const Point left(50, 50);
    const Point leftToo(150, 150);
    const Point right(450, 50);

    // A leg exists only where its two ends differ: start equal to firstWaypoint means no first
    // leg, and secondWaypoint equal to end means no last leg. The table of a leg that does not
    // exist may be null.
    struct Case
    {
        const char* name;
        Point start, firstWaypoint, secondWaypoint, end;
        MapMovementTable* firstTable;
        MapMovementTable* middleTable;
        MapMovementTable* lastTable;
        bool connected;
    };
    // Cells are 100 m wide, so x = 50 is column 0, x = 450 column 4 and x = 900 column 9, off the
    // five columns. One failing leg is enough: going from right to left on the blocked table fails
    // although the middle leg is open.
    const Case cases[] = {
        {"plain route within one side", left, left, leftToo, leftToo, nullptr, blocked.Get(), nullptr, true},
        {"plain route across the gap", left, left, right, right, nullptr, blocked.Get(), nullptr, false},
        {"plain route across on an open table", left, left, right, right, nullptr, open.Get(), nullptr, true},
        {"first leg across the gap", right, left, leftToo, leftToo, blocked.Get(), open.Get(), nullptr, false},
        {"first leg on an open table", right, left, leftToo, leftToo, open.Get(), blocked.Get(), nullptr, true},
        {"last leg across the gap", left, left, leftToo, right, nullptr, open.Get(), blocked.Get(), false},
        {"last leg on an open table", left, left, leftToo, right, nullptr, blocked.Get(), open.Get(), true},
        {"a needed leg without a table", right, left, leftToo, leftToo, nullptr, open.Get(), nullptr, false},
        {"no middle table", left, left, leftToo, leftToo, nullptr, nullptr, nullptr, false},
        {"a point off the map", left, left, Point(900, 50), Point(900, 50), nullptr, open.Get(), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPRouteInput request;
        request.SetStartPoint(c.start)
            .SetFirstWaypoint(c.firstWaypoint)
            .SetSecondWaypoint(c.secondWaypoint)
            .SetEndPoint(c.end)
            .SetFirstLegTable(c.firstTable)
            .SetMiddleLegTable(c.middleTable)
            .SetLastLegTable(c.lastTable);
        EXPECT_EQ(request.AreLegsConnected(), c.connected);
    }
}

} // namespace

namespace
{

// The factor is 1.0 without threat, drops at once when there is one, then falls in a straight line
// until threat 30 and stays there. For a foot search it is 0.25 - 0.2 * threat / 30: threat 15
// gives 0.15, threat 30 and above 0.05. Evaluating uses milder factors than searching.
TEST(FPRouteInputTest, PenaltyFactorFallsWithThreatAndIsHeavierForMotorisedSearches)
{
    TextTable foot({"#"}, 1);
    TextTable wheeled({"#"}, 5);
    struct Case
    {
        const char* name;
        MapMovementTable* table;
        bool evaluating;
        std::int32_t threat;
        double expected;
    };
    const Case cases[] = {
        {"no threat", foot.Get(), false, 0, 1.0},
        {"no threat, evaluating", wheeled.Get(), true, 0, 1.0},
        {"foot search, heavy threat", foot.Get(), false, 31, 0.05},
        {"foot search, threat at the top of the scale", foot.Get(), false, 30, 0.05},
        {"foot search, half way", foot.Get(), false, 15, 0.15},
        {"foot search, slight threat", foot.Get(), false, 1, 0.25 - 0.2 / 30},
        {"motorised search, heavy threat", wheeled.Get(), false, 1000, 0.025},
        {"motorised search, half way", wheeled.Get(), false, 15, 0.0975},
        {"foot evaluation, heavy threat", foot.Get(), true, 31, 0.5},
        {"motorised evaluation, heavy threat", wheeled.Get(), true, 31, 0.25},
        {"motorised evaluation, half way", wheeled.Get(), true, 15, 0.375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPRouteInput request;
        // The middle leg's table is enough to settle whether the request counts as motorised.
        request.SetMiddleLegTable(c.table);
        // CPodFloat is a fixed-point number with 1/4096 as its smallest step, so two steps of
        // rounding are allowed.
        EXPECT_NEAR(request.GetThreatPenaltyFactor(c.threat, c.evaluating).ToDouble(), c.expected, 2.0 / 4096);
    }
}

TEST(FPRouteInputTest, ThreatValueTakesTheLargerOfGridAndControlBase)
{
    // One threat cell and one control cell per case, both grids 1 x 1 of 100 m.
    struct Case
    {
        const char* name;
        std::uint16_t grid;
        std::uint8_t control;
        bool firstLegNotCounted;
        std::int32_t expected;
    };
    // With a control threat value of 40 the base is 40 for code 2, a quarter (10) for code 3, half
    // (20) for code 4 and nothing for 0, 1 or an unknown code. Not counting the first leg quarters
    // friendly ground, 12 / 4 = 3, halves contested ground, 50 / 2 = 25, and leaves enemy ground
    // and unknown codes as they are.
    const Case cases[] = {
        {"friendly ground", 12, 0, false, 12},
        {"friendly ground, first leg not counted", 12, 1, true, 3},
        {"enemy ground", 12, 2, false, 40},
        {"enemy ground, first leg not counted", 12, 2, true, 40},
        {"lightly contested", 12, 3, false, 12},
        {"lightly contested, grid below the base", 8, 3, false, 10},
        {"contested", 12, 4, false, 20},
        {"contested, strong grid", 50, 4, false, 50},
        {"contested, strong grid, first leg not counted", 50, 4, true, 25},
        {"unknown code", 12, 9, true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint16_t> grid = {c.grid};
        const std::vector<std::uint8_t> control = {c.control};
        FPRouteInput request;
        request.SetThreatGrid(grid)
            .SetThreatGridWidth(1)
            .SetThreatGridCellSize(100)
            .SetControlGrid(control)
            .SetControlGridWidth(1)
            .SetControlGridCellSize(100)
            .SetControlThreatValue(40)
            .SetFirstLegNotCounted(c.firstLegNotCounted);
        EXPECT_EQ(request.GetThreatValue(0, 0, FPNullPoint), c.expected);
    }
}

TEST(FPRouteInputTest, OwnUnitsCancelTheThreatOnlyWhenTheFirstLegIsNotCounted)
{
    SetTerrainCellSize(100);
    ScenSideIntel intel(4, 4);
    intel.SetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(1, 1), 3);
    const std::vector<std::uint16_t> grid(16, 30);
    FPRouteInput request;
    request.SetThreatGrid(grid).SetThreatGridWidth(4).SetThreatGridCellSize(100).SetForce(nullptr, &intel);
    const Point own = CellCentre(1, 1);
    // Index 5 is row 1, column 1 of the four-column grid, the cell with the own units; -1 stands
    // for no control cell. The units change nothing as long as the first leg counts.
    EXPECT_EQ(request.GetThreatValue(5, -1, own), 30);
    request.SetFirstLegNotCounted(true);
    EXPECT_EQ(request.GetThreatValue(5, -1, own), 0);
    // Without a location the own units cannot be looked up, and in a cell without them the threat
    // is quartered as on friendly ground: 30 / 4 is 7 in whole numbers.
    EXPECT_EQ(request.GetThreatValue(5, -1, FPNullPoint), 30 / 4);
    EXPECT_EQ(request.GetThreatValue(0, -1, CellCentre(0, 0)), 30 / 4);
}

TEST(FPRouteInputTest, GridIndicesOffTheGridReadNoThreat)
{
    const std::vector<std::uint16_t> grid(6, 9); // 3 x 2 cells
    FPRouteInput request;
    request.SetThreatGrid(grid).SetThreatGridWidth(3).SetThreatGridCellSize(100);
    EXPECT_EQ(request.GetThreatGridIndex(Point(250, 150)), 5);
    EXPECT_EQ(request.GetThreatGridIndex(Point(350, 50)), -1); // past the row's end, not the next row
    // Whole-number division turns -1 / 100 into 0, which would put this point in column 0, so
    // negative coordinates need a check of their own.
    EXPECT_EQ(request.GetThreatGridIndex(Point(-1, 50)), -1);
    EXPECT_EQ(request.ReadThreatGrid(request.GetThreatGridIndex(Point(50, 250))), 0); // below the last row
    EXPECT_EQ(request.GetThreatValue(6, -1, FPNullPoint), 0);
    EXPECT_EQ(request.GetThreatValue(-7, 99, FPNullPoint), 0);
    // A cell size of zero must be caught before it is used as a divisor.
    request.SetThreatGridCellSize(0);
    EXPECT_EQ(request.GetThreatGridIndex(Point(50, 50)), -1);
}

TEST(FPRouteInputTest, SignificanceComparesOwnStrengthOverThreatWithTheThreshold)
{
    SetTerrainCellSize(100);
    ScenSideIntel intel(2, 1);
    intel.SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(1, 0), 1);
    FPRouteInput request;
    request.SetOwnStrength(100).SetForce(nullptr, &intel);
    // A threat of 0 is not significant, and that has to be settled before strength is divided by
    // threat.
    EXPECT_FALSE(request.IsSignificantThreat(0, FPNullPoint));
    EXPECT_TRUE(request.IsSignificantThreat(21, FPNullPoint));  // 4.76 < 5
    EXPECT_FALSE(request.IsSignificantThreat(20, FPNullPoint)); // 5.0 is not below 5
    // The threshold drops from 5 to 0.1, or to 2.5 in a cell with a known enemy, here column 1.
    request.SetFirstLegNotCounted(true);
    EXPECT_TRUE(request.IsSignificantThreat(2000, CellCentre(0, 0)));  // 0.05 < 0.1
    EXPECT_FALSE(request.IsSignificantThreat(50, CellCentre(0, 0)));   // 2.0 against 0.1
    EXPECT_TRUE(request.IsSignificantThreat(50, CellCentre(1, 0)));    // 2.0 against 2.5 by a known enemy
    EXPECT_FALSE(request.IsSignificantThreat(25, CellCentre(1, 0)));   // 4.0 against 2.5
}

TEST(FPRouteInputTest, OwnStrengthFromACountAndADivisor)
{
    FPRouteInput request;
    request.SetOwnStrength(1000, CPodFloat(2.5));
    EXPECT_EQ(request.GetOwnStrength(), 400);
    request.SetOwnStrength(7, CPodFloat(2));
    // 7 / 2 is 3.5, cut to a whole 3.
    EXPECT_EQ(request.GetOwnStrength(), 3);
}

TEST(FPRouteInputTest, CopiesCarryBothLists)
{
    FPRouteInput request;
    request.SetRequestedCodePoints({Point(1, 2), Point(3, 4)}).SetExclusionZones({{Point(5, 6), 70}});
    FPRouteInput copy;
    // Assigning to a request that already exists exercises assignment, not the copy constructor.
    copy = request;
    ASSERT_EQ(copy.GetRequestedCodePoints().size(), 2u);
    EXPECT_EQ(copy.GetRequestedCodePoints()[1], Point(3, 4));
    ASSERT_EQ(copy.GetExclusionZones().size(), 1u);
    EXPECT_EQ(copy.GetExclusionZones()[0].radius, 70);
    EXPECT_EQ(FPRouteInput().GetSpareValue(), 7);
    EXPECT_EQ(FPRouteInput().GetCodePointMode(), 12);
}

} // namespace
