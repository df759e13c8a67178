// Points beside a place that a movement type reaches, and the first point of
// a route a force can get close to.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/PositionSearch.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace
{
// Checks two searches on a map of 100 m cells: a random draw among the reachable cells beside a
// point, and a walk along a route for the first point a movement type can get close to. Cases that
// need obstacles call Flood before they search, since both searches ask the scenario's current map
// what can be entered. The random generator is state shared by all calls, so its seed and draw
// count show when the neighbour search draws and that its pick can be repeated.
constexpr std::int32_t kMajorRiver = 10;

class PositionSearchTest : public ScenSideTestWorld
{
protected:
    // Cells no one can enter; the scenario takes the map afresh.
    void Flood(const std::vector<std::pair<std::int32_t, std::int32_t>>& cells)
    {
        // Both effects are zero, so neither men on foot nor vehicles can enter these cells.
        terrain.SetEffect(kMajorRiver, 0, 0);
        for (const auto& [column, row] : cells)
            terrain.Put(column, row, kMajorRiver);
        // The map object stays the same and only its cells change, so it is taken off and set
        // again.
        fixture.scenario->SetMap(nullptr);
        fixture.scenario->SetMap(terrain.map);
    }

    // One point per cell centre along a row; with a first column of 0, a point's index equals its
    // column.
    static FPRouteOutput Route(std::int32_t row, std::int32_t firstColumn, std::int32_t lastColumn)
    {
        FPRouteOutput route;
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column)
            route.GetPoints().push_back(Centre(column, row));
        return route;
    }
};

TEST_F(PositionSearchTest, ANeighbourPointIsOneOfTheReachableCellsBesideThePointButTheAvoidedOne)
{
    // Column 5, row 5 is the point (550, 550), so its neighbours lie 100 m away on either axis.
    const Point point = Centre(5, 5);
    using Key = std::pair<std::int32_t, std::int32_t>;
    // The eight cells round it but the avoided one above.
    const std::set<Key> beside = {{450, 450}, {650, 450}, {450, 550}, {650, 550}, {450, 650}, {550, 650}, {650, 650}};
    std::set<Key> seen;
    for (int seed = 1; seed <= 40; ++seed) {
        SeedRandom(seed);
        // Read after seeding, so the difference below counts nothing but this call's draws.
        const std::uint64_t draws = GetRandomDrawCount();
        const Point found = FindReachableNeighbourPoint(point, 1, Centre(5, 4));
        EXPECT_EQ(GetRandomDrawCount() - draws, 1U);
        EXPECT_EQ(beside.count({found.x, found.y}), 1U) << found.x << "," << found.y;
        seen.insert({found.x, found.y});
    }
    EXPECT_EQ(seen, beside) << "every candidate can be drawn";
    // The pick is the generator's: the same seed picks the same cell.
    SeedRandom(11);
    const Point first = FindReachableNeighbourPoint(point, 1, Centre(5, 4));
    SeedRandom(11);
    EXPECT_EQ(FindReachableNeighbourPoint(point, 1, Centre(5, 4)), first);
}

TEST_F(PositionSearchTest, APointWithNoReachableNeighbourGivesTheNullPointWithoutADraw)
{
    // All eight neighbours are flooded while the cell itself stays dry: the point's own cell is no
    // candidate.
    Flood({{4, 5}, {6, 5}, {5, 4}, {5, 6}, {4, 4}, {6, 6}, {4, 6}, {6, 4}});
    const std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(FindReachableNeighbourPoint(Centre(5, 5), 1, FPNullPoint), FPNullPoint);
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

TEST_F(PositionSearchTest, TheFirstReachableRoutePointIsTheFirstFromTheStartThatGetsCloseEnough)
{
    // The route runs through water from column 2 to column 5 and ends dry.
    Flood({{2, 3}, {3, 3}, {4, 3}, {5, 3}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {2, 4}, {3, 4}, {4, 4}, {5, 4}});
    const FPRouteOutput route = Route(3, 0, 9);
    struct Case
    {
        const char* name;
        std::int32_t start;
        std::int32_t maxOffset;
        // The route has ten points, 0 to 9; 11, one more than their count, means none was found.
        std::int32_t index;
        // Where the found point is, when exact; else within the offset.
        bool exact;
        Point found;
    };
    const Case cases[] = {
        {"a dry start is itself", 0, 0, 0, true, Centre(0, 3)},
        {"the water is passed over", 2, 0, 6, true, Centre(6, 3)},
        {"a point in the water counts when dry land is near enough", 2, 300, 2, false, FPNullPoint},
        {"past the end", 10, 1000, 11, true, FPNullPoint},
        {"far past the end", 50, 1000, 11, true, FPNullPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case expects, so a null result shows that the call wrote it.
        Point found(7, 7);
        EXPECT_EQ(FindFirstReachableRoutePoint(found, route, c.start, 1, c.maxOffset), c.index);
        if (c.exact) {
            EXPECT_EQ(found, c.found);
        } else {
            EXPECT_NE(found, route.GetPoints()[static_cast<std::size_t>(c.index)]);
            EXPECT_LE(found.DistanceTo(route.GetPoints()[static_cast<std::size_t>(c.index)]), c.maxOffset);
        }
    }
}

TEST_F(PositionSearchTest, ARouteEndingWhereTheTypeCannotGoOrOfATypeWithoutATableHasNoReachablePoint)
{
    // Only the last point is wet. The dry start would qualify by itself, yet a route whose end
    // cannot be entered gives nothing.
    Flood({{9, 3}});
    Point found(7, 7);
    EXPECT_EQ(FindFirstReachableRoutePoint(found, Route(3, 0, 9), 0, 1, 1000), 11);
    EXPECT_EQ(found, FPNullPoint);
    found = Point(7, 7);
    // Row 5 is dry, so the failure comes from type 7 having no movement table.
    EXPECT_EQ(FindFirstReachableRoutePoint(found, Route(5, 0, 9), 0, 7, 1000), 11);
    EXPECT_EQ(found, FPNullPoint);
}
} // namespace
