/*
 * Checks how a terrain table turns the layers of a map into a grid of cells, and what it keeps,
 * drops or refuses afterwards. A test usually adds shapes to the layers of a fresh map, builds the
 * table, then reads cells, descriptors and coarse heights back. Shapes and altitudes have to be in
 * place before the build, since the cells are filled from them at that moment. The storage tests
 * write the table into a memory archive, alter single integers in the bytes and load them into a
 * second table on the same map. The cell size is process-wide state, so the fixture sets it around
 * each test.
 */
#include "MapTestSupport.h"

#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapAltitudeLayer.h"
#include "map/MapArea.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapLine.h"
#include "map/MapLineLayer.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

namespace
{
// The map is a member initializer and so is built before SetUp runs. It therefore sees the cell
// size that the previous test's TearDown left behind, which is why both functions set 100.
class MapTerrainTableTest : public ::testing::Test
{
protected:
    void SetUp() override { SetTerrainCellSize(100); }
    void TearDown() override { SetTerrainCellSize(100); }

    // Adds a shape to the layer with the given code, which must be a MapContainer because the
    // pointer is used right after the check. ASSERT_NE cannot stand here, since it returns without
    // a value and this function returns the shape. The table does not show the shape until its
    // next build.
    template <class Shape>
    Shape* AddShape(std::int32_t code, std::initializer_list<FPPoint<std::int32_t>> points)
    {
        auto* layer = dynamic_cast<MapContainer*>(map->GetLayerByCode(code));
        EXPECT_NE(layer, nullptr) << code;
        auto* shape = new Shape;
        for (const FPPoint<std::int32_t>& point : points)
            shape->AddPoint(point);
        database.AddObject(shape);
        layer->AddChild(shape);
        return shape;
    }
    // A square of cells (column, row) to (column + size, row + size) in 100 m cells.
    MapArea* AddSquare(std::int32_t code, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    {
        // The arguments are map coordinates, not cell indexes: (0, 0, 100, 100) outlines cell (0,
        // 0). The corners run around the outline in order.
        return AddShape<MapArea>(code, {{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    }
    MapTerrainTable& Table() { return *map->GetTerrainTable(); }

    // Must stay declared before the map, whose initializer already hands its address to the
    // builder.
    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};

// Serialize works in both directions: an archive made without bytes collects what is written, one
// made with bytes is read from. It is not const, so the table is taken by plain reference.
std::vector<std::uint8_t> Store(MapTerrainTable& table)
{
    MapTestArchive out(MapVersions::kMapVersionCurrent);
    table.Serialize(out);
    return out.Bytes();
}

// Overwrites four bytes, lowest first, without a bounds check, so offset + 4 must lie within the
// vector. Going through uint32 gives negative values their two's complement bytes: -100 becomes 9C
// FF FF FF.
void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}
} // namespace

TEST_F(MapTerrainTableTest, GridOfTheDefaultMap)
{
    MapTerrainTable& table = Table();
    EXPECT_EQ(table.GetCellCount(), 0);
    // The result tells whether the grid was there already: the first call finds none and builds
    // it, the second has nothing to do.
    EXPECT_FALSE(table.EnsureBuilt());
    EXPECT_TRUE(table.EnsureBuilt());
    EXPECT_EQ(table.GetColumnCount(), 82);
    EXPECT_EQ(table.GetRowCount(), 72);
    EXPECT_EQ(table.GetCellCount(), 82 * 72);
    EXPECT_EQ(table.GetCoarseColumnCount(), 82);
    EXPECT_EQ(table.GetCoarseRowCount(), 72);
    // Cells are numbered row by row: 81 + 71 * 82 = 5903, the last of 5904. The map is 8160 wide,
    // so its 82nd column is only partly covered by the map.
    EXPECT_EQ(table.GetCellIndexAt({8159, 7199}), 81 + 71 * 82);
    EXPECT_EQ(table.GetCellIndexAt({8200, 0}), -1);
    EXPECT_EQ(table.GetCellIndexAt({-1, 0}), -1);
    // The diagonal of a 100 m cell is 141.4 and the mean of 100 and 141 is 120.5; both steps are
    // held without their fraction.
    EXPECT_EQ(table.GetDiagonalCellStep(), 141);
    EXPECT_EQ(table.GetAverageCellStep(), 120);
}

TEST_F(MapTerrainTableTest, AreaLayersEnterByShareExceptWholeCellCodes)
{
    AddSquare(13, 0, 0, 100, 100);       // Woods: (1, 0) and (0, 1) get the outline's 10 %
    AddSquare(9, 1000, 1000, 1100, 1100); // Lake: every touched cell counts whole
    Table().Build();
    MapTerrainTable& table = Table();
    EXPECT_EQ(table.GetCell(0, 0).GetCoverage(13), 100);
    EXPECT_EQ(table.GetCell(1, 0).GetCoverage(13), 0); // 10 % is the nearest to nothing
    EXPECT_TRUE(table.GetCell(10, 10).HasLayer(9));
    // The square's right edge at 1100 touches column 11, and for this code a touch is enough for
    // the full 100.
    EXPECT_EQ(table.GetCell(11, 10).GetCoverage(9), 100);
    EXPECT_FALSE(table.GetCell(12, 12).HasLayer(9));
    auto* woods = dynamic_cast<MapContainer*>(map->GetLayerByCode(13));
    EXPECT_EQ(woods->GetCoverage(0, 0), 100);
    // The layer itself keeps the fine share of 10, while the table's cell above rounds the same
    // share to 0.
    EXPECT_EQ(woods->GetCoverage(1, 0), 10);
}

TEST_F(MapTerrainTableTest, LastCrossingLayerWins)
{
    const FPPoint<std::int32_t> from{1050, 550};
    const FPPoint<std::int32_t> to{1350, 550};
    AddShape<MapLine>(53, {from, to});                   // Rail Bridge
    AddShape<MapLine>(50, {{1050, 550}, {1150, 550}}); // Crossing Point over the first two cells
    // Two equal points make a line without length, which still covers the one cell it stands in.
    MapLine* bridge = AddShape<MapLine>(46, {{1150, 550}, {1150, 550}}); // Hvy Bridge in one cell
    Table().Build();
    MapTerrainTable& table = Table();
    EXPECT_EQ(table.GetCell(10, 5).GetCrossingNumber(), 1);
    // Cell 11 lies under all three lines and keeps the number of code 46. Cell 12 has only the
    // rail bridge and keeps 6.
    EXPECT_EQ(table.GetCell(11, 5).GetCrossingNumber(), 2);
    EXPECT_EQ(table.GetCell(12, 5).GetCrossingNumber(), 6);
    EXPECT_EQ(table.GetCell(13, 5).GetCrossingNumber(), 6);
    EXPECT_EQ(table.GetCell(14, 5).GetCrossingNumber(), 0);
    EXPECT_EQ(bridge->GetCoveredCells(), (std::vector<FPPoint<std::int32_t>>{{11, 5}}));
}

TEST_F(MapTerrainTableTest, CrossingsAreEnteredRailBridgeFirstAndHeavyBridgeLast)
{
    // The k-th layer of the order covers cells 10 + k to 15 of row 5, so cell
    // 10 + k holds the first k + 1 crossings and must keep the last of them.
    struct Case
    {
        std::int32_t code;
        std::int32_t number;
    };
    const Case order[] = {{53, 6}, {50, 1}, {49, 5}, {48, 4}, {47, 3}, {46, 2}};
    // Added to the map in the reverse order, so only the build's order decides.
    for (std::int32_t k = 5; k >= 0; --k)
        AddShape<MapLine>(order[k].code, {{(10 + k) * 100 + 50, 550}, {1550, 550}});
    Table().Build();
    for (std::int32_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(order[k].code);
        const TerrainCell cell = Table().GetCell(10 + k, 5);
        // For k = 2, cell 12 lies under codes 53, 50 and 49 and must show 5, the number of code
        // 49.
        EXPECT_EQ(cell.GetCrossingNumber(), order[k].number);
        EXPECT_TRUE(cell.HasLayer(order[k].code));
    }
    EXPECT_EQ(Table().GetCell(15, 5).GetCrossingNumber(), 2);
    EXPECT_EQ(Table().GetCell(16, 5).GetCrossingNumber(), 0);
}

TEST_F(MapTerrainTableTest, HighestAltitudeBandSetsTheHeight)
{
    map->SetBaseAltitude(10);
    map->RecomputeAltitudeLayers(); // 10, 110, 210, ...
    // The bands begin at code 25 with 10 and rise by 100 a code, so code 27 stands at 210 and code
    // 30 at 510. Cell (6, 6) lies in both squares and must show the higher one.
    AddSquare(27, 500, 500, 900, 900);
    AddSquare(30, 600, 600, 700, 700);
    MapTerrainTable& table = Table();
    table.Build();
    // The height pass has moved the heights on; enter the bands again.
    for (std::int32_t code = 25; code <= 40; ++code)
        table.FillLayer(code);
    EXPECT_EQ(table.GetCellHeight(0, 0), 10);
    EXPECT_EQ(table.GetCellHeight(5, 5), 210);
    EXPECT_EQ(table.GetCellHeight(6, 6), 510);
    EXPECT_EQ(table.GetHeightAt({650, 650}), 510);
}

TEST_F(MapTerrainTableTest, AltitudesBeyondElevenBitsAreHeldAtTheTop)
{
    // Every band now starts at 3000 or above, past the largest 11-bit value of 2047. Cut to its
    // low 11 bits, 3000 would read as 952.
    map->SetBaseAltitude(3000);
    map->RecomputeAltitudeLayers();
    Table().Build();
    for (std::int32_t index = 0; index < Table().GetCellCount(); ++index)
        ASSERT_EQ(Table().GetCellByIndex(index).GetHeight(), 2047);
}

TEST_F(MapTerrainTableTest, DescriptorNamesTheLayersOfTheCell)
{
    AddSquare(13, 0, 0, 300, 300);
    AddShape<MapLine>(43, {{50, 50}, {250, 50}});
    MapTerrainTable& table = Table();
    table.Build();
    const TerrainCellDescriptor& woodsAndRoad = table.GetDescriptorAt({150, 50});
    EXPECT_EQ(woodsAndRoad.state, TerrainCellDescriptor::kFilled);
    EXPECT_EQ(woodsAndRoad.height, table.GetHeightAt({150, 50}));
    // Woods fill the vegetation slot and the road the line slot, so the area slot stays empty
    // although an area shape covers the cell.
    EXPECT_EQ(woodsAndRoad.areaLayer, nullptr);
    EXPECT_EQ(woodsAndRoad.vegetationLayer, map->GetLayerByCode(13));
    EXPECT_EQ(woodsAndRoad.lineLayer, map->GetLayerByCode(43));
    const TerrainCellDescriptor& open = table.GetDescriptorAt({5000, 5000});
    EXPECT_EQ(open.areaLayer, nullptr);
    EXPECT_EQ(open.vegetationLayer, nullptr);
    EXPECT_EQ(open.lineLayer, nullptr);
    // Kept until the next build, whatever happens to the cell.
    table.SetCellHeight(table.GetCellIndexAt({150, 50}), 999);
    EXPECT_EQ(table.GetDescriptorAt({150, 50}).height, woodsAndRoad.height);
    // An index just outside either end gets a descriptor marked as not filled.
    EXPECT_EQ(table.GetDescriptor(-1).state, TerrainCellDescriptor::kNotFilled);
    EXPECT_EQ(table.GetDescriptor(table.GetCellCount()).state, TerrainCellDescriptor::kNotFilled);
}

TEST_F(MapTerrainTableTest, CoarseHeightAveragesFinerCells)
{
    MapTerrainTable& table = Table();
    // Setting the table's size also changes the process-wide one, so the latter has to go back to
    // 100 below. Each coarse cell then spans 2 x 2 table cells.
    table.SetCellSize(50);
    EXPECT_EQ(GetTerrainCellSize(), 50);
    table.Build();
    SetTerrainCellSize(100); // the coarse grid is the process-wide one
    for (std::int32_t index = 0; index < table.GetCellCount(); ++index)
        table.SetCellHeight(index, 0);
    table.SetCellHeight(table.GetCellIndexAt({0, 0}), 40);
    table.SetCellHeight(table.GetCellIndexAt({50, 50}), 80);
    // The four cells hold 40, 0, 0 and 80, and 120 / 4 is 30. Without the cache, the change to 400
    // below would give 480 / 4 = 120.
    EXPECT_EQ(table.GetCoarseHeight(GridLoc(0, 0)), 30);
    table.SetCellHeight(table.GetCellIndexAt({0, 0}), 400);
    EXPECT_EQ(table.GetCoarseHeight(GridLoc(0, 0)), 30); // cached
    EXPECT_EQ(table.GetCoarseHeight(GridLoc(-1, 0)), 0);
    EXPECT_EQ(table.GetCoarseHeight(GridLoc(82, 0)), 0);
}

TEST_F(MapTerrainTableTest, BuildDropsWhatCameFromTheOldCells)
{
    MapTerrainTable& table = Table();
    table.Build();
    const std::int32_t index = table.GetCellIndexAt({150, 150});
    // This read and the coarse height below fill the caches on purpose: the rebuild can only be
    // shown to drop them if they held something.
    ASSERT_EQ(table.GetDescriptor(index).vegetationLayer, nullptr);
    const std::int32_t heightBefore = table.GetCoarseHeight(GridLoc(1, 1));
    ASSERT_TRUE(table.SetVisibilityMatrix(std::vector<std::uint8_t>(72 * 9), 9, 1000, 9));

    // New woods and a hill over the cell: a rebuild must answer with them.
    AddSquare(13, 100, 100, 200, 200);
    map->SetBaseAltitude(300);
    map->RecomputeAltitudeLayers();
    table.Build();
    EXPECT_EQ(table.GetDescriptor(index).vegetationLayer, map->GetLayerByCode(13));
    EXPECT_EQ(table.GetDescriptor(index).height, table.GetCellByIndex(index).GetHeight());
    // Confirms that the old height was below 300, so the next check cannot pass on a stale value.
    EXPECT_LT(heightBefore, 300);
    EXPECT_GE(table.GetCoarseHeight(GridLoc(1, 1)), 300);
    EXPECT_TRUE(table.GetVisibilityMatrix().empty());
    EXPECT_EQ(table.GetMatrixColumnCount(), 0);
}

TEST_F(MapTerrainTableTest, StoredFormRoundTrips)
{
    AddSquare(13, 0, 0, 300, 300);
    MapTerrainTable& table = Table();
    table.Build();
    // One row of bits for each of the 5904 cells needs 738 bytes. The stride of 739 leaves a spare
    // byte, so it has to be stored and cannot be worked out from the cell count.
    std::vector<std::uint8_t> matrix(82 * 72 * 739, 0x5A);
    ASSERT_TRUE(table.SetVisibilityMatrix(matrix, 82, 100, 739));
    const std::vector<std::uint8_t> bytes = Store(table);
    // cell size, count, cells, four sizes, matrix count and bytes, five integers
    EXPECT_EQ(bytes.size(), 4u + 4u + 82u * 72u * 8u + 16u + 4u + matrix.size() + 20u);

    MapTerrainTable loaded(map);
    MapTestArchive in(MapVersions::kMapVersionCurrent, bytes);
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetCellSize(), 100);
    EXPECT_EQ(loaded.GetColumnCount(), 82);
    EXPECT_EQ(loaded.GetRowCount(), 72);
    EXPECT_EQ(loaded.GetMatrixColumnCount(), 82);
    EXPECT_EQ(loaded.GetVisibilityMatrix(), matrix);
    for (std::int32_t index = 0; index < table.GetCellCount(); ++index)
        ASSERT_EQ(loaded.GetCellByIndex(index), table.GetCellByIndex(index));
    // Storing the loaded table again must give the same bytes, which also covers stored fields
    // that have no check of their own above.
    EXPECT_EQ(Store(loaded), bytes);

    const MapTerrainTable copy(table);
    EXPECT_EQ(Store(const_cast<MapTerrainTable&>(copy)), bytes);
}

TEST_F(MapTerrainTableTest, DamagedStoredGridIsDroppedAndRebuilt)
{
    MapTerrainTable& table = Table();
    table.Build();
    const std::vector<std::uint8_t> good = Store(table);
    // The cell size and the count take 8 bytes and each cell 8 more; the column count follows,
    // then the row count.
    const std::size_t columnsOffset = 8 + 82 * 72 * 8;
    struct Case
    {
        const char* name;
        std::size_t offset;
        std::int32_t value;
    };
    const Case cases[] = {
        {"cell size 0", 0, 0},
        {"negative cell size", 0, -100},
        {"more columns than cells", columnsOffset, 83},
        {"negative rows", columnsOffset + 4, -72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        PutInt32(bytes, c.offset, c.value);
        MapTerrainTable loaded(map);
        MapTestArchive in(MapVersions::kMapVersionCurrent, bytes);
        loaded.Serialize(in);
        EXPECT_EQ(loaded.GetCellCount(), 0);
        // A stored size of 0 or -100 must not survive the load, because the rebuild below works
        // with the table's cell size.
        EXPECT_GE(loaded.GetCellSize(), 1);
        EXPECT_EQ(loaded.GetCellAt({8159, 7199}), TerrainCell{});
        EXPECT_FALSE(loaded.EnsureBuilt());
        EXPECT_EQ(loaded.GetCellCount(), 82 * 72);
    }
}

TEST_F(MapTerrainTableTest, CountBeyondTheDataFailsTheReadWithoutAllocating)
{
    MapTerrainTable& table = Table();
    table.Build();
    std::vector<std::uint8_t> bytes = Store(table);
    // Offset 4 holds the cell count. This many cells of 8 bytes would take about 17 GB, so the
    // count has to be held against the remaining data before memory is reserved.
    PutInt32(bytes, 4, 0x7FFFFFFF);
    MapTerrainTable loaded(map);
    MapTestArchive in(MapVersions::kMapVersionCurrent, bytes);
    loaded.Serialize(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_EQ(loaded.GetCellCount(), 0);
}

TEST_F(MapTerrainTableTest, VisibilityMatrixMustFitTheMap)
{
    MapTerrainTable& table = Table();
    // For 72 matrix cells a row needs 72 bits, or 9 bytes, and there are 72 rows. Eight columns of
    // 1000 m end at 8000, short of the map's width of 8160.
    struct Case
    {
        const char* name;
        std::size_t bytes;
        std::int32_t columns, cellSize, stride;
        bool accepted;
    };
    // 1000 m matrix cells: 9 x 8 cells over the default map, 9 bytes of bits each.
    const Case cases[] = {
        {"fits", 72 * 9, 9, 1000, 9, true},
        {"no matrix", 5, 0, 0, 0, true},
        {"one byte short", 72 * 9 - 1, 9, 1000, 9, false},
        {"stride too small for the bits", 72 * 8, 9, 1000, 8, false},
        {"columns do not reach the right edge", 64 * 8, 8, 1000, 8, false},
        {"cell size 0", 72 * 9, 9, 0, 9, false},
        {"negative stride", 72 * 9, 9, 1000, -9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table.SetVisibilityMatrix(std::vector<std::uint8_t>(c.bytes), c.columns, c.cellSize, c.stride),
                  c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(table.GetVisibilityMatrix().empty());
            EXPECT_EQ(table.GetMatrixColumnCount(), 0);
        }
    }

    // A stored matrix of the wrong length is dropped on loading.
    ASSERT_TRUE(table.SetVisibilityMatrix(std::vector<std::uint8_t>(72 * 9, 1), 9, 1000, 9));
    std::vector<std::uint8_t> bytes = Store(table);
    // Ten columns by 8 rows would call for 80 rows of bits, while 72 are stored. Only the matrix
    // is dropped; the archive does not count as failed.
    PutInt32(bytes, bytes.size() - 20, 10); // matrix columns
    MapTerrainTable loaded(map);
    MapTestArchive in(MapVersions::kMapVersionCurrent, bytes);
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_TRUE(loaded.GetVisibilityMatrix().empty());
    EXPECT_EQ(loaded.GetMatrixColumnCount(), 0);
}

TEST_F(MapTerrainTableTest, CellSizeBelowOneIsRefused)
{
    MapTerrainTable& table = Table();
    table.Build();
    table.SetCellSize(0);
    // A refused size leaves the built cells alone, whereas an accepted new size empties the grid.
    EXPECT_EQ(table.GetCellSize(), 100);
    EXPECT_EQ(table.GetCellCount(), 82 * 72);
    table.SetCellSize(-7);
    EXPECT_EQ(table.GetCellSize(), 100);
}

TEST_F(MapTerrainTableTest, ResetEmptiesTheGridForTheNextBuild)
{
    MapTerrainTable& table = Table();
    table.Build();
    ASSERT_TRUE(table.SetVisibilityMatrix(std::vector<std::uint8_t>(72 * 9), 9, 1000, 9));
    table.SetCellSize(200);
    EXPECT_EQ(GetTerrainCellSize(), 200);
    EXPECT_EQ(table.GetCellCount(), 0);
    // The new counts hold at once, before any cell exists: 8160 / 200 is 40.8, rounded up to 41,
    // and 7200 / 200 is 36.
    EXPECT_EQ(table.GetColumnCount(), 41);
    EXPECT_EQ(table.GetRowCount(), 36);
    EXPECT_TRUE(table.GetVisibilityMatrix().empty());
    EXPECT_FALSE(table.EnsureBuilt());
    EXPECT_EQ(table.GetCellCount(), 41 * 36);
}

TEST_F(MapTerrainTableTest, AbsurdMapSizeGivesAnEmptyGrid)
{
    // At 100 m cells this would be 20 million columns and as many rows, far more cells than a
    // 32-bit index can number. The build gives no cells, and heights then read as 0.
    map->SetSize({2000000000, 2000000000});
    MapTerrainTable& table = Table();
    table.Build();
    EXPECT_EQ(table.GetCellCount(), 0);
    EXPECT_EQ(table.GetHeightAt({5, 5}), 0);
    map->SetSize({-5, 100});
    table.Build();
    EXPECT_EQ(table.GetCellCount(), 0);
}

TEST_F(MapTerrainTableTest, MapStoresItsTableInItsRecord)
{
    AddSquare(13, 0, 0, 300, 300);
    Table().Build();
    MapTestArchive out(MapVersions::kMapVersionCurrent);
    map->Serialize(out);
    const std::vector<std::uint8_t> tableBytes = Store(Table());
    // The table sits inside the map's record, found byte for byte.
    const auto& recordBytes = out.Bytes();
    EXPECT_NE(std::search(recordBytes.begin(), recordBytes.end(), tableBytes.begin(), tableBytes.end()),
              recordBytes.end());
    // Points up to 199 lie in cell (1, 1), a diagonal neighbour of (0, 0), which counts as
    // adjacent. At x = 200 column 2 begins, two cells away.
    EXPECT_TRUE(map->AreInAdjacentCells({0, 0}, {199, 199}));
    EXPECT_FALSE(map->AreInAdjacentCells({0, 0}, {200, 0}));
}

TEST_F(MapTerrainTableTest, ContainerCoverageDelegatesToTheGrid)
{
    AddSquare(13, 0, 0, 100, 100);
    auto* woods = dynamic_cast<MapContainer*>(map->GetLayerByCode(13));
    // Needs no table build: the layer computes its own shares for the given width, height and cell
    // size. The square fills cell (0, 0), its edges give 10 to the side neighbours and its corner
    // 1 to cell (1, 1).
    EXPECT_TRUE(woods->ComputeCoverage(8160, 7200, 100));
    EXPECT_EQ(woods->GetCoverage(0, 0), 100);
    EXPECT_EQ(woods->GetCoverage(1, 1), 1);
    EXPECT_EQ(woods->GetCoverage(5, 5), 0);
    ASSERT_NE(woods->FindCoverageEntry(0, 1), nullptr);
    EXPECT_EQ(woods->FindCoverageEntry(0, 1)->percentage, 10);
    EXPECT_EQ(woods->FindCoverageEntry(5, 5), nullptr);
    // A cell size of 0 fails and also clears the coverage computed before.
    EXPECT_FALSE(woods->ComputeCoverage(8160, 7200, 0));
    EXPECT_TRUE(woods->GetCoverage().empty());
}

TEST_F(MapTerrainTableTest, EveryChangeOfTheCellsTakesAStampNoTableHadBefore)
{
    MapTerrainTable& table = Table();
    table.EnsureBuilt();
    std::vector<std::uint64_t> stamps{table.GetContentStamp()};
    // Compares the current stamp with all earlier ones, not just the last, so a value that comes
    // back after several changes is caught too. It then records the stamp for the next step.
    const auto changes = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(std::count(stamps.begin(), stamps.end(), table.GetContentStamp()), 0);
        stamps.push_back(table.GetContentStamp());
    };
    // Reading, even what fills the caches, keeps the stamp.
    table.GetCoarseHeight(GridLoc(3, 3));
    table.GetCoarseVisEffect(GridLoc(3, 3));
    EXPECT_EQ(table.GetContentStamp(), stamps.back());
    table.SetCellHeight(5, 120);
    changes("height");
    table.SetCellLayer(5, 13, 100);
    changes("layer");
    table.Build();
    changes("build");
    table.Reset();
    changes("reset");
    ASSERT_TRUE(table.SetVisibilityMatrix(std::vector<std::uint8_t>(72 * 9), 9, 1000, 9));
    changes("visibility matrix set");
    table.ClearVisibilityMatrix();
    changes("visibility matrix cleared");
    const std::vector<std::uint8_t> bytes = Store(table);
    EXPECT_EQ(table.GetContentStamp(), stamps.back()) << "storing changes nothing";
    MapTestArchive in(MapVersions::kMapVersionCurrent, bytes);
    // The bytes came from this very table, yet loading them still takes a new stamp: the stamp
    // marks the event, not a difference in content.
    table.Serialize(in);
    changes("load");
    const MapTerrainTable copy(table);
    EXPECT_EQ(std::count(stamps.begin(), stamps.end(), copy.GetContentStamp()), 0) << "a copy is a table of its own";
    // Outside the grid nothing changes.
    const std::uint64_t before = table.GetContentStamp();
    table.SetCellHeight(-1, 120);
    // The cell count is the first index past the end, and -1 above is the last one before the
    // start.
    table.SetCellLayer(table.GetCellCount(), 13, 100);
    EXPECT_EQ(table.GetContentStamp(), before);
}
