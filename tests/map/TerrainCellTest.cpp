/*
 * Checks how a terrain cell packs layers, a crossing and a height into two words, and how three
 * small walkers visit a grid. Layers go in by numeric code through SetLayer and come back through
 * presence, coverage and priority queries. What is read can differ from what was entered, because
 * percentages are rounded and some codes share bits. The cursors stand on their first cell once
 * constructed, while the neighbour iterator has to be advanced before it has one.
 */
#include "map/GridNeighbourIterator.h"
#include "map/TerrainCell.h"
#include "map/TerrainCellCursor.h"
#include "map/TerrainRectCursor.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
constexpr std::int32_t kTerrainCellWoods = 13;
constexpr std::int32_t kTerrainCellLake = 9;
} // namespace

TEST(TerrainCellTest, PercentagesTurnIntoTheNearestLevel)
{
    struct Case
    {
        std::vector<std::int32_t> entered;
        std::int32_t coverage;
    };
    // Levels read back are 0, 33, 67 and 100, changing between 16 and 17, 50 and 51, and 83 and
    // 84. Entering a layer again merges with what is there: 33 and 67 in either order give 100, as
    // bits 01 and 10 join to 11, while 33 twice stays 33.
    const Case cases[] = {
        {{0}, 0},   {{16}, 0},  {{17}, 33}, {{50}, 33},     {{51}, 67},     {{83}, 67},
        {{84}, 100}, {{100}, 100}, {{33, 67}, 100}, {{67, 33}, 100}, {{33, 33}, 33}, {{16, 16}, 0},
    };
    for (const Case& c : cases) {
        TerrainCell cell;
        for (std::int32_t percent : c.entered)
            cell.SetLayer(kTerrainCellWoods, percent);
        SCOPED_TRACE(testing::PrintToString(c.entered));
        EXPECT_EQ(cell.GetCoverage(kTerrainCellWoods), c.coverage);
        EXPECT_EQ(cell.HasLayer(kTerrainCellWoods), c.coverage > 0);
    }
}

TEST(TerrainCellTest, SharedBitsCannotBeToldApart)
{
    TerrainCell cell;
    // Lake is entered, yet Major River and Water answer too and at full coverage, since they read
    // the same bits. The cell cannot tell which code was entered.
    cell.SetLayer(kTerrainCellLake, 100);
    EXPECT_TRUE(cell.HasLayer(10)); // Major River
    EXPECT_TRUE(cell.HasLayer(8));  // Water
    EXPECT_EQ(cell.GetCoverage(10), 100);
    EXPECT_FALSE(cell.HasLayer(55)); // Minor River has a bit of its own
    TerrainCell fort;
    fort.SetLayer(22, 67);
    EXPECT_TRUE(fort.HasLayer(23));
}

TEST(TerrainCellTest, GroupCodesStandForAllTheirBits)
{
    TerrainCell cell;
    cell.SetLayer(7, 33);  // Beach
    cell.SetLayer(45, 67); // Track
    EXPECT_TRUE(cell.HasLayer(2));
    EXPECT_EQ(cell.GetCoverage(2), 33);
    EXPECT_TRUE(cell.HasLayer(41));
    EXPECT_EQ(cell.GetCoverage(41), 67);
    EXPECT_FALSE(cell.HasLayer(11));
    EXPECT_FALSE(cell.HasLayer(16));
    // Codes without a bit never show and are never stored.
    for (std::int32_t code : {0, 1, 24, 25, 40, 57, 58, -3, 61}) {
        TerrainCell other;
        other.SetLayer(code, 100);
        EXPECT_EQ(other, TerrainCell{}) << code;
        EXPECT_FALSE(cell.HasLayer(code)) << code;
    }
}

TEST(TerrainCellTest, CrossingIsReplacedButNeverRemoved)
{
    TerrainCell cell;
    // The crossing is held as one number, not as a bit per kind, so a Crossing Point entered over
    // a Rail Bridge turns 6 into 1 and the bridge is gone.
    cell.SetLayer(53, 100); // Rail Bridge
    EXPECT_EQ(cell.GetCrossingNumber(), 6);
    cell.SetLayer(50, 100); // Crossing Point
    EXPECT_EQ(cell.GetCrossingNumber(), 1);
    EXPECT_TRUE(cell.HasLayer(50));
    EXPECT_FALSE(cell.HasLayer(53));
    cell.SetLayer(46, 0); // percent 0 changes nothing
    EXPECT_EQ(cell.GetCrossingNumber(), 1);
    cell.SetLayer(46, 100);
    EXPECT_EQ(cell.GetCrossingNumber(), 2);
    EXPECT_EQ(cell.word1, 0u); // crossings only live in word 0
}

TEST(TerrainCellTest, HeightSitsInElevenBitsAroundTheOtherFields)
{
    // Starting with all bits set makes a stray write visible: height 0 may clear only bits 28-30
    // of word 0 and the top eight bits of word 1.
    TerrainCell cell(0xFFFFFFFFu, 0xFFFFFFFFu);
    cell.SetHeight(0);
    EXPECT_EQ(cell.word0, 0x8FFFFFFFu);
    EXPECT_EQ(cell.word1, 0x00FFFFFFu);
    cell.SetHeight(0x5A3);
    EXPECT_EQ(cell.word0, 0xDFFFFFFFu); // bits 8-10 (101) in bits 28-30, bit 31 kept
    EXPECT_EQ(cell.word1, 0xA3FFFFFFu);
    EXPECT_EQ(cell.GetHeight(), 0x5A3);

    // From an empty cell the largest height must not carry into bit 31, and a layer entered
    // afterwards must leave the height alone.
    TerrainCell top;
    top.SetHeight(2047);
    EXPECT_EQ(top.GetHeight(), 2047);
    EXPECT_EQ(top.word0 & 0x80000000u, 0u);
    top.SetLayer(kTerrainCellWoods, 100);
    EXPECT_EQ(top.GetHeight(), 2047);
}

TEST(TerrainCellTest, HeightsOutsideTheBitsAreHeldAtTheEnds)
{
    TerrainCell cell;
    // 2048 needs a twelfth bit. Cut down to eleven it would become 0 and turn the highest ground
    // into the lowest, so it is held at 2047.
    cell.SetHeight(2048);
    EXPECT_EQ(cell.GetHeight(), 2047);
    cell.SetHeight(-5);
    EXPECT_EQ(cell.GetHeight(), 0);
}

TEST(TerrainCellTest, PriorityListsGiveTheFirstCodeHeld)
{
    TerrainCell cell;
    EXPECT_EQ(cell.GetAreaCode(), 1);
    EXPECT_EQ(cell.GetVegetationCode(), 1);
    EXPECT_EQ(cell.GetLineCode(), 1);
    // Coverage has no say in the choice: Factory at 33 beats AirField at 100, and Orchard at 33
    // beats Light Woods at 100, because they come earlier in their lists.
    cell.SetLayer(6, 100);  // AirField, last of the area list
    cell.SetLayer(20, 33);  // Factory
    cell.SetLayer(12, 100); // Light Woods
    cell.SetLayer(15, 33);  // Orchard
    cell.SetLayer(52, 100); // Rail
    cell.SetLayer(53, 100); // Rail Bridge
    EXPECT_EQ(cell.GetAreaCode(), 20);
    EXPECT_EQ(cell.GetVegetationCode(), 15);
    EXPECT_EQ(cell.GetLineCode(), 53);
    cell.SetLayer(kTerrainCellLake, 33);
    EXPECT_EQ(cell.GetAreaCode(), 10); // the shared water bit answers as Major River first
}

TEST(TerrainCellCursorTest, WalksRowMajor)
{
    std::vector<std::pair<int, int>> visited;
    std::vector<int> indices;
    for (TerrainCellCursor cursor(3, 2); !cursor.IsAtEnd(); cursor.Next()) {
        visited.emplace_back(cursor.column, cursor.row);
        // The index equals row x columns + column, so (1, 1) in a grid three wide is 4.
        indices.push_back(cursor.index);
    }
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}));
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(TerrainCellCursor(3, 0).IsAtEnd());
    EXPECT_TRUE(TerrainCellCursor(3, -1).IsAtEnd());
    // No columns: no cell to visit, however many rows (a damaged map's
    // grid once walked cell 0 of an empty table once per row).
    EXPECT_TRUE(TerrainCellCursor(0, 4).IsAtEnd());
    EXPECT_TRUE(TerrainCellCursor(-2, 4).IsAtEnd());
}

TEST(TerrainRectCursorTest, CarriesEachCellsRectangle)
{
    std::vector<FPRect<std::int32_t>> rects;
    for (TerrainRectCursor cursor(100, 50, 2, 2); !cursor.IsAtEnd(); cursor.Next())
        rects.push_back(cursor.rect);
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[0], FPRect<std::int32_t>(0, 0, 100, 50));
    EXPECT_EQ(rects[1], FPRect<std::int32_t>(100, 0, 200, 50));
    EXPECT_EQ(rects[2], FPRect<std::int32_t>(0, 50, 100, 100));
    EXPECT_EQ(rects[3], FPRect<std::int32_t>(100, 50, 200, 100));
}

TEST(GridNeighbourIteratorTest, GoesClockwiseFromNorthAndSkipsOffGridCells)
{
    struct Case
    {
        std::int32_t column, row, width, height;
        std::vector<std::pair<int, int>> expected; // (direction, index)
    };
    // Directions keep their numbers when a neighbour is skipped: from the corner (0, 0) of a 3 x 3
    // grid come east 2, south-east 3 and south 4, at indices 1, 4 and 3.
    const Case cases[] = {
        {1, 1, 3, 3, {{0, 1}, {1, 2}, {2, 5}, {3, 8}, {4, 7}, {5, 6}, {6, 3}, {7, 0}}},
        {0, 0, 3, 3, {{2, 1}, {3, 4}, {4, 3}}},
        {2, 0, 3, 1, {{6, 1}}},
        {0, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " in " << c.width << "x" << c.height);
        std::vector<std::pair<int, int>> seen;
        GridNeighbourIterator it(c.column, c.row, c.width, c.height);
        // Direction and index are read only after Next has returned true. Once the neighbours run
        // out, further calls keep returning false.
        while (it.Next())
            seen.emplace_back(it.direction, it.GetIndex());
        EXPECT_EQ(seen, c.expected);
        EXPECT_EQ(it.direction, GridNeighbourIterator::kAtEnd);
        EXPECT_FALSE(it.Next());
    }
}
