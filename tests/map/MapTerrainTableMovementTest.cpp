/*
 * Checks how MapTerrainTable turns a map's layers, heights and move effects into slopes, per-cell
 * effects and byte tables of passability. The fixture prepares a flat map for each test; a test
 * then changes cells through Put, SetCellHeight or SetEffect and compares the table's answers with
 * worked values, or with rules read straight from the map. Movement tables, slopes and move rules
 * are kept between requests, so much of the code is about when a kept answer may stand: a height
 * change renews slopes, DiscardMovementTables empties the movement table slots, and Build drops
 * them and reads the map again. The last test has several threads fill and read these caches on
 * one shared table while another discards the movement tables.
 */
#include "MapTestSupport.h"

#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapMovementTable.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainMoveRules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
// Movement types as the table numbers them. Each of the two stands for a group: types 0 and 3 get
// the table of type 1, types 2 and 4 that of type 5.
constexpr int kFoot = 1;
constexpr int kWheeled = 5;
constexpr std::int32_t kMajorRiver = 10;
constexpr std::int32_t kMinorRiver = 55;
constexpr std::int32_t kLightBridge = 48;
constexpr std::int32_t kCrossingPoint = 50;
constexpr std::int32_t kHeavyBridge = 46;
constexpr std::int32_t kMediumBridge = 47;
constexpr std::int32_t kFerry = 49;
constexpr std::int32_t kRailBridge = 53;
constexpr std::int32_t kRoad = 43;

// A 1 km x 800 m map (10 x 8 cells of 100 m) of open ground at height 100,
// with movement effects set for the layers the tests use.
class MapTerrainTableMovementTest : public ::testing::Test
{
protected:
    // The order matters: size and effects are set on the map before the grid is built, and the
    // heights come after it, because a build takes the map's own heights and would overwrite them.
    void SetUp() override
    {
        SetTerrainCellSize(100);
        map->SetSize({1000, 800});
        map->SetMoveEffect(kFoot, 1.0);
        map->SetMoveEffect(kWheeled, 1.0);
        SetEffect(kMajorRiver, 0, 0);
        SetEffect(kMinorRiver, 0, 0);
        SetEffect(kLightBridge, 0.75, 0.5);
        SetEffect(kCrossingPoint, 0.5, 0.5);
        SetEffect(kRoad, 1.0, 1.0);
        Table().EnsureBuilt();
        for (std::int32_t index = 0; index < Table().GetCellCount(); ++index)
            Table().SetCellHeight(index, 100);
    }
    // The cell size is process-wide, so a size left behind here would carry over into later tests.
    void TearDown() override { SetTerrainCellSize(100); }

    // Sets a layer's effect for both movement types. The cast gives null for a missing layer or
    // one that is not a MapRegionLayer; the ASSERT then leaves this helper before the null is
    // used, but the calling test goes on with the failure recorded.
    void SetEffect(std::int32_t code, CPodFloat foot, CPodFloat wheeled)
    {
        auto* layer = dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(code));
        ASSERT_NE(layer, nullptr) << code;
        layer->SetMoveEffect(kFoot, foot);
        layer->SetMoveEffect(kWheeled, wheeled);
    }
    // Cells are numbered row by row: on the 10-column map, (5, 3) is 5 + 3 * 10 = 35. The range is
    // not checked, so column 10 of row 2 would name (0, 3).
    std::int32_t Index(std::int32_t column, std::int32_t row) { return column + row * Table().GetColumnCount(); }
    // Adds a layer to the cell beside those it already has: a river put first is still there under
    // a bridge put second.
    void Put(std::int32_t column, std::int32_t row, std::int32_t code)
    {
        Table().SetCellLayer(Index(column, row), code, 100);
    }
    MapTerrainTable& Table() { return *map->GetTerrainTable(); }

    // Must stay declared before map, whose initializer hands the database's address to the
    // builder; members are initialized in order of declaration.
    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};

// Copies a table's bytes, row by row, so that two tables can be compared as a whole with one ==.
std::vector<std::uint8_t> ValuesOf(const MapMovementTable& table)
{
    std::vector<std::uint8_t> values;
    for (std::int32_t i = 0; i < table.GetWidth() * table.GetHeight(); ++i)
        values.push_back(table.GetValue(i));
    return values;
}
} // namespace

TEST_F(MapTerrainTableMovementTest, TablesByMovementTypeAndVariant)
{
    MapTerrainTable& table = Table();
    // Reading a slot does not build anything, so it is null until the first GetMovementTable call.
    // This check has to come before the loop.
    EXPECT_EQ(table.GetMovementTableSlot(0), nullptr);
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        const CPtr<const MapMovementTable> foot = table.GetMovementTable(kFoot, variant);
        const CPtr<const MapMovementTable> wheeled = table.GetMovementTable(kWheeled, variant);
        ASSERT_NE(foot, nullptr);
        ASSERT_NE(wheeled, nullptr);
        EXPECT_NE(foot, wheeled);
        EXPECT_EQ(foot->GetMovementType(), kFoot);
        EXPECT_EQ(wheeled->GetMovementType(), kWheeled);
        // Slots go by variant, foot before wheeled: variant 2 has foot in slot 4 and wheeled in
        // slot 5. The comparison is of pointers, so it also shows that a second request returns
        // the kept table.
        EXPECT_EQ(foot, table.GetMovementTableSlot(variant * 2));
        EXPECT_EQ(wheeled, table.GetMovementTableSlot(variant * 2 + 1));
        // Bicycles and horses move on foot; half-tracks and tracks on wheels.
        EXPECT_EQ(table.GetMovementTable(0, variant), foot);
        EXPECT_EQ(table.GetMovementTable(3, variant), foot);
        EXPECT_EQ(table.GetMovementTable(2, variant), wheeled);
        EXPECT_EQ(table.GetMovementTable(4, variant), wheeled);
        ASSERT_TRUE(foot->IsValid());
        EXPECT_EQ(foot->GetWidth(), 10);
        EXPECT_EQ(foot->GetHeight(), 8);
        EXPECT_EQ(foot->GetCellSize(), 100);
    }
    EXPECT_EQ(table.GetMovementTable(6, 0), nullptr); // Air
    EXPECT_EQ(table.GetMovementTable(8, 0), nullptr);
    EXPECT_EQ(table.GetMovementTable(-1, 0), nullptr);
    // Only variants 0 to 2 exist; one outside that range yields null, as an unknown movement type
    // does.
    EXPECT_EQ(table.GetMovementTable(kFoot, 3), nullptr);
    EXPECT_EQ(table.GetMovementTable(kFoot, -1), nullptr);
}

TEST_F(MapTerrainTableMovementTest, BridgesAndCrossingPointsInTheVariants)
{
    // River first, then the crossing on the same cell. Where a variant leaves the crossing out,
    // the river's 0 is what remains.
    Put(2, 2, kMajorRiver);
    Put(2, 2, kLightBridge);
    Put(6, 2, kMinorRiver);
    Put(6, 2, kCrossingPoint);
    Put(4, 5, kMajorRiver);
    // Every other kind of bridge and the ferry, on dry ground.
    SetEffect(kHeavyBridge, 0.9, 0.8);
    SetEffect(kMediumBridge, 0.9, 0.7);
    SetEffect(kFerry, 0.3, 0.2);
    SetEffect(kRailBridge, 0.6, 0.1);
    Put(0, 7, kHeavyBridge);
    Put(2, 7, kMediumBridge);
    Put(4, 7, kFerry);
    Put(6, 7, kRailBridge);
    // One cell with the bytes expected in variants 0, 1 and 2. A byte is the effect in hundredths,
    // so the light bridge's 0.75 on foot becomes 75. Bridges and the ferry give 0 in variant 1
    // even on dry ground, not the 100 of open ground. The crossing point gives 1 in variant 2, not
    // the 50 of its own effect.
    struct Case
    {
        std::int32_t column, row;
        int foot[3];
        int wheeled[3];
    };
    const Case cases[] = {
        {2, 2, {75, 0, 75}, {50, 0, 50}}, // bridge: gone in variant 1
        {0, 7, {90, 0, 90}, {80, 0, 80}},
        {2, 7, {90, 0, 90}, {70, 0, 70}},
        {4, 7, {30, 0, 30}, {20, 0, 20}},
        {6, 7, {60, 0, 60}, {10, 0, 10}},
        {6, 2, {0, 0, 1}, {0, 0, 1}},     // crossing point: barely passable in variant 2
        {4, 5, {0, 0, 0}, {0, 0, 0}},     // river
        {8, 7, {100, 100, 100}, {100, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        for (int variant = 0; variant < 3; ++variant) {
            EXPECT_EQ(Table().GetMovementTable(kFoot, variant)->GetValue(c.column, c.row), c.foot[variant]);
            EXPECT_EQ(Table().GetMovementTable(kWheeled, variant)->GetValue(c.column, c.row), c.wheeled[variant]);
        }
    }
}

// The two river cells touch only at a corner, so a diagonal step from (0, 0) to (1, 1) would slip
// between them. The table closes (1, 1), though it is open ground, and leaves (0, 0) at 100.
TEST_F(MapTerrainTableMovementTest, DiagonalRiverIsSealedInTheTables)
{
    Put(1, 0, kMajorRiver);
    Put(0, 1, kMajorRiver);
    for (const int type : {kFoot, kWheeled}) {
        const CPtr<const MapMovementTable> movement = Table().GetMovementTable(type, 0);
        EXPECT_EQ(movement->GetValue(1, 1), 0);
        EXPECT_EQ(movement->GetValue(0, 0), 100);
        // The corner beyond the river reaches nothing.
        EXPECT_FALSE(movement->AreCellsConnected(0, 0, 2, 2));
        // Sealing must not cut off more than the corner: the way round through (2, 1), (2, 2) and
        // (1, 2) stays open.
        EXPECT_TRUE(movement->AreCellsConnected(2, 0, 0, 2));
    }
}

TEST_F(MapTerrainTableMovementTest, CellEffectAndSlope)
{
    MapTerrainTable& table = Table();
    Put(3, 3, kRoad);
    table.SetCellHeight(Index(5, 3), 190); // 90 m above (4, 3) and (6, 3)

    // Both are passed in and may be changed by the call, so code is set back to 2 before the next
    // call that checks it.
    std::int32_t code = 2;
    std::int32_t water = 2;
    EXPECT_EQ(table.CellMoveEffect(kFoot, 3, 3, code, water, 1), CPodFloat(1));
    EXPECT_EQ(code, kRoad);
    code = 2;
    // With roads left out the effect is still 1, since open ground also has 1.0. Only the
    // unchanged code shows that the road was passed over.
    EXPECT_EQ(table.CellMoveEffect(kFoot, 3, 3, code, water, 0), CPodFloat(1));
    EXPECT_EQ(code, 2);

    EXPECT_EQ(table.GetSlope(4, 3), CPodFloat::FromRatio(90, 100));
    // Point (450, 350) lies in cell (4, 3) with cells of 100 m.
    EXPECT_EQ(table.GetSlopeAt({450, 350}), table.GetSlope(4, 3));
    bool impassable = false;
    // The slope of 0.9 halves the open ground's 1.0 on foot and stops wheels altogether. The
    // tables below must carry the same results, as 50 and 0.
    EXPECT_EQ(table.ComputeMoveEffect(kFoot, 4, 3, impassable, code, 1), CPodFloat(0.5));
    EXPECT_FALSE(impassable);
    EXPECT_EQ(table.ComputeMoveEffect(kWheeled, 4, 3, impassable, code, 1), CPodFloat(0));
    EXPECT_TRUE(impassable);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(table.GetMovementTable(kWheeled, 0)->GetValue(4, 3), 0);
    EXPECT_EQ(table.GetMovementTable(kFoot, 0)->GetValue(4, 3), 50);
}

// A kept slope is the slope of the cells as they are now: a height set after
// the first request changes the answer for the cells around it.
TEST_F(MapTerrainTableMovementTest, AKeptSlopeFollowsTheHeightsSetAfterIt)
{
    MapTerrainTable& table = Table();
    // This first request fills the kept entry with 0; without it the later calls would not show
    // that a stale value is replaced.
    EXPECT_EQ(table.GetKeptSlope(4, 3), CPodFloat(0));
    table.SetCellHeight(Index(5, 3), 190);
    EXPECT_EQ(table.GetKeptSlope(4, 3), CPodFloat::FromRatio(90, 100));
    table.SetCellHeight(Index(5, 3), 100);
    EXPECT_EQ(table.GetKeptSlope(4, 3), CPodFloat(0));
    // (7, 1) has straight and diagonal neighbours, some of them on the map's top row. The sweep
    // over the whole grid finds a cell whose kept slope was not renewed, whichever side it lies
    // on.
    table.SetCellHeight(Index(7, 1), 241);
    for (std::int32_t row = 0; row < table.GetRowCount(); ++row)
        for (std::int32_t column = 0; column < table.GetColumnCount(); ++column)
            ASSERT_EQ(table.GetKeptSlope(column, row), table.GetSlope(column, row)) << column << ", " << row;
    // A rebuild takes the map's own heights again; the kept slopes go with
    // the heights set here.
    table.Build();
    EXPECT_EQ(table.GetKeptSlope(7, 0), table.GetSlope(7, 0));
}

// The rules the table keeps answer as rules read fresh from the map, and a
// rebuild reads the map's effects again.
TEST_F(MapTerrainTableMovementTest, TheKeptMoveRulesAnswerAsTheMapsOwn)
{
    MapTerrainTable& table = Table();
    Put(2, 2, kRoad);
    Put(3, 3, kMajorRiver);
    EXPECT_EQ(table.GetMoveRules(-1), nullptr);
    EXPECT_EQ(table.GetMoveRules(6), nullptr);
    for (const int type : {kFoot, kWheeled}) {
        const TerrainMoveRules* kept = table.GetMoveRules(type);
        ASSERT_NE(kept, nullptr);
        const TerrainMoveRules fresh = TerrainMoveRules::FromMap(*map, type);
        for (const auto& [column, row] : {std::pair{1, 1}, std::pair{2, 2}, std::pair{3, 3}}) {
            for (const bool roads : {false, true}) {
                // The start values are set anew for each call, because the call may overwrite them
                // and a leftover code would hide a difference between the two sets of rules.
                std::int32_t keptCode = TerrainMoveRules::kOpenGround;
                std::int32_t keptWater = TerrainMoveRules::kNoWater;
                std::int32_t freshCode = TerrainMoveRules::kOpenGround;
                std::int32_t freshWater = TerrainMoveRules::kNoWater;
                const TerrainCell cell = table.GetCell(column, row);
                EXPECT_EQ(kept->CellMoveEffect(cell, keptCode, keptWater, roads),
                          fresh.CellMoveEffect(cell, freshCode, freshWater, roads));
                EXPECT_EQ(keptCode, freshCode);
                EXPECT_EQ(keptWater, freshWater);
            }
        }
    }
    // Changing the map alone is not enough once the rules are kept; Build makes the table read the
    // 0.5, and the rules are then asked for again.
    map->SetMoveEffect(kFoot, 0.5);
    table.Build();
    EXPECT_EQ(table.GetMoveRules(kFoot)->GetOpenGroundEffect(), CPodFloat(0.5));
}

TEST_F(MapTerrainTableMovementTest, DiagonalNeighboursAreADiagonalStepAway)
{
    // (7, 1) is the only higher neighbour of (6, 0), and a diagonal one:
    // 141 m up over the 141 m of a diagonal step.
    Table().SetCellHeight(Index(7, 1), 241);
    // The diagonal of a 100 m cell is about 141.4 m, kept as a whole 141.
    EXPECT_EQ(Table().GetDiagonalCellStep(), 141);
    EXPECT_EQ(Table().GetSlope(6, 0), CPodFloat(1));
    // (7, 0) is a straight neighbour of (7, 1), so the same 141 m of height is taken over 100 m
    // and gives 1.41.
    EXPECT_EQ(Table().GetSlope(7, 0), CPodFloat::FromRatio(141, 100));
    EXPECT_EQ(Table().GetSlopeAt({650, 50}), CPodFloat(1));
}

TEST_F(MapTerrainTableMovementTest, SlopeAtTheMapsEdgeLeavesOutPointsOffTheMap)
{
    // Every cell at 100 m: a neighbour west or north of the map must not be
    // read as the first column or row (or as ground at 0 m).
    EXPECT_EQ(Table().GetSlopeAt({50, 50}), CPodFloat(0));
    // These points lie in the corner cells (0, 7) and (9, 7), so the south and east edges are
    // covered too.
    EXPECT_EQ(Table().GetSlopeAt({0, 790}), CPodFloat(0));
    EXPECT_EQ(Table().GetSlopeAt({999, 799}), CPodFloat(0));
}

TEST_F(MapTerrainTableMovementTest, EffectsPastAByteAreClampedInTheTables)
{
    map->SetMoveEffect(kFoot, 3.0);
    map->SetMoveEffect(kWheeled, 2.0);
    const CPtr<const MapMovementTable> foot = Table().GetMovementTable(kFoot, 0);
    // 3.0 would be 300 in hundredths, which a plain conversion to a byte would wrap to 44. The 2.0
    // for wheels still fits, as 200.
    EXPECT_EQ(foot->GetValue(5, 5), 255);
    EXPECT_EQ(Table().GetMovementTable(kWheeled, 0)->GetValue(5, 5), 200);
}

TEST_F(MapTerrainTableMovementTest, ATableHandedOutOutlivesTheDiscard)
{
    MapTerrainTable& table = Table();
    // Holding this CPtr keeps the table alive after the slot lets go of it.
    const CPtr<const MapMovementTable> before = table.GetMovementTable(kFoot, 0);
    EXPECT_TRUE(before->AreCellsConnected(0, 0, 9, 7));

    // The scenario changed its crossings and drops the tables.
    for (std::int32_t row = 0; row < 8; ++row)
        Put(5, row, kMajorRiver);
    table.DiscardMovementTables();
    EXPECT_EQ(table.GetMovementTableSlot(0), nullptr);

    // The old table is whole and answers for the terrain it was built from.
    EXPECT_EQ(before->GetValue(5, 3), 100);
    EXPECT_TRUE(before->AreCellsConnected(0, 0, 9, 7));
    const CPtr<const MapMovementTable> after = table.GetMovementTable(kFoot, 0);
    // The old table is still held, so its address cannot be reused and differing pointers do mean
    // a new table. The same holds for the rebuild test below.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->GetValue(5, 3), 0);
    EXPECT_FALSE(after->AreCellsConnected(0, 0, 9, 7));
}

TEST_F(MapTerrainTableMovementTest, ACopyBuildsItsOwnTables)
{
    const CPtr<const MapMovementTable> original = Table().GetMovementTable(kFoot, 0);
    MapTerrainTable copy(Table());
    // The copy takes over the terrain but not the finished tables. A shared table would let the
    // river set below show up in the original, or be missing from the copy.
    EXPECT_EQ(copy.GetMovementTableSlot(0), nullptr);
    copy.SetCellLayer(Index(7, 7), kMajorRiver, 100);
    EXPECT_EQ(copy.GetMovementTable(kFoot, 0)->GetValue(7, 7), 0);
    EXPECT_EQ(Table().GetMovementTable(kFoot, 0), original);
    EXPECT_EQ(original->GetValue(7, 7), 100);
}

TEST_F(MapTerrainTableMovementTest, RebuildingTheGridDropsTheTables)
{
    const CPtr<const MapMovementTable> before = Table().GetMovementTable(kFoot, 0);
    Table().Build();
    EXPECT_EQ(Table().GetMovementTableSlot(0), nullptr);
    EXPECT_NE(Table().GetMovementTable(kFoot, 0), before);
}

// Several threads ask one terrain table for movement tables, connectivity,
// descriptors, coarse heights and coarse visibility while another discards the movement tables
// again and again: every answer matches the one a single thread gets, and
// (under the thread sanitizer) no cache is filled by two threads at once.
TEST_F(MapTerrainTableMovementTest, ThreadsShareTheCachesWhileTablesAreDiscarded)
{
    MapTerrainTable& table = Table();
    for (std::int32_t row = 0; row < 8; ++row)
        Put(4, row, kMinorRiver);
    // The only way across the river in column 4. Variants 0 and 2 join the two banks here; variant
    // 1 has no bridge and keeps them apart.
    Put(4, 3, kLightBridge);
    table.SetCellHeight(Index(8, 6), 160);

    std::vector<std::vector<std::uint8_t>> expectedValues;
    // Even slots are foot, odd ones wheeled, and slot / 2 is the variant. The readers below use
    // the same split, so a slot number indexes the expected values directly.
    for (int slot = 0; slot < MapTerrainTable::kMovementTableCount; ++slot)
        expectedValues.push_back(ValuesOf(*table.GetMovementTable(slot % 2 == 0 ? kFoot : kWheeled, slot / 2)));
    const TerrainCellDescriptor expectedDescriptor = table.GetDescriptor(Index(4, 5));
    const std::int32_t expectedHeight = table.GetCoarseHeight(GridLoc(8, 6));
    const CPodFloat expectedVisibility = table.GetCoarseVisEffect(GridLoc(4, 5));
    const CPodFloat expectedSlope = table.GetSlope(8, 5);
    const CPodFloat expectedBridge = TerrainMoveRules::FromMap(*map, kWheeled).GetLayerEffect(kLightBridge);
    // Start from cold caches, so that the threads race to fill them.
    MapTerrainTable shared(table);

    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 40; ++round) {
                // The offset by t makes the readers ask for different slots in the same round: in
                // round 0 they take slots 0 to 3.
                const int slot = (t + round) % MapTerrainTable::kMovementTableCount;
                // The reader's own CPtr keeps the table whole while the discarder empties the slot
                // it came from.
                const CPtr<const MapMovementTable> movement =
                    shared.GetMovementTable(slot % 2 == 0 ? kFoot : kWheeled, slot / 2);
                if (movement == nullptr || ValuesOf(*movement) != expectedValues[static_cast<std::size_t>(slot)])
                    ++mismatches;
                // Across the river only by the bridge, which variant 1 lacks.
                if (movement != nullptr && movement->AreCellsConnected(0, 0, 9, 0) != (slot / 2 != 1))
                    ++mismatches;
                const TerrainCellDescriptor& descriptor = shared.GetDescriptor(Index(4, 5));
                if (descriptor.areaLayer != expectedDescriptor.areaLayer || descriptor.height != expectedDescriptor.height)
                    ++mismatches;
                if (shared.GetCoarseHeight(GridLoc(8, 6)) != expectedHeight)
                    ++mismatches;
                if (shared.GetCoarseVisEffect(GridLoc(4, 5)) != expectedVisibility)
                    ++mismatches;
                // The expected value comes from GetSlope, which for (8, 5) is the 60 m rise to (8,
                // 6) over 100 m.
                if (shared.GetKeptSlope(8, 5) != expectedSlope)
                    ++mismatches;
                const TerrainMoveRules* rules = shared.GetMoveRules(kWheeled);
                if (rules == nullptr || rules->GetLayerEffect(kLightBridge) != expectedBridge)
                    ++mismatches;
            }
        });
    }
    // Discards without pause for as long as the readers run, so tables are dropped and rebuilt
    // throughout their rounds.
    std::thread discarder([&] {
        while (!stop.load())
            shared.DiscardMovementTables();
    });
    for (std::thread& reader : readers)
        reader.join();
    // Set only after the readers are done, so that discarding lasts to their end, and before the
    // join, which would otherwise wait forever.
    stop = true;
    discarder.join();
    EXPECT_EQ(mismatches.load(), 0);
}
