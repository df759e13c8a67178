#include "map/MapSightRules.h"

#include "foundation/Random.h"
#include "map/PlainSightGrid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Loss per 100 m cell at the full range of 9999 m: 100 / 9999 is raw 40.
constexpr CPodFloat kOpenStep = CPodFloat::FromRaw(40);
// At the 1000 m range of a deployed target in woods or built-up cover.
constexpr CPodFloat kCoverStep = CPodFloat::FromRaw(409);
constexpr CPodFloat kWoodsVis = CPodFloat(0.1);
constexpr CPodFloat kBuiltUpVis = CPodFloat(0.05);
constexpr CPodFloat kRoadVis = CPodFloat(0.02);
constexpr CPodFloat kOne = CPodFloat(1);

// Observer in the middle of cell (0, 0), target `cells` cells east of it:
// the line walks cells 0 to `cells` of row 0.
MapSightLine LineEast(std::int32_t cells)
{
    return MapSightLine(Point(50, 50), Point(50 + 100 * cells, 50));
}

TEST(MapSightRulesTest, SamePointIsSeenWithTheLightOfTheMoment)
{
    PlainSightGrid grid(4, 4);
    grid.SetLightFactor(2, CPodFloat(0.5));
    MapSightLine line(Point(150, 150), Point(150, 150));
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 0, 0), kOne);
    line.lightCondition = 2;
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 0, 0), CPodFloat(0.5));
}

TEST(MapSightRulesTest, OpenGroundLosesOneStepPerCellWalked)
{
    PlainSightGrid grid(12, 1);
    // 1000 m: cells 0 to 10 are walked.
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), kOne - kOpenStep * 11);
    // The light of the moment is where the line starts from.
    grid.SetLightFactor(0, CPodFloat(0.75));
    MapSightLine dusk = LineEast(10);
    dusk.lightCondition = 0;
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, dusk, 0, 0),
              CPodFloat(0.75) - CPodFloat(100) / CPodFloat(7499) * 11);
}

TEST(MapSightRulesTest, OpenGroundIsSeenToTheFullRangeAndNoFarther)
{
    PlainSightGrid grid(102, 1);
    const MapSightLine atRange(Point(0, 50), Point(9999, 50));
    const MapSightLine beyond(Point(0, 50), Point(10000, 50));
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, atRange, 0, 0), kOne - kOpenStep * 101);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, beyond, 0, 0), CPodFloat());
    // The footprints stretch the range: 1 m more for the observer is enough.
    EXPECT_GT(MapSightRules::GetSightProbability(grid, beyond, 1, 0), CPodFloat());
}

TEST(MapSightRulesTest, TargetBeyondTheRangeAndBothFootprintsIsRuledOutBeforeTheLine)
{
    struct Case
    {
        const char* name;
        std::int32_t vegetation;
        std::int32_t posture;
        std::int32_t range;
    };
    const Case cases[] = {
        {"deployed in woods", 13, MapSightLine::kDeployed, 1000},
        {"firing in light woods", 12, MapSightLine::kFiring, 4000},
        {"deployed in the open", 0, MapSightLine::kDeployed, 9999},
    };
    const std::int32_t observerRadius = 200;
    const std::int32_t targetRadius = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t beyond = 0; beyond <= 1; ++beyond) {
            const std::int32_t distance = c.range + observerRadius + targetRadius + beyond;
            MapSightLine line(Point(50, 50), Point(50 + distance, 50));
            line.targetPosture = c.posture;
            PlainSightGrid grid(110, 1);
            if (c.vegetation != 0)
                grid.SetVegetation((50 + distance) / 100, 0, c.vegetation, 20, kWoodsVis);
            const CPodFloat probability = MapSightRules::GetSightProbability(grid, line, observerRadius, targetRadius);
            if (beyond == 1) {
                EXPECT_EQ(probability, CPodFloat());
                // Only the cover at the target was read.
                EXPECT_EQ(grid.CellReads(), 1);
            } else {
                EXPECT_GT(grid.CellReads(), 3);
            }
        }
    }
}

TEST(MapSightRulesTest, RangeIsShortenedByWeatherAndLight)
{
    PlainSightGrid grid(4, 4);
    grid.SetWeatherFactor(2, CPodFloat(0.5));
    grid.SetLightFactor(1, CPodFloat(0.5));
    MapSightLine line(Point(50, 50), Point(250, 50));
    EXPECT_EQ(MapSightRules::GetSightRange(grid, line), 9999);
    line.visibilityLevel = 2;
    EXPECT_EQ(MapSightRules::GetSightRange(grid, line), 4999);
    line.lightCondition = 1;
    EXPECT_EQ(MapSightRules::GetSightRange(grid, line), 2499);
    // Cover at the target limits it further.
    grid.SetWoods(2, 0, 20, kWoodsVis);
    EXPECT_EQ(MapSightRules::GetSightRange(grid, line), 1000);
}

TEST(MapSightRulesTest, CoverAtTheTargetLimitsTheRangeByPosture)
{
    enum class Cover { Open, Woods, LightWoods, Orchard, Heide, BuiltUp, BuiltUpInWoods, MarshInWoods, Marsh };
    struct Case
    {
        const char* name;
        Cover cover;
        std::int32_t posture;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"open deployed", Cover::Open, 0, 9999},
        {"open firing", Cover::Open, 2, 9999},
        {"woods deployed", Cover::Woods, 0, 1000},
        {"woods moving", Cover::Woods, 1, 1500},
        {"woods firing", Cover::Woods, 2, 2000},
        {"light woods deployed", Cover::LightWoods, 0, 2000},
        {"light woods moving", Cover::LightWoods, 1, 3000},
        {"light woods firing", Cover::LightWoods, 2, 4000},
        {"orchard deployed", Cover::Orchard, 0, 1000},
        {"heide gives no cover", Cover::Heide, 0, 9999},
        {"built-up deployed", Cover::BuiltUp, 0, 1000},
        {"built-up firing", Cover::BuiltUp, 2, 2000},
        {"built-up beats woods", Cover::BuiltUpInWoods, 1, 1500},
        {"woods beat a ground area", Cover::MarshInWoods, 2, 2000},
        {"ground area alone gives no cover", Cover::Marsh, 0, 9999},
        {"unknown posture sees nothing", Cover::Open, 3, 0},
        {"negative posture sees nothing", Cover::Woods, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainSightGrid grid(2, 1);
        switch (c.cover) {
        case Cover::Open:
            break;
        case Cover::Woods:
            grid.SetWoods(1, 0, 20, kWoodsVis);
            break;
        case Cover::LightWoods:
            grid.SetVegetation(1, 0, 12, 15, kWoodsVis);
            break;
        case Cover::Orchard:
            grid.SetVegetation(1, 0, 15, 5, kWoodsVis);
            break;
        case Cover::Heide:
            grid.SetVegetation(1, 0, 14, 1, kWoodsVis);
            break;
        case Cover::BuiltUp:
            grid.SetBuiltUp(1, 0, 10, kBuiltUpVis);
            break;
        case Cover::BuiltUpInWoods:
            grid.SetBuiltUp(1, 0, 10, kBuiltUpVis);
            grid.SetWoods(1, 0, 20, kWoodsVis);
            break;
        case Cover::MarshInWoods:
            grid.SetArea(1, 0, 2, 0, kWoodsVis);
            grid.SetWoods(1, 0, 20, kWoodsVis);
            break;
        case Cover::Marsh:
            grid.SetArea(1, 0, 2, 0, kWoodsVis);
            break;
        }
        MapSightLine line = LineEast(1);
        line.targetPosture = c.posture;
        EXPECT_EQ(MapSightRules::GetSightRangeLimit(grid, line), c.expected);
    }
}

TEST(MapSightRulesTest, RidgeAboveBothEndsBlocksSightButNotAHillTheTargetStandsAsHighAs)
{
    // Observer and target on flat ground 300 m apart, a 50 m ridge between.
    PlainSightGrid grid(4, 1);
    grid.SetHeight(1, 0, 50);
    const CPodFloat overTheCrest = MapSightRules::kRidgeLoss + kOpenStep;
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(3), 0, 0), CPodFloat());

    // Standing on a plateau as high as the ridge, the target is seen over it,
    // less the loss of every cell from the crest on.
    grid.SetHeight(3, 0, 50);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(3), 0, 0), kOne - kOpenStep - overTheCrest * 3);
}

TEST(MapSightRulesTest, GroundRisingAboveTheLineCostsEveryCellFromThereOn)
{
    // The eye line falls from 2 m at the observer to the ground at the
    // target; at cell 2 of 10 it is 1 m up. Ground as high as the line is
    // no obstacle; 1 m higher costs 0.2 at every cell from there on, which
    // ends sight long before the target.
    PlainSightGrid grid(12, 1);
    grid.SetHeight(2, 0, 1);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), kOne - kOpenStep * 11);
    grid.SetHeight(2, 0, 2);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), CPodFloat());

    // A 3 m crest at cell 3 with the target as high at cell 6: seen over the
    // crest, losing 0.2 at cells 3 to 6.
    PlainSightGrid crest(12, 1);
    crest.SetHeight(3, 0, 3);
    crest.SetHeight(6, 0, 3);
    EXPECT_EQ(MapSightRules::GetSightProbability(crest, LineEast(6), 0, 0),
              kOne - kOpenStep * 7 - MapSightRules::kRidgeLoss * 4);
}

TEST(MapSightRulesTest, ThreeBuiltUpCellsCostTheirEffectAndTheFourthBlocks)
{
    PlainSightGrid grid(12, 1);
    grid.SetBuiltUp(2, 0, 10, kBuiltUpVis);
    grid.SetBuiltUp(3, 0, 10, kBuiltUpVis);
    grid.SetBuiltUp(4, 0, 10, kBuiltUpVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0),
              kOne - kOpenStep * 11 - kBuiltUpVis * 3);
    grid.SetBuiltUp(7, 0, 10, kBuiltUpVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), CPodFloat());
    // An area of another group hides as much but is not built-up.
    grid.SetArea(7, 0, 2, 10, kBuiltUpVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0),
              kOne - kOpenStep * 11 - kBuiltUpVis * 4);
}

TEST(MapSightRulesTest, LayersBelowTheLineNeitherHideNorCount)
{
    // From a 100 m hill to a 100 m hill across a valley: the line passes
    // about 100 m over the valley floor.
    PlainSightGrid grid(12, 1);
    grid.SetHeight(0, 0, 100);
    grid.SetHeight(10, 0, 100);
    for (std::int32_t column = 2; column <= 6; ++column)
        grid.SetBuiltUp(column, 0, 10, kBuiltUpVis);
    grid.SetWoods(8, 0, 30, kWoodsVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), kOne - kOpenStep * 11);

    // Trees reaching the line hide: the line there is 100 m up and sight
    // keeps 2 m above the ground, so 98 m trees are enough.
    grid.SetWoods(8, 0, 98, kWoodsVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), kOne - kOpenStep * 11 - kWoodsVis);
    grid.SetWoods(8, 0, 97, kWoodsVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), kOne - kOpenStep * 11);
}

TEST(MapSightRulesTest, AnAreaThatHidesHalvesTheVegetationOfItsCell)
{
    PlainSightGrid grid(12, 1);
    grid.SetArea(4, 0, 2, 5, kBuiltUpVis);
    grid.SetWoods(4, 0, 20, kWoodsVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0),
              kOne - kOpenStep * 11 - kBuiltUpVis - kWoodsVis / 2);
}

TEST(MapSightRulesTest, DeployedTargetOnFootIsConcealedFromAMountedObserver)
{
    enum class Cover { Open, Woods, LightWoods, Orchard, BuiltUp };
    struct Case
    {
        const char* name;
        Cover cover;
        std::int32_t cells;
        bool observerMounted;
        bool targetMounted;
        std::int32_t posture;
        CPodFloat expected;
        std::int32_t observerRadius = 0;
    };
    const Case cases[] = {
        {"open, 400 m", Cover::Open, 4, true, false, 0, kOne - kOpenStep * 5 - CPodFloat(0.25)},
        {"open, exactly 500 m", Cover::Open, 5, true, false, 0, kOne - kOpenStep * 6 - CPodFloat(0.25)},
        {"open, 1000 m", Cover::Open, 10, true, false, 0, kOne - kOpenStep * 11 - CPodFloat(0.5)},
        {"woods, 400 m", Cover::Woods, 4, true, false, 0, kOne - kCoverStep * 5 - kWoodsVis - CPodFloat(0.3125)},
        {"built-up, 400 m", Cover::BuiltUp, 4, true, false, 0,
         kOne - kCoverStep * 5 - kBuiltUpVis - CPodFloat(0.3125)},
        {"orchard, 400 m", Cover::Orchard, 4, true, false, 0, kOne - kCoverStep * 5 - kWoodsVis - CPodFloat(0.3125)},
        // A 500 m footprint leaves cells 5 and 6 to walk, so that the line
        // survives the loss.
        {"woods, 600 m", Cover::Woods, 6, true, false, 0, kOne - kCoverStep * 2 - kWoodsVis - CPodFloat(0.625), 500},
        {"light woods are no cover for it", Cover::LightWoods, 4, true, false, 0,
         kOne - CPodFloat::FromRaw(204) * 5 - kWoodsVis - CPodFloat(0.25)},
        {"observer on foot", Cover::Open, 4, false, false, 0, kOne - kOpenStep * 5},
        {"target mounted", Cover::Open, 4, true, true, 0, kOne - kOpenStep * 5},
        {"target moving", Cover::Open, 4, true, false, 1, kOne - kOpenStep * 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainSightGrid grid(12, 1);
        if (c.cover == Cover::Woods)
            grid.SetWoods(c.cells, 0, 20, kWoodsVis);
        else if (c.cover == Cover::LightWoods)
            grid.SetVegetation(c.cells, 0, 12, 20, kWoodsVis);
        else if (c.cover == Cover::Orchard)
            grid.SetVegetation(c.cells, 0, 15, 5, kWoodsVis);
        else if (c.cover == Cover::BuiltUp)
            grid.SetBuiltUp(c.cells, 0, 10, kBuiltUpVis);
        MapSightLine line = LineEast(c.cells);
        line.observerMounted = c.observerMounted;
        line.targetMounted = c.targetMounted;
        line.targetPosture = c.posture;
        EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, c.observerRadius, 0), c.expected);
    }
}

TEST(MapSightRulesTest, ColumnOnTheRoadShowsAlongItsLastCells)
{
    PlainSightGrid grid(12, 1);
    for (std::int32_t column = 7; column <= 10; ++column)
        grid.SetRoad(column, 0, kRoadVis);
    grid.SetWoods(8, 0, 20, kWoodsVis);
    grid.SetBuiltUp(9, 0, 10, kBuiltUpVis);
    MapSightLine line = LineEast(10);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 0, 0),
              kOne - kOpenStep * 11 - kWoodsVis - kBuiltUpVis);
    // In road column the last three cells (8 to 10) count the road and only
    // part of the cover; cell 7 is too far back.
    line.targetFormation = MapSightLine::kRoadColumn;
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 0, 0),
              kOne - kOpenStep * 11 - kRoadVis * 3 - kWoodsVis / 5 - kBuiltUpVis / 2);
}

TEST(MapSightRulesTest, FootprintsThatReachEachOtherSeeWithoutTerrainLoss)
{
    PlainSightGrid grid(12, 1);
    grid.SetHeight(5, 0, 300);
    grid.SetWoods(4, 0, 20, kWoodsVis);
    grid.SetLightFactor(3, CPodFloat(0.5));
    MapSightLine line = LineEast(10);
    line.lightCondition = 3;
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 700, 700), CPodFloat(0.5));
    // 600 m each leaves cell 5, the hill, between them. As the last cell
    // walked it is no ridge, but it costs the dip and the step.
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 600, 600),
              CPodFloat(0.5) - MapSightRules::kRidgeLoss - CPodFloat(100) / CPodFloat(4999));
}

TEST(MapSightRulesTest, FootprintsSkipTheCellsTheyCover)
{
    PlainSightGrid grid(12, 1);
    grid.SetWoods(1, 0, 20, kWoodsVis);
    grid.SetWoods(9, 0, 20, kWoodsVis);
    // 120 m (one mean step) of observer footprint skips cell 0 only; 179 m of
    // target footprint skips cell 10 only.
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 120, 179),
              kOne - kOpenStep * 9 - kWoodsVis * 2);
    // 121 m and 180 m cover the woods at both ends.
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 121, 180), kOne - kOpenStep * 7);
}

TEST(MapSightRulesTest, HeightsBeyondElevenBitsAreHeldAtTheTop)
{
    // Ground at the highest height, flat once the claims above it are held
    // at 2047. Taken as they stand, the observer would look down on a hill
    // at cell 8; wrapped to 11 bits, it would stand in a pit.
    PlainSightGrid grid(12, 1);
    for (std::int32_t column = 0; column < 12; ++column)
        grid.SetHeight(column, 0, 2047);
    grid.SetHeight(0, 0, 4000);
    grid.SetHeight(8, 0, 3500);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), kOne - kOpenStep * 11);
    // And below 0 at the bottom.
    PlainSightGrid low(12, 1);
    low.SetHeight(0, 0, -300);
    EXPECT_EQ(MapSightRules::GetSightProbability(low, LineEast(10), 0, 0), kOne - kOpenStep * 11);
}

TEST(MapSightRulesTest, LongLinesOverSmallCellsKeepTheirArithmetic)
{
    // 400 km over 2 m cells, 200 000 steps: start x steps overflows 32 bits.
    // Footprints of 200 km each leave only the middle cell to walk.
    PlainSightGrid grid(200001, 1, 2);
    grid.SetWoods(100000, 0, 20, kWoodsVis);
    const MapSightLine line(Point(0, 1), Point(400000, 1));
    // 2 m against 9999 m is below the fixed-point resolution: no step loss.
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 200000, 200000), kOne - kWoodsVis);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, line, 200000, 190000), CPodFloat());
}

TEST(MapSightRulesTest, VisibilityMatrixBitsRuleOutPairs)
{
    // Two by two matrix cells of 500 m, one byte per observer cell.
    // Observer cell 0 sees cells 0 and 3; observer cell 2 sees cell 1 only.
    const std::vector<std::uint8_t> matrix{0b1001, 0b1111, 0b0010, 0b1111};
    struct Case
    {
        Point observer;
        Point target;
        bool expected;
    };
    const Case cases[] = {
        {Point(10, 10), Point(400, 499), true},    // cell 0 -> 0
        {Point(10, 10), Point(500, 10), false},    // cell 0 -> 1
        {Point(10, 10), Point(10, 500), false},    // cell 0 -> 2
        {Point(10, 10), Point(999, 999), true},    // cell 0 -> 3
        {Point(10, 600), Point(600, 10), true},    // cell 2 -> 1
        {Point(10, 600), Point(10, 10), false},    // cell 2 -> 0
        {Point(700, 10), Point(10, 900), true},    // cell 1 -> 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.observer.x << "," << c.observer.y << " -> " << c.target.x << ","
                                          << c.target.y);
        EXPECT_EQ(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, c.observer, c.target), c.expected);
    }
    // With no matrix every pair passes; so does a pair the layout cannot hold.
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix({}, 0, 0, 0, Point(10, 10), Point(500, 10)));
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, Point(10, 10), Point(10, 5000)));
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, Point(10, 5000), Point(10, 10)));
    // Just west of the map the matrix cell is still cell 0 of its row;
    // farther west it falls before the matrix.
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, Point(-10, 10), Point(10, 10)));
    EXPECT_FALSE(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, Point(-10, 10), Point(500, 10)));
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, Point(-600, 10), Point(500, 10)));
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix(matrix, 2, 500, 1, Point(10, 10), Point(-600, 10)));
    // Far off the map the cell number stays exact and outside the matrix.
    EXPECT_TRUE(MapSightRules::TestVisibilityMatrix(matrix, 0x7FFFFFFF, 1, 0x7FFFFFFF, Point(10, 0x7FFFFFFF),
                                                    Point(10, 10)));
}

TEST(MapSightRulesTest, PairRuledOutByTheMatrixIsNeverSeen)
{
    PlainSightGrid grid(12, 2);
    grid.SetMatrix({0b01, 0b11}, 2, 600, 1);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(5), 0, 0), kOne - kOpenStep * 6);
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0), CPodFloat());
    // The observer's matrix cell 1 sees both.
    const MapSightLine back(Point(1050, 50), Point(50, 50));
    EXPECT_EQ(MapSightRules::GetSightProbability(grid, back, 0, 0), kOne - kOpenStep * 11);
}

TEST(MapSightRulesTest, RollDrawsOnceAgainstTheProbability)
{
    PlainSightGrid grid(12, 1);
    struct Case
    {
        const char* name;
        std::int32_t seed;
        std::int32_t cells;
        bool blocked;
        bool expected;
    };
    // Seed 12345 draws raw 3806 first; 400 m of open ground leaves raw 3896,
    // 1000 m raw 3656.
    const Case cases[] = {
        {"draw below the probability", 12345, 4, false, true},
        {"draw above the probability", 12345, 10, false, false},
        {"blocked line", 1, 10, true, false},
        {"a draw of 0 succeeds even against 0", 0, 10, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainSightGrid ground(12, 1);
        if (c.blocked)
            for (std::int32_t column = 2; column <= 5; ++column)
                ground.SetBuiltUp(column, 0, 10, kBuiltUpVis);
        SeedRandom(c.seed);
        const std::uint64_t before = GetRandomDrawCount();
        EXPECT_EQ(MapSightRules::RollLineOfSight(ground, LineEast(c.cells), 0, 0), c.expected);
        EXPECT_EQ(GetRandomDrawCount() - before, 1u);
    }
    // A pair out of range still draws once, and sees only on a draw of 0.
    SeedRandom(12345);
    const std::uint64_t beforeFar = GetRandomDrawCount();
    EXPECT_FALSE(MapSightRules::RollLineOfSight(grid, MapSightLine(Point(0, 50), Point(20000, 50)), 0, 0));
    EXPECT_EQ(GetRandomDrawCount() - beforeFar, 1u);
    SeedRandom(0);
    EXPECT_TRUE(MapSightRules::RollLineOfSight(grid, MapSightLine(Point(0, 50), Point(20000, 50)), 0, 0));
    // The probability alone draws nothing.
    SeedRandom(12345);
    const std::uint64_t before = GetRandomDrawCount();
    MapSightRules::GetSightProbability(grid, LineEast(10), 0, 0);
    EXPECT_EQ(GetRandomDrawCount(), before);
    EXPECT_EQ(Random(), CPodFloat::FromRaw(3806));
}

// --- The trace of a sight line ---------------------------------------------

TEST(MapSightRulesTest, TraceStepsOneCellAtATimeAndEndsExactly)
{
    PlainSightGrid grid(20, 10);
    grid.SetHeight(10, 5, 10);
    grid.SetHeight(12, 5, 30);
    const Point* points = nullptr;
    std::int32_t count = 0;
    const CPodFloat slope = MapSightRules::TraceSightLine(grid, Point(1000, 500), Point(1250, 500), points, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(points[0], Point(1000, 500));
    EXPECT_EQ(points[1], Point(1100, 500));
    EXPECT_EQ(points[2], Point(1200, 500));
    EXPECT_EQ(points[3], Point(1250, 500));
    // From 12 m (10 m ground and the eye) to 30 m over four points.
    EXPECT_EQ(slope, CPodFloat(18) / 4);
}

TEST(MapSightRulesTest, TraceOfOnePointGivesItTwice)
{
    PlainSightGrid grid(4, 4);
    const Point* points = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(MapSightRules::TraceSightLine(grid, Point(120, 130), Point(120, 130), points, count), CPodFloat());
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[0], Point(120, 130));
    EXPECT_EQ(points[1], Point(120, 130));
}

TEST(MapSightRulesTest, TraceOfADiagonalFloorsEachStep)
{
    PlainSightGrid grid(20, 20);
    const Point* points = nullptr;
    std::int32_t count = 0;
    // 300 by 400 is 500 m: five steps of (60, 80).
    MapSightRules::TraceSightLine(grid, Point(1000, 1000), Point(700, 600), points, count);
    ASSERT_EQ(count, 6);
    for (std::int32_t k = 0; k < count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(points[k], Point(1000 - 60 * k, 1000 - 80 * k));
    }
}

TEST(MapSightRulesTest, TraceOfAnyLengthFitsAndStaysOnTheLine)
{
    PlainSightGrid grid(1, 1);
    const Point* points = nullptr;
    std::int32_t count = 0;
    // 3000 km east at 100 m a step: far beyond any fixed buffer, and beyond
    // the range of the fixed-point coordinates.
    const Point from(5, 7);
    const Point to(3000005, 7);
    MapSightRules::TraceSightLine(grid, from, to, points, count);
    ASSERT_EQ(count, 30001);
    EXPECT_EQ(points[0], from);
    EXPECT_EQ(points[count - 1], to);
    for (std::int32_t k = 0; k < count - 1; ++k)
        ASSERT_EQ(points[k], Point(5 + 100 * k, 7)) << k;

    // Small cells: 1 m steps over 50 km.
    PlainSightGrid fine(1, 1, 1);
    MapSightRules::TraceSightLine(fine, Point(0, 0), Point(0, 50000), points, count);
    EXPECT_EQ(count, 50001);
    EXPECT_EQ(points[25000], Point(0, 25000));

    // The next trace of the thread reuses the array.
    MapSightRules::TraceSightLine(grid, Point(0, 0), Point(150, 0), points, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(points[2], Point(150, 0));
}

TEST(MapSightRulesTest, EachThreadTracesIntoItsOwnArrayThatOutlivesTheThread)
{
    PlainSightGrid grid(1, 1);
    const Point* eastPoints = nullptr;
    const Point* southPoints = nullptr;
    std::int32_t eastCount = 0;
    std::int32_t southCount = 0;
    // Long enough that both arrays grow while the two threads trace.
    std::thread east([&] { MapSightRules::TraceSightLine(grid, Point(0, 0), Point(250000, 0), eastPoints, eastCount); });
    std::thread south([&] {
        MapSightRules::TraceSightLine(grid, Point(0, 0), Point(0, 150000), southPoints, southCount);
    });
    east.join();
    south.join();
    const Point* points = nullptr;
    std::int32_t count = 0;
    MapSightRules::TraceSightLine(grid, Point(7, 7), Point(7, 300007), points, count);

    ASSERT_EQ(eastCount, 2501);
    ASSERT_EQ(southCount, 1501);
    EXPECT_NE(eastPoints, southPoints);
    for (std::int32_t k = 0; k < eastCount; ++k)
        ASSERT_EQ(eastPoints[k], Point(100 * k, 0)) << k;
    for (std::int32_t k = 0; k < southCount; ++k)
        ASSERT_EQ(southPoints[k], Point(0, 100 * k)) << k;
    EXPECT_EQ(points[count - 1], Point(7, 300007));
}

// --- The sight profile -------------------------------------------------------

MapSightLine ProfileLine(std::int32_t cells)
{
    return MapSightLine(Point(50, 50), Point(50 + 100 * cells, 50));
}

TEST(MapSightRulesTest, ProfileLosesTheStepAndTheGroundsEffectAtEveryPoint)
{
    PlainSightGrid grid(12, 1);
    const CPodFloat baseVis = CPodFloat(0.01);
    grid.SetBaseVisEffect(baseVis);
    std::vector<SightProfilePoint> profile;
    MapSightRules::TraceSightProfile(grid, ProfileLine(10), profile, 0, 0);
    ASSERT_EQ(profile.size(), 11u);
    for (std::size_t k = 0; k < profile.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(profile[k].point, Point(50 + 100 * static_cast<std::int32_t>(k), 50));
        EXPECT_EQ(profile[k].value, kOne - (kOpenStep + baseVis) * static_cast<int>(k + 1));
    }
}

TEST(MapSightRulesTest, ProfileCountsEveryLayerAndEndsAtTheFourthBuiltUpCell)
{
    // From hill to hill: the line passes some 200 m above the layers in the
    // valley, which the profile counts anyway.
    PlainSightGrid grid(12, 1);
    grid.SetHeight(0, 0, 200);
    grid.SetHeight(10, 0, 200);
    grid.SetBuiltUp(2, 0, 10, kBuiltUpVis);
    grid.SetBuiltUp(3, 0, 10, kBuiltUpVis);
    grid.SetWoods(3, 0, 20, kWoodsVis);
    grid.SetBuiltUp(5, 0, 10, kBuiltUpVis);
    grid.SetBuiltUp(6, 0, 10, kBuiltUpVis);
    std::vector<SightProfilePoint> profile{SightProfilePoint(Point(1, 1))};
    MapSightRules::TraceSightProfile(grid, ProfileLine(10), profile, 0, 0);
    ASSERT_EQ(profile.size(), 6u);
    EXPECT_EQ(profile[1].value, kOne - kOpenStep * 2);
    EXPECT_EQ(profile[2].value, kOne - kOpenStep * 3 - kBuiltUpVis);
    EXPECT_EQ(profile[3].value, kOne - kOpenStep * 4 - kBuiltUpVis * 2 - kWoodsVis / 2);
    EXPECT_EQ(profile[5].value, kOne - kOpenStep * 6 - kBuiltUpVis * 3 - kWoodsVis / 2);
}

TEST(MapSightRulesTest, ProfileDipsWhereTheGroundRisesAboveTheEyeLine)
{
    PlainSightGrid grid(12, 1);
    grid.SetHeight(4, 0, 3);
    std::vector<SightProfilePoint> profile;
    MapSightRules::TraceSightProfile(grid, ProfileLine(10), profile, 0, 0);
    // The eye line is 1.1 m up at point 4: the 3 m of ground there costs 0.2
    // at each point from there on, and point 8 is below the cut-off.
    ASSERT_EQ(profile.size(), 8u);
    EXPECT_EQ(profile[3].value, kOne - kOpenStep * 4);
    EXPECT_EQ(profile[4].value, kOne - kOpenStep * 5 - MapSightRules::kRidgeLoss);
    EXPECT_EQ(profile[7].value, kOne - kOpenStep * 8 - MapSightRules::kRidgeLoss * 4);
}

TEST(MapSightRulesTest, ProfileShowsTheFootprintsAndTheRoadColumn)
{
    PlainSightGrid grid(12, 1);
    grid.SetLightFactor(4, CPodFloat(0.5));
    grid.SetBaseVisEffect(CPodFloat(0.01));
    for (std::int32_t column = 7; column <= 10; ++column)
        grid.SetRoad(column, 0, kRoadVis);
    grid.SetWoods(8, 0, 20, kWoodsVis);
    MapSightLine line = ProfileLine(10);
    line.lightCondition = 4;
    line.targetFormation = MapSightLine::kRoadColumn;
    const CPodFloat step = CPodFloat(100) / CPodFloat(4999);
    const CPodFloat offRoad = step + CPodFloat(0.01);
    std::vector<SightProfilePoint> profile;
    // Observer footprint 240 m: points 0 and 1 read 1.0. Target footprint
    // 60 m: point 10 lies beyond the last walked point (9) and keeps its value.
    MapSightRules::TraceSightProfile(grid, line, profile, 240, 60);
    ASSERT_EQ(profile.size(), 11u);
    EXPECT_EQ(profile[0].value, kOne);
    EXPECT_EQ(profile[1].value, kOne);
    CPodFloat p = CPodFloat(0.5) - offRoad;
    EXPECT_EQ(profile[2].value, p * CPodFloat(0.5));
    p = p - offRoad * 4;
    EXPECT_EQ(profile[6].value, p * CPodFloat(0.5));
    // Points 7 to 9 are the road stretch (from the last walked point less 2).
    p = p - step - kRoadVis;
    EXPECT_EQ(profile[7].value, p * CPodFloat(0.5));
    p = p - step - kRoadVis - kWoodsVis / 5;
    EXPECT_EQ(profile[8].value, p * CPodFloat(0.5));
    p = p - step - kRoadVis;
    EXPECT_EQ(profile[9].value, p * CPodFloat(0.5));
    EXPECT_EQ(profile[10].value, p * CPodFloat(0.5));

    // Footprints that reach each other show the light at every point.
    MapSightRules::TraceSightProfile(grid, line, profile, 700, 700);
    ASSERT_EQ(profile.size(), 11u);
    for (const SightProfilePoint& point : profile)
        EXPECT_EQ(point.value, CPodFloat(0.5));
}

TEST(MapSightRulesTest, ProfileOutOfRangeLeavesTheOldProfile)
{
    PlainSightGrid grid(120, 1);
    std::vector<SightProfilePoint> profile{SightProfilePoint(Point(1, 2), CPodFloat(0.5))};
    MapSightRules::TraceSightProfile(grid, MapSightLine(Point(0, 50), Point(10050, 50)), profile, 25, 25);
    ASSERT_EQ(profile.size(), 1u);
    EXPECT_EQ(profile[0].point, Point(1, 2));
    MapSightRules::TraceSightProfile(grid, MapSightLine(Point(0, 50), Point(10050, 50)), profile, 26, 25);
    EXPECT_GT(profile.size(), 1u);
}
} // namespace
