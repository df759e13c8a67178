/*
 * Drives the height pass of a map's terrain table and checks the heights it leaves behind. Most
 * tests go through Grid, which sizes the fixture's map, builds the table, overwrites the heights
 * with chosen ones and leaves it to the test to call RunHeightPass. The results are checked as
 * ranges where the pass adds a varying rise, and as exact numbers where the rise is off, blocked
 * or clamped. The last two tests cover the source of that variation: rebuilding must repeat the
 * heights without disturbing the game's random generator, and the seed must depend on the table's
 * content.
 */
#include "MapTestSupport.h"

#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapArea.h"
#include "map/MapBuilder.h"
#include "map/MapContainer.h"
#include "map/MapHeightPass.h"
#include "map/MapTerrainTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr std::int32_t kLake = 9;

// A map of width x height cells of 100 m whose table holds the given heights
// (row-major) before the pass.
class MapHeightPassTest : public ::testing::Test
{
protected:
    // GoogleTest calls SetUp after the fixture's members are constructed, so the map already
    // exists here; the cell size only has to be in place before a test calls Build.
    void SetUp() override { SetTerrainCellSize(100); }

    // The vector needs width * height entries, or none at all for a grid of zeros; a shorter one
    // would be read past its end.
    MapTerrainTable& Grid(std::int32_t width, std::int32_t height, const std::vector<std::int32_t>& heights,
                          std::int32_t interval)
    {
        // Sizes are in metres, so with 100 m cells a width of 6 becomes 600 m and gives six
        // columns.
        map->SetSize({width * 100, height * 100});
        map->SetAltitudeInterval(interval);
        MapTerrainTable& table = *map->GetTerrainTable();
        // Build has to come before the heights are written: it lays out the cells and computes
        // heights of its own, which the loop then replaces.
        table.Build();
        for (std::int32_t index = 0; index < table.GetCellCount(); ++index) {
            table.SetCellHeight(index, heights.empty() ? 0 : heights[static_cast<std::size_t>(index)]);
        }
        return table;
    }

    std::vector<std::int32_t> Heights(const MapTerrainTable& table) const
    {
        std::vector<std::int32_t> heights;
        for (std::int32_t index = 0; index < table.GetCellCount(); ++index)
            heights.push_back(table.GetCellByIndex(index).GetHeight());
        return heights;
    }

    MapTestDatabase database;
    // Uses the address of database, so database must stay declared above it: members are
    // initialised in declaration order.
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};
} // namespace

TEST_F(MapHeightPassTest, FlatGroundIsRaisedByHalfToAWholeInterval)
{
    MapTerrainTable& table = Grid(6, 5, std::vector<std::int32_t>(30, 300), 100);
    // With an interval of 100 the rise is 50 to 100, which puts ground at 300 between 350 and 400.
    table.RunHeightPass(*map);
    for (std::int32_t height : Heights(table)) {
        EXPECT_GE(height, 350);
        EXPECT_LE(height, 400);
    }
}

TEST_F(MapHeightPassTest, TerraceEdgeStaysAndTheInsideSmooths)
{
    // With interval 0 nothing is raised, so the smoothing is exact: the cell at
    // 0 has no lower neighbour and is pulled toward the fixed edge at 100,
    // settling at 92 after 25 passes of nine-cell means; the far cell, all of
    // whose block reads 100, stays.
    MapTerrainTable& table = Grid(3, 1, {0, 100, 100}, 0);
    table.RunHeightPass(*map);
    // The 92 agrees with repeating (8 * h + 100) / 9, rounded down, 25 times from 0: 11, 20, 28,
    // 36 and so on to 91, 92. It is also where the sequence stops, as (736 + 100) / 9 is 92 again.
    EXPECT_EQ(Heights(table), (std::vector<std::int32_t>{92, 100, 100}));
}

TEST_F(MapHeightPassTest, WaterEndsFiveMetresDownAndNeverBelowZero)
{
    MapTerrainTable& table = Grid(3, 1, {40, 3, 40}, 100);
    const std::int32_t lakeIndex = 1;
    table.SetCellLayer(lakeIndex, kLake, 100);
    table.SetCellLayer(0, 10, 100); // Major River shares the bit
    table.RunHeightPass(*map);
    // Water drops by 5 and stops at 0: 40 becomes 35, and 3 becomes 0 instead of -2. The dry cell
    // keeps 40 because its neighbour at 3 is lower, which makes it an edge that is not raised.
    EXPECT_EQ(Heights(table), (std::vector<std::int32_t>{35, 0, 40}));
}

TEST_F(MapHeightPassTest, OneCellGridIsRaisedAndKeptByTheSmoothing)
{
    MapTerrainTable& table = Grid(1, 1, {200}, 100);
    table.RunHeightPass(*map);
    EXPECT_GE(table.GetCellHeight(0, 0), 250);
    EXPECT_LE(table.GetCellHeight(0, 0), 300);
}

TEST_F(MapHeightPassTest, HeightsStayWithinElevenBits)
{
    // The smallest rise is 2500, so 2000 would reach at least 4500; the result has to be held at
    // 2047, the largest eleven-bit value.
    MapTerrainTable& table = Grid(4, 4, std::vector<std::int32_t>(16, 2000), 5000);
    table.RunHeightPass(*map);
    for (std::int32_t height : Heights(table))
        EXPECT_EQ(height, 2047);
    // A negative interval must raise nothing, so the ground stays at 20.
    MapTerrainTable& negative = Grid(4, 4, std::vector<std::int32_t>(16, 20), -300);
    negative.RunHeightPass(*map);
    for (std::int32_t height : Heights(negative))
        EXPECT_EQ(height, 20);
}

TEST_F(MapHeightPassTest, SameMapGivesTheSameHeightsWithoutTouchingTheGameGenerator)
{
    auto* band = dynamic_cast<MapContainer*>(map->GetLayerByCode(27));
    auto* area = new MapArea;
    for (FPPoint<std::int32_t> point : {FPPoint<std::int32_t>{500, 500}, {2500, 500}, {2500, 2500}, {500, 2500}})
        area->AddPoint(point);
    database.AddObject(area);
    band->AddChild(area);

    SeedRandom(12345);
    // Clearing the flag after seeding lets the check at the end notice a Build that seeds the
    // shared generator, even with the same number.
    SetRandomSeeded(false);
    const std::uint64_t draws = GetRandomDrawCount();
    MapTerrainTable& table = *map->GetTerrainTable();
    table.Build();
    const std::vector<std::int32_t> first = Heights(table);
    table.Build();
    EXPECT_EQ(Heights(table), first);
    const MapTerrainTable copy(table);
    table.Build();
    EXPECT_EQ(Heights(table), Heights(copy));

    EXPECT_EQ(GetRandomSeed(), 12345);
    EXPECT_EQ(GetRandomDrawCount(), draws);
    EXPECT_FALSE(IsRandomSeeded());

    // The terrace inside the band is raised by a rise that varies from cell
    // to cell, not by one value for all.
    std::vector<std::int32_t> inside;
    // The area spans 500 to 2500 m, about cells 5 to 25, so cells 8 to 16 lie well clear of its
    // outline.
    for (std::int32_t row = 8; row <= 16; ++row)
        for (std::int32_t column = 8; column <= 16; ++column)
            inside.push_back(table.GetCellHeight(column, row));
    EXPECT_NE(std::count(inside.begin(), inside.end(), inside.front()), static_cast<long>(inside.size()));
}

TEST_F(MapHeightPassTest, SeedFollowsTheContent)
{
    MapTerrainTable& table = Grid(4, 4, std::vector<std::int32_t>(16, 100), 100);
    const std::int32_t seed = MapHeightPass::ComputeSeed(table, 100);
    EXPECT_EQ(MapHeightPass::ComputeSeed(table, 100), seed);
    EXPECT_NE(MapHeightPass::ComputeSeed(table, 50), seed);
    EXPECT_GT(seed, 0);
    EXPECT_LT(seed, 1 << 28);
    // Changing the layer of one cell, with the heights and the interval untouched, must be enough
    // to change the seed.
    table.SetCellLayer(5, 13, 33);
    EXPECT_NE(MapHeightPass::ComputeSeed(table, 100), seed);
}
