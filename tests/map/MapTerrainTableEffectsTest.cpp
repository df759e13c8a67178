#include "TerrainQueryTestSupport.h"

#include "estab/EstabFormationEffects.h"
#include "map/TerrainFireEffect.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <latch>
#include <thread>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kMob = kEstabFormationMob;
constexpr std::int32_t kColumn = kEstabFormationRoadColumn;

class MapTerrainTableEffectsTest : public TerrainQueryTest
{
};

TEST_F(MapTerrainTableEffectsTest, EffectAtAPointReadsTheCellsLayersAndTheMapsOpenGround)
{
    Enter(Point(150, 150), {13});
    Enter(Point(250, 150), {18, 43});
    EXPECT_EQ(Table().GetEffectAt(kDirectFire, Point(450, 450), kDeploymentUndeployed, kMob), CPodFloat(1));
    // Default woods (0.41) dug in: 0.41 x 0.25.
    EXPECT_EQ(Table().GetEffectAt(kDirectFire, Point(150, 150), kDeploymentDugIn, kMob).GetRaw(), 419);
    // Default town area fire 0.61, fortified.
    EXPECT_EQ(Table().GetEffectAt(kAreaFire, Point(250, 150), kDeploymentFortified, kMob),
              CPodFloat(0.61) * CPodFloat(0.1));
    // In column on the town's road, undeployed: the road's 1.0 times open ground's 1.0.
    EXPECT_EQ(Table().GetEffectAt(kDirectFire, Point(250, 150), kDeploymentUndeployed, kColumn), CPodFloat(1));

    // The map's open-ground value is read as it stands.
    TheMap().SetHitEffect(kDirectFire, CPodFloat(0.7));
    EXPECT_EQ(Table().GetEffectAt(kDirectFire, Point(450, 450), kDeploymentUndeployed, kMob),
              CPodFloat(0.7) * CPodFloat(0.81));
}

TEST_F(MapTerrainTableEffectsTest, AverageEffectIsTheMeanOverTheGridPoints)
{
    Enter(Point(350, 350), {13});
    Enter(Point(550, 550), {13});
    const CPodFloat woods = CPodFloat(0.41) * CPodFloat(0.3); // 0.41 deployed, band above 0.2
    const CPodFloat open = CPodFloat(1) * CPodFloat(0.33);
    const CPodFloat expected = (woods + woods + open * 7) / 9;
    EXPECT_EQ(Table().GetAverageEffect(kDirectFire, Point(450, 450), kDeploymentDeployed, kMob, 100), expected);
    // Radius 0: the point's own effect; no point at all: the effect at the centre.
    EXPECT_EQ(Table().GetAverageEffect(kDirectFire, Point(350, 350), kDeploymentDeployed, kMob, 0), woods);
    EXPECT_EQ(Table().GetAverageEffect(kDirectFire, Point(5000, 5000), kDeploymentDeployed, kMob, 100), open);
}

TEST_F(MapTerrainTableEffectsTest, GridCellEffectAtTheCentreWhenCellsAreAsLargeAsTheGrid)
{
    Enter(Point(150, 150), {13});
    const GridLoc loc(1, 1);
    EXPECT_EQ(Table().GetEffectInGridCell(kDirectFire, loc, kDeploymentUndeployed, kMob),
              Table().GetEffectAt(kDirectFire, Point(150, 150), kDeploymentUndeployed, kMob));
}

TEST_F(MapTerrainTableEffectsTest, GridCellEffectAveragesSmallerTerrainCells)
{
    MakeMap(1000, 800, 50);
    // The table set the process-wide grid to its own 50 m; a coarser grid of
    // 100 m makes each grid cell four terrain cells.
    SetTerrainCellSize(100);
    Enter(Point(100, 100), {13});
    Enter(Point(150, 150), {17});
    const GridLoc loc(1, 1); // centre (150, 150): points 100 and 150 in x and y
    CPodFloat sum;
    for (const Point& point : {Point(100, 100), Point(150, 100), Point(100, 150), Point(150, 150)})
        sum += Table().GetEffectAt(kDirectFire, point, kDeploymentUndeployed, kMob);
    EXPECT_EQ(Table().GetEffectInGridCell(kDirectFire, loc, kDeploymentUndeployed, kMob), sum / 4);
    EXPECT_NE(sum / 4, CPodFloat(1));

    // At the map's edge only the points inside the map count.
    const GridLoc edge(9, 7); // centre (950, 750): x 900, 950 and y 700, 750
    Enter(Point(950, 750), {13});
    const CPodFloat woods = Table().GetEffectAt(kDirectFire, Point(950, 750), kDeploymentUndeployed, kMob);
    EXPECT_EQ(Table().GetEffectInGridCell(kDirectFire, edge, kDeploymentUndeployed, kMob),
              (woods + CPodFloat(1) * 3) / 4);
}

TEST_F(MapTerrainTableEffectsTest, DominantLayerAndVisibilityEffectAtAPoint)
{
    Enter(Point(150, 150), {13, 43});
    Enter(Point(250, 150), {5});
    Layer(43).SetVisEffect(4, CPodFloat(0.9));
    Layer(13).SetVisEffect(4, CPodFloat(0.3));
    Layer(5).SetVisEffect(4, CPodFloat(0.2));
    TheMap().SetVisEffect(4, CPodFloat(0.7));

    const std::int32_t roadInWoods = Table().GetCellIndexAt(Point(150, 150));
    EXPECT_EQ(Table().GetDominantLayer(roadInWoods, false), &Layer(43));
    EXPECT_EQ(Table().GetDominantLayer(roadInWoods, true), &Layer(13));
    EXPECT_EQ(Table().GetDominantLayer(Table().GetCellIndexAt(Point(250, 150)), false), &Layer(5));
    EXPECT_EQ(Table().GetDominantLayer(Table().GetCellIndexAt(Point(350, 150)), false), nullptr);

    EXPECT_EQ(Table().GetVisEffectAt(Point(150, 150), false, 4), CPodFloat(0.9));
    EXPECT_EQ(Table().GetVisEffectAt(Point(150, 150), true, 4), CPodFloat(0.3));
    EXPECT_EQ(Table().GetVisEffectAt(Point(250, 150), false, 4), CPodFloat(0.2));
    EXPECT_EQ(Table().GetVisEffectAt(Point(350, 150), false, 4), CPodFloat(0.7));
    EXPECT_EQ(Table().GetDefaultVisEffect(4), CPodFloat(0.7));
}

TEST_F(MapTerrainTableEffectsTest, CoarseVisibilityPrefersVegetationAndFallsBackToTheMap)
{
    Enter(Point(150, 150), {13, 5});
    Enter(Point(250, 150), {5, 43});
    Layer(13).SetVisEffect(1, CPodFloat(0.5));
    Layer(5).SetVisEffect(1, CPodFloat(0.1));
    TheMap().SetVisEffect(1, CPodFloat(0.8));

    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(1, 1)), CPodFloat(0.5));
    // Lines do not count: marsh under a road is marsh.
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(2, 1)), CPodFloat(0.1));
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(3, 1)), CPodFloat(0.8));
}

TEST_F(MapTerrainTableEffectsTest, CoarseVisibilityIsKeptUntilTheNextBuild)
{
    TheMap().SetVisEffect(1, CPodFloat(0.8));
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(3, 1)), CPodFloat(0.8));
    TheMap().SetVisEffect(1, CPodFloat(0.4));
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(3, 1)), CPodFloat(0.8));
    // A cell asked for the first time sees the new value.
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(4, 1)), CPodFloat(0.4));
    Table().Build();
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(3, 1)), CPodFloat(0.4));
    // Outside the coarse grid nothing is kept, and nothing breaks.
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(-1, 0)), CPodFloat(0.4));
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(10, 8)), CPodFloat(0.4));
}

TEST_F(MapTerrainTableEffectsTest, CoarseVisibilityAveragesSmallerTerrainCells)
{
    MakeMap(1000, 800, 50);
    SetTerrainCellSize(100);
    Enter(Point(100, 100), {13});
    Enter(Point(150, 100), {13});
    Layer(13).SetVisEffect(1, CPodFloat(0.5));
    TheMap().SetVisEffect(1, CPodFloat(0.9));
    EXPECT_EQ(Table().GetCoarseVisEffect(GridLoc(1, 1)),
              (CPodFloat(0.5) + CPodFloat(0.5) + CPodFloat(0.9) + CPodFloat(0.9)) / 4);
}
// The coarse visibility of every coarse cell, row by row.
std::vector<CPodFloat> AllCoarseVis(MapTerrainTable& table, std::int32_t columns, std::int32_t rows)
{
    std::vector<CPodFloat> values;
    for (std::int32_t n = 0; n < columns * rows; ++n)
        values.push_back(table.GetCoarseVisEffect(GridLoc(n % columns, n / columns)));
    return values;
}

// The same asked by two threads that start together, one forwards and one
// backwards; each answer in row order.
std::array<std::vector<CPodFloat>, 2> CoarseVisFromTwoThreads(MapTerrainTable& table, std::int32_t columns,
                                                              std::int32_t rows)
{
    std::latch start(2);
    std::array<std::vector<CPodFloat>, 2> seen;
    auto askAll = [&](std::vector<CPodFloat>& out, bool backwards) {
        std::vector<CPodFloat> values(static_cast<std::size_t>(columns * rows));
        start.arrive_and_wait();
        for (std::int32_t i = 0; i < columns * rows; ++i) {
            const std::int32_t n = backwards ? columns * rows - 1 - i : i;
            values[static_cast<std::size_t>(n)] = table.GetCoarseVisEffect(GridLoc(n % columns, n / columns));
        }
        out = values;
    };
    std::thread first(askAll, std::ref(seen[0]), false);
    std::thread second(askAll, std::ref(seen[1]), true);
    first.join();
    second.join();
    return seen;
}

TEST_F(MapTerrainTableEffectsTest, CoarseVisibilityFilledFromTwoThreadsAgreesWithOneThread)
{
    MakeMap(2000, 1600, 50);
    SetTerrainCellSize(100);
    for (std::int32_t y = 0; y < 1600; y += 150)
        for (std::int32_t x = (y / 150) % 3 * 50; x < 2000; x += 200)
            Enter(Point(x, y), {x % 400 == 0 ? 13 : 5});
    Layer(13).SetVisEffect(1, CPodFloat(0.5));
    Layer(5).SetVisEffect(1, CPodFloat(0.1));
    TheMap().SetVisEffect(1, CPodFloat(0.9));

    // What a single thread computes, on a copy of the table.
    MapTerrainTable reference(Table());
    const std::vector<CPodFloat> expected = AllCoarseVis(reference, 20, 16);

    // The cell descriptors and the cache itself are made before the threads
    // start; the threads race only on filling the entries.
    for (std::int32_t index = 0; index < Table().GetCellCount(); ++index)
        Table().GetDescriptor(index);
    Table().GetCoarseHeight(GridLoc(0, 0));
    const auto seen = CoarseVisFromTwoThreads(Table(), 20, 16);
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], expected);
    EXPECT_NE(expected.front(), expected.back());
}

TEST_F(MapTerrainTableEffectsTest, CoarseVisibilityOfAFreshTableAskedFromTwoThreadsAtOnce)
{
    MakeMap(1600, 1200, 50);
    SetTerrainCellSize(100);
    for (std::int32_t y = 0; y < 1200; y += 150)
        for (std::int32_t x = (y / 150) % 3 * 50; x < 1600; x += 150)
            Enter(Point(x, y), {x % 300 == 0 ? 13 : 19});
    Layer(13).SetVisEffect(1, CPodFloat(0.5));
    Layer(19).SetVisEffect(1, CPodFloat(0.2));
    TheMap().SetVisEffect(1, CPodFloat(0.9));
    constexpr std::int32_t kColumns = 16;
    constexpr std::int32_t kRows = 12;

    MapTerrainTable reference(Table());
    const std::vector<CPodFloat> expected = AllCoarseVis(reference, kColumns, kRows);

    // Nothing is made beforehand: whichever thread comes first makes the
    // cache and the descriptors of the cells it reads, while the other reads.
    MapTerrainTable fresh(Table());
    const auto seen = CoarseVisFromTwoThreads(fresh, kColumns, kRows);
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], expected);
    // Once filled, the entries answer the same again.
    EXPECT_EQ(AllCoarseVis(fresh, kColumns, kRows), expected);
}
} // namespace
