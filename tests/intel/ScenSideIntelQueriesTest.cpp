// The questions asked of a side's influence map: sums and maxima around a
// cell, block sums, lattice collections, merging and strength counts.

#include "intel/ScenSideIntel.h"

#include "forcegroups/ScenStrengthCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using CellList = ScenSideIntel::CellList;

TEST(ScenSideIntelQueriesTest, TheGridHasTwentyThreeZeroLayersOfItsSize)
{
    ScenSideIntel intel(7, 5);
    EXPECT_EQ(intel.GetCellCount(), 35);
    EXPECT_EQ(intel.GetCellIndex(GridLoc(3, 2)), 17);
    EXPECT_EQ(intel.GetCellOfIndex(17), GridLoc(3, 2));
    for (int layer = 0; layer < ScenSideIntel::kLayerCount; ++layer) {
        ASSERT_NE(intel.GetLayer(layer), nullptr);
        EXPECT_EQ(intel.GetLayer(layer)[34], 0);
    }
    EXPECT_EQ(intel.GetLayer(-1), nullptr);
    EXPECT_EQ(intel.GetLayer(ScenSideIntel::kLayerCount), nullptr);
    intel.SetLayerValue(16, GridLoc(6, 4), 9);
    intel.Clear();
    EXPECT_EQ(intel.GetLayerValue(16, GridLoc(6, 4)), 0);
    intel.Resize(-3, 4);
    EXPECT_EQ(intel.GetCellCount(), 0);
    EXPECT_EQ(intel.GetLayer(0), nullptr);
    // Queries of an empty map read 0.
    EXPECT_EQ(intel.GetLayer16SumNear(GridLoc(0, 0), 500), 0);
    EXPECT_EQ(intel.SumLayer16Around(GridLoc(0, 0)), 0);
}

TEST(ScenSideIntelQueriesTest, TheMaximumWindowLooksBackAndUpButStopsShortOfTheCellAfter)
{
    ScenSideIntel intel(10, 10);
    intel.SetLayerValue(20, GridLoc(4, 4), 5);
    intel.SetLayerValue(20, GridLoc(6, 6), 9);
    // Radius 100 on 100 m cells: the 2 x 2 cells (4, 4)..(5, 5).
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(5, 5), 100), 5);
    intel.SetLayerValue(20, GridLoc(5, 5), 7);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(5, 5), 100), 7);
}

TEST(ScenSideIntelQueriesTest, SumsNearACellStopAt65535AndWithinSumsDoNot)
{
    ScenSideIntel intel(6, 6);
    for (const GridLoc& cell : {GridLoc(1, 1), GridLoc(2, 1), GridLoc(1, 2), GridLoc(2, 2)})
        intel.SetLayerValue(16, cell, 17500);
    // 70000 over the window reads 65535, not the 4464 it would wrap to.
    EXPECT_EQ(intel.GetLayer16SumNear(GridLoc(2, 2), 100), 65535);
    EXPECT_EQ(intel.GetLayer16SumNear(GridLoc(2, 2), 0), 17500);
    intel.SetLayerValue(15, GridLoc(1, 1), 60000);
    intel.SetLayerValue(15, GridLoc(2, 1), 60000);
    // Radius 100 rounded up is one cell: columns and rows 1 and 2 of (2, 2).
    EXPECT_EQ(intel.SumLayer15Within(GridLoc(2, 2), 100), 120000);
    EXPECT_EQ(intel.SumLayer15Within(GridLoc(2, 2), 1), 120000);
}

TEST(ScenSideIntelQueriesTest, BlockSumsAreClippedAndLeaveOutExcludedCells)
{
    ScenSideIntel intel(5, 5);
    for (std::int32_t index = 0; index < intel.GetCellCount(); ++index)
        intel.SetLayerValue(16, intel.GetCellOfIndex(index), 1);
    EXPECT_EQ(intel.SumLayer16Around(GridLoc(0, 0)), 4) << "the corner's block holds 2 x 2 cells";
    EXPECT_EQ(intel.SumLayer16Around(GridLoc(2, 2)), 9);
    const CellList exclusion = {GridLoc(4, 4), GridLoc(0, 2)};
    // (4, 4) excludes (3, 3)..(4, 4) of the block of (3, 3); (0, 2) lies
    // after the end and counts for nothing.
    EXPECT_EQ(intel.SumLayer16Around(GridLoc(3, 3), &exclusion, 1), 9 - 4);
    EXPECT_EQ(intel.SumLayer16Around(GridLoc(1, 2), &exclusion), 9 - 6);
}

TEST(ScenSideIntelQueriesTest, LatticeCollectionsReachAMultipleOfThreeCells)
{
    ScenSideIntel intel(20, 20);
    // Presence next to every lattice point of (10, 10).
    for (std::int32_t column = 0; column < 20; ++column)
        for (std::int32_t row = 0; row < 20; ++row)
            intel.SetLayerValue(16, GridLoc(column, row), 1);
    struct Case
    {
        std::int32_t radius;
        CellList cells;
    };
    const Case cases[] = {
        {250, {GridLoc(10, 10)}},
        {300,
         {GridLoc(7, 7), GridLoc(7, 10), GridLoc(7, 13), GridLoc(10, 7), GridLoc(10, 10), GridLoc(10, 13),
          GridLoc(13, 7), GridLoc(13, 10), GridLoc(13, 13)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        CellList list;
        intel.CollectCellsNearLayer16(GridLoc(10, 10), c.radius, list, false, false);
        EXPECT_EQ(list, c.cells);
    }
    // Excluding collected cells: blocks that touch an earlier cell's block
    // still count their own cells, blocks wholly near earlier ones do not.
    CellList twice = {GridLoc(10, 10)};
    intel.CollectCellsNearLayer16(GridLoc(10, 10), 250, twice, false, true);
    EXPECT_EQ(twice.size(), 1U) << "the block of (10, 10) is all near the listed (10, 10)";
}

TEST(ScenSideIntelQueriesTest, CellsInsideOrNearerToACircleAreLeftOut)
{
    ScenSideIntel intel(20, 20);
    for (std::int32_t index = 0; index < intel.GetCellCount(); ++index)
        intel.SetLayerValue(16, intel.GetCellOfIndex(index), 1);
    // A circle of 50 m around the centre of (13, 10): that cell lies inside
    // it, and (13, 7) and (13, 13) lie nearer to its centre than to (10, 10).
    const std::vector<ScenSideIntel::Circle> circles = {{GridLoc(13, 10).GetCentre(), 50}};
    CellList list;
    intel.CollectCellsOutsideCircles(GridLoc(10, 10), 300, list, circles, false, false);
    EXPECT_EQ(list, (CellList{GridLoc(7, 7), GridLoc(7, 10), GridLoc(7, 13), GridLoc(10, 7), GridLoc(10, 10),
                              GridLoc(10, 13)}));
}

TEST(ScenSideIntelQueriesTest, CoverWeightedMaximaReadTheRoundedUpWindow)
{
    // Without a scenario's terrain every cell counts in full.
    ScenSideIntel intel(10, 10);
    intel.SetLayerValue(21, GridLoc(6, 6), 40);
    intel.SetLayerValue(21, GridLoc(7, 7), 90);
    EXPECT_EQ(intel.GetCoverWeightedLayer21Max(GridLoc(5, 5), 101), 40) << "two cells each way, (7, 7) outside";
    EXPECT_EQ(intel.GetCoverWeightedLayer21Max(GridLoc(5, 5), 201), 90);
    EXPECT_EQ(intel.GetCoverWeightedLayer20Max(GridLoc(5, 5), 201), 0);
}

TEST(ScenSideIntelQueriesTest, PresenceCollectionsKeepTheirDistanceFromTheCentre)
{
    ScenSideIntel intel(10, 10);
    intel.SetLayerValue(6, GridLoc(5, 5), 1);
    intel.SetLayerValue(6, GridLoc(3, 5), 1);
    intel.SetLayerValue(6, GridLoc(9, 9), 1);
    CellList list;
    intel.CollectCellsWithLayer6(GridLoc(5, 5), 0, 200, list);
    EXPECT_EQ(list, (CellList{GridLoc(3, 5), GridLoc(5, 5)}));
    list.clear();
    intel.CollectCellsWithLayer6(GridLoc(5, 5), 150, 200, list);
    EXPECT_EQ(list, (CellList{GridLoc(3, 5)})) << "the centre lies closer than 150 m";
}

TEST(ScenSideIntelQueriesTest, CellsAlongAPathComeOutSortedByRowThenColumnOnce)
{
    ScenSideIntel intel(30, 10);
    intel.SetLayerValue(16, GridLoc(2, 5), 1);
    intel.SetLayerValue(16, GridLoc(20, 2), 1);
    ScenSideIntel::PointList path;
    for (std::int32_t x = 50; x < 2500; x += 100)
        path.emplace_back(x, 550);
    CellList list = {GridLoc(0, 0)};
    intel.CollectEnemyCellsAlongPath(path, 1000, list, false, 0, 0, FPNullPoint, 0);
    ASSERT_FALSE(list.empty());
    for (std::size_t i = 1; i < list.size(); ++i) {
        const bool ordered = list[i - 1].row < list[i].row ||
                             (list[i - 1].row == list[i].row && list[i - 1].column < list[i].column);
        EXPECT_TRUE(ordered) << i;
    }
    EXPECT_EQ(std::count(list.begin(), list.end(), GridLoc(0, 0)), 0) << "the caller's list is replaced";
    ScenSideIntel::PointList none;
    intel.CollectEnemyCellsAlongPath(none, 1000, list, false, 0, 0, FPNullPoint, 0);
    EXPECT_TRUE(list.empty());
}

TEST(ScenSideIntelQueriesTest, MergingJoinsCellsWithinThreeColumnsAndRows)
{
    CellList cells = {GridLoc(10, 10), GridLoc(13, 12), GridLoc(30, 30)};
    ScenSideIntel::MergeNearbyCells(cells);
    EXPECT_EQ(cells, (CellList{GridLoc(11, 11), GridLoc(30, 30)}));
    CellList apart = {GridLoc(0, 0), GridLoc(4, 0), GridLoc(0, 4)};
    ScenSideIntel::MergeNearbyCells(apart);
    EXPECT_EQ(apart.size(), 3U);
    // A merge can bring a cell near one it was apart from: the scan restarts.
    CellList chain = {GridLoc(0, 0), GridLoc(4, 0), GridLoc(2, 0)};
    ScenSideIntel::MergeNearbyCells(chain);
    EXPECT_EQ(chain, (CellList{GridLoc(2, 0)}));
}

TEST(ScenSideIntelQueriesTest, SpreadShareIsOneCellOfTheFootprintSquare)
{
    std::int32_t cells = -1;
    CPodFloat share;
    SpreadShare(100, cells, share);
    EXPECT_EQ(cells, 1);
    EXPECT_EQ(share, CPodFloat::FromRaw(4096 / 9));
    SpreadShare(0, cells, share);
    EXPECT_EQ(cells, 0);
    EXPECT_EQ(share, CPodFloat(1));
}

// ----- Strength counts from the map -----

class ScenSideIntelCountsTest : public ::testing::Test
{
protected:
    ScenSideIntelCountsTest()
    {
        // Every enemy layer of every cell holds 100 + the layer.
        for (std::int32_t index = 0; index < intel.GetCellCount(); ++index)
            for (int layer = 0; layer <= 16; ++layer)
                intel.SetLayerValue(layer, intel.GetCellOfIndex(index), static_cast<std::uint16_t>(100 + layer));
    }
    ScenSideIntel intel{8, 8};
};

TEST_F(ScenSideIntelCountsTest, EnemyCountsTakeLayersSevenToSixteenTimesTheFactor)
{
    ScenStrengthCounts counts;
    intel.AddEnemyCountsAt(GridLoc(2, 2), counts, CPodFloat(0.25));
    for (std::int32_t counter = 0; counter < ScenStrengthCounts::kCounterCount; ++counter)
        EXPECT_EQ(counts.counters[static_cast<std::size_t>(counter)], (107 + counter) / 4) << counter;
}

TEST_F(ScenSideIntelCountsTest, OwnCountsLeaveTheVehicleCountersAlone)
{
    ScenStrengthCounts counts(0, 0, 0, 0, 0, 7, 7, 7, 0, 0);
    intel.AddOwnCountsAt(GridLoc(1, 1), counts);
    EXPECT_EQ(counts, ScenStrengthCounts(100, 101, 102, 103, 104, 7, 7, 7, 105, 106));
}

TEST_F(ScenSideIntelCountsTest, ABlockCellNearerToOtherOwnUnitsIsShared)
{
    // The own unit stands far off; two others stand on the block's cells.
    const FPPoint<std::int32_t> own(5000, 5000);
    const ScenSideIntel::PointList others = {own, FPPoint<std::int32_t>(350, 350), FPPoint<std::int32_t>(360, 340)};
    ScenStrengthCounts counts;
    intel.SumEnemyCountsAroundCells(counts, {GridLoc(3, 3)}, own, others);
    // Nine block cells, each shared with k = 2 others: a quarter, truncated.
    EXPECT_EQ(counts.counters[0], 9 * (107 / 4));
    ScenStrengthCounts alone;
    intel.SumEnemyCountsAroundCells(alone, {GridLoc(3, 3)}, own, {});
    EXPECT_EQ(alone.counters[0], 9 * 107);
}

TEST_F(ScenSideIntelCountsTest, CountingAdjacentCellsOnceLeavesOutTheSharedBlockCells)
{
    const CellList cells = {GridLoc(3, 3), GridLoc(4, 3)};
    ScenStrengthCounts once(1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    intel.SumEnemyCountsAroundCellsOnce(cells, once, true);
    ScenStrengthCounts twice;
    intel.SumEnemyCountsAroundCellsOnce(cells, twice, false);
    EXPECT_EQ(twice.counters[0], 18 * 107);
    // Six cells of the second block lie next to (3, 3): with once set only
    // its three cells of column 5 count again, and the counts start from zero.
    EXPECT_EQ(once.counters[0], 12 * 107);
}
} // namespace
