#include "MapTestSupport.h"

#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kSightLightWoods = 12;
constexpr std::int32_t kSightWoods = 13;
constexpr std::int32_t kMarsh = 5;
constexpr std::int32_t kVillage = 19;
constexpr std::int32_t kSightRoad = 43;

// Loss per 100 m cell at the full range of 9999 m (100 / 9999 is raw 40).
constexpr CPodFloat kSightOpenStep = CPodFloat::FromRaw(40);
constexpr CPodFloat kSightOne = CPodFloat(1);
constexpr CPodFloat kSightWoodsVis = CPodFloat(0.1);
constexpr CPodFloat kVillageVis = CPodFloat(0.05);
constexpr CPodFloat kMarshVis = CPodFloat(0.03);
constexpr CPodFloat kSightRoadVis = CPodFloat(0.02);

// A 2000 x 1000 m map of the default tree with 100 m cells, open and flat,
// in clear weather. Its layers hide with the heights and visibility effects
// set here, the same in every slot. Terrain is entered before the first
// query: a cell's descriptor keeps what it held when first read.
class MapTerrainTableSightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_map = m_builder.BuildNewMap(100, 0);
        ASSERT_NE(m_map, nullptr);
        m_map->SetSize(FPSize<std::int32_t>(2000, 1000));
        for (int level = 0; level < Map::kWeatherLevelCount; ++level)
            m_map->SetWeatherVisibilityFactor(level, kSightOne);
        for (int slot = 0; slot < Map::kVisEffectCount; ++slot)
            m_map->SetVisEffect(slot, CPodFloat());
        SetLayer(kSightWoods, 20, kSightWoodsVis);
        SetLayer(kSightLightWoods, 15, kSightWoodsVis);
        SetLayer(kVillage, 10, kVillageVis);
        SetLayer(kMarsh, 5, kMarshVis);
        SetLayer(kSightRoad, 0, kSightRoadVis);
        m_table = std::make_unique<MapTerrainTable>(m_map);
        m_table->SetCellSize(100);
        m_table->Build();
        ASSERT_EQ(m_table->GetColumnCount(), 20);
        ASSERT_EQ(m_table->GetRowCount(), 10);
        // The lowest altitude band stands above the map's base: level it.
        for (std::int32_t index = 0; index < m_table->GetCellCount(); ++index)
            m_table->SetCellHeight(index, 0);
    }
    void TearDown() override
    {
        m_table.reset();
        SetTerrainCellSize(kDefaultTerrainCellSize);
    }

    void SetLayer(std::int32_t code, std::int32_t height, CPodFloat vis)
    {
        auto* layer = dynamic_cast<MapRegionLayer*>(m_map->GetLayerByCode(code));
        ASSERT_NE(layer, nullptr) << code;
        layer->SetHeight(height);
        for (int slot = 0; slot < MapRegionLayer::kVisEffectCount; ++slot)
            layer->SetVisEffect(slot, vis);
    }
    void Enter(std::int32_t column, std::int32_t row, std::initializer_list<std::int32_t> codes)
    {
        for (std::int32_t code : codes)
            m_table->SetCellLayer(column + row * 20, code, 100);
    }
    void SetHeight(std::int32_t column, std::int32_t row, std::int32_t height)
    {
        m_table->SetCellHeight(column + row * 20, height);
    }
    // Observer in the middle of cell (0, 0), target `cells` cells east.
    static MapSightLine LineEast(std::int32_t cells)
    {
        return MapSightLine(Point(50, 50), Point(50 + 100 * cells, 50));
    }

    MapTerrainTable& Table() { return *m_table; }
    Map& TheMap() { return *m_map; }

private:
    MapTestDatabase m_database;
    MapBuilder m_builder{&m_database};
    Map* m_map = nullptr;
    std::unique_ptr<MapTerrainTable> m_table;
};

TEST_F(MapTerrainTableSightTest, SightOverARidge)
{
    // A 50 m ridge between observer and target on flat ground, 300 m apart:
    // higher than both ends, it blocks. With the target on a plateau as high
    // as the ridge, the target is seen at the cost of the crest (0.2 a cell
    // from there on).
    SetHeight(1, 0, 50);
    SetHeight(1, 1, 50);
    SetHeight(3, 1, 50);
    EXPECT_EQ(Table().GetSightProbability(LineEast(3), 0, 0), CPodFloat());
    const MapSightLine plateau(Point(50, 150), Point(350, 150));
    EXPECT_EQ(Table().GetSightProbability(plateau, 0, 0), kSightOne - kSightOpenStep - (CPodFloat(0.2) + kSightOpenStep) * 3);

    // Raw 1479 over the crest. Seed 1 draws raw 118, 1612 and 775: one draw
    // a roll, in the order of the rolls, the blocked one included.
    SeedRandom(1);
    const std::uint64_t before = GetRandomDrawCount();
    EXPECT_TRUE(Table().RollLineOfSight(plateau, 0, 0));
    EXPECT_FALSE(Table().RollLineOfSight(LineEast(3), 0, 0));
    EXPECT_TRUE(Table().RollLineOfSight(plateau, 0, 0));
    EXPECT_EQ(GetRandomDrawCount() - before, 3u);
}

TEST_F(MapTerrainTableSightTest, HeightsBeyondElevenBitsStandAtTheTop)
{
    // A 2548 m ridge between ends at 1000 m stands at 2047 and blocks; kept
    // to its low 11 bits it would be a 500 m hollow.
    SetHeight(0, 0, 1000);
    SetHeight(1, 0, 2548);
    SetHeight(3, 0, 1000);
    EXPECT_EQ(Table().GetSightProbability(LineEast(3), 0, 0), CPodFloat());
    // The trace climbs to 2047 m, not to 4000 m less 2048.
    SetHeight(12, 5, 4000);
    const Point* points = nullptr;
    std::int32_t count = 0;
    EXPECT_EQ(Table().TraceSightLine(Point(1050, 550), Point(1250, 550), points, count), CPodFloat(2045) / 3);
    ASSERT_EQ(count, 3);
}

TEST_F(MapTerrainTableSightTest, SightThroughBuiltUpCells)
{
    // Village cells belong to the "Urban" group: three lose their effect,
    // the fourth blocks. Marsh hides as much but is no built-up area.
    Enter(2, 0, {kVillage});
    Enter(3, 0, {kVillage});
    Enter(4, 0, {kVillage});
    Enter(2, 1, {kVillage});
    Enter(3, 1, {kVillage});
    Enter(4, 1, {kVillage});
    Enter(7, 1, {kVillage});
    Enter(2, 2, {kVillage});
    Enter(3, 2, {kVillage});
    Enter(4, 2, {kVillage});
    Enter(7, 2, {kMarsh});
    EXPECT_EQ(Table().GetSightProbability(LineEast(10), 0, 0), kSightOne - kSightOpenStep * 11 - kVillageVis * 3);
    EXPECT_EQ(Table().GetSightProbability(MapSightLine(Point(50, 150), Point(1050, 150)), 0, 0), CPodFloat());
    EXPECT_EQ(Table().GetSightProbability(MapSightLine(Point(50, 250), Point(1050, 250)), 0, 0),
              kSightOne - kSightOpenStep * 11 - kVillageVis * 3 - kMarshVis);
}

TEST_F(MapTerrainTableSightTest, RollsOfASightingDrawOnceEach)
{
    Enter(2, 1, {kVillage});
    Enter(3, 1, {kVillage});
    Enter(4, 1, {kVillage});
    Enter(5, 1, {kVillage});
    // Seed 12345 draws raw 3806, 2928 and 2406. 400 m of open ground
    // leaves raw 3896, 1000 m raw 3656; four built-up cells leave 0.
    SeedRandom(12345);
    const std::uint64_t before = GetRandomDrawCount();
    EXPECT_TRUE(Table().RollLineOfSight(LineEast(4), 0, 0));
    EXPECT_TRUE(Table().RollLineOfSight(LineEast(10), 0, 0));
    EXPECT_FALSE(Table().RollLineOfSight(MapSightLine(Point(50, 150), Point(1050, 150)), 0, 0));
    EXPECT_EQ(GetRandomDrawCount() - before, 3u);

    SeedRandom(12345);
    EXPECT_FALSE(Table().RollLineOfSight(LineEast(10), 0, 0));
    // A draw of exactly 0 succeeds even where nothing can be seen.
    SeedRandom(0);
    EXPECT_TRUE(Table().RollLineOfSight(MapSightLine(Point(50, 150), Point(1050, 150)), 0, 0));
    // Nothing but the roll draws: not the probability, not a pair out of range.
    SeedRandom(12345);
    const std::uint64_t quiet = GetRandomDrawCount();
    Table().GetSightProbability(LineEast(10), 0, 0);
    Table().GetSightProbability(MapSightLine(Point(50, 50), Point(1950, 950)), 0, 0);
    EXPECT_EQ(GetRandomDrawCount(), quiet);
}

TEST_F(MapTerrainTableSightTest, CoverAtTheTargetLimitsTheRange)
{
    Enter(1, 0, {kSightWoods});
    Enter(1, 1, {kVillage, kSightWoods});
    Enter(1, 2, {kMarsh, kSightWoods});
    Enter(1, 3, {kSightLightWoods});
    struct Case
    {
        std::int32_t row;
        std::int32_t posture;
        std::int32_t expected;
    };
    const Case cases[] = {
        {0, MapSightLine::kDeployed, 1000}, {0, MapSightLine::kFiring, 2000},  {1, MapSightLine::kMoving, 1500},
        {2, MapSightLine::kFiring, 2000},   {3, MapSightLine::kFiring, 4000},  {4, MapSightLine::kDeployed, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        MapSightLine line(Point(50, 50), Point(150, 50 + 100 * c.row));
        line.targetPosture = c.posture;
        EXPECT_EQ(Table().GetSightRangeLimit(line), c.expected);
    }
}

TEST_F(MapTerrainTableSightTest, LightAndWeatherComeFromTheMap)
{
    TheMap().SetLightVisibilityFactor(2, CPodFloat(0.5));
    TheMap().SetWeatherVisibilityFactor(3, CPodFloat(0.5));
    MapSightLine here(Point(150, 150), Point(150, 150));
    EXPECT_EQ(Table().GetSightProbability(here, 0, 0), kSightOne);
    here.lightCondition = 2;
    EXPECT_EQ(Table().GetSightProbability(here, 0, 0), CPodFloat(0.5));

    MapSightLine line = LineEast(10);
    line.visibilityLevel = 3;
    EXPECT_EQ(Table().GetSightProbability(line, 0, 0), kSightOne - CPodFloat(100) / CPodFloat(4999) * 11);
}

TEST_F(MapTerrainTableSightTest, RoadColumnShowsOnItsRoad)
{
    for (std::int32_t column = 8; column <= 10; ++column)
        Enter(column, 0, {kSightRoad});
    Enter(9, 0, {kVillage});
    MapSightLine line = LineEast(10);
    line.targetFormation = MapSightLine::kRoadColumn;
    EXPECT_EQ(Table().GetSightProbability(line, 0, 0), kSightOne - kSightOpenStep * 11 - kSightRoadVis * 3 - kVillageVis / 2);
}

TEST_F(MapTerrainTableSightTest, StoredMatrixRulesOutPairs)
{
    // Two matrix cells of 1000 m: the western one sees only itself.
    ASSERT_TRUE(Table().SetVisibilityMatrix({0b01, 0b11}, 2, 1000, 1));
    EXPECT_TRUE(Table().TestVisibilityMatrix(Point(50, 50), Point(950, 950)));
    EXPECT_FALSE(Table().TestVisibilityMatrix(Point(50, 50), Point(1050, 50)));
    EXPECT_TRUE(Table().TestVisibilityMatrix(Point(1050, 50), Point(50, 50)));
    EXPECT_EQ(Table().GetSightProbability(LineEast(10), 0, 0), CPodFloat());
    EXPECT_EQ(Table().GetSightProbability(MapSightLine(Point(1050, 50), Point(50, 50)), 0, 0),
              kSightOne - kSightOpenStep * 11);
    Table().ClearVisibilityMatrix();
    EXPECT_TRUE(Table().TestVisibilityMatrix(Point(50, 50), Point(1050, 50)));
}

TEST_F(MapTerrainTableSightTest, TraceReadsTheTableHeights)
{
    SetHeight(10, 5, 10);
    SetHeight(12, 5, 30);
    const Point* points = nullptr;
    std::int32_t count = 0;
    const CPodFloat slope = Table().TraceSightLine(Point(1000, 500), Point(1250, 500), points, count);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(points[1], Point(1100, 500));
    EXPECT_EQ(points[3], Point(1250, 500));
    EXPECT_EQ(slope, CPodFloat(18) / 4);
}

TEST_F(MapTerrainTableSightTest, ProfileSubtractsTheMapsGroundEffect)
{
    TheMap().SetVisEffect(4, CPodFloat(0.01));
    Enter(3, 0, {kSightWoods});
    MapSightLine line = LineEast(5);
    line.visibilitySlot = 4;
    std::vector<SightProfilePoint> profile;
    Table().TraceSightProfile(line, profile, 0, 0);
    ASSERT_EQ(profile.size(), 6u);
    const CPodFloat perPoint = kSightOpenStep + CPodFloat(0.01);
    EXPECT_EQ(profile[2].value, kSightOne - perPoint * 3);
    EXPECT_EQ(profile[3].value, kSightOne - perPoint * 4 - kSightWoodsVis);
    EXPECT_EQ(profile[5].value, kSightOne - perPoint * 6 - kSightWoodsVis);
}
} // namespace
