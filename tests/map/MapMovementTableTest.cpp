/*
 * Checks a grid of one-byte movement values, where 0 means impassable, and its answers about which
 * cells are connected. SetData installs the grid with its cell size, after which values can be
 * read by index, by cell or by a point in metres. Questions about connection go through regions
 * that the table creates when first asked and drops when new data arrives. Places outside the
 * grid, and tables without data, read as impassable.
 */
#include "map/MapMovementTable.h"

#include "map/MapMovementRegions.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodPersistent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using Point = FPPoint<std::int32_t>;

constexpr std::int32_t kMovementTableCell = 100;

// A table of 4 x 3 cells of 100 m:
//   row 0:  10  20   0  40
//   row 1:   0  60   0  80
//   row 2:  90   0   0 255
std::unique_ptr<MapMovementTable> MakeSmallTable()
{
    // The bytes run row by row, so the cell at column c and row r has index c + r * 4. Type 5
    // differs from the default 1, which keeps the two distinguishable.
    const std::vector<std::uint8_t> bytes = {10, 20, 0, 40, 0, 60, 0, 80, 90, 0, 0, 255};
    auto table = std::make_unique<MapMovementTable>(5);
    EXPECT_TRUE(table->SetData(bytes.data(), 4, 3, kMovementTableCell));
    return table;
}

TEST(MapMovementTableTest, NewTableHoldsNoDataAndKeepsItsMovementType)
{
    MapMovementTable foot;
    EXPECT_EQ(foot.GetMovementType(), 1);
    EXPECT_FALSE(foot.IsValid());
    EXPECT_EQ(foot.GetWidth(), 0);
    EXPECT_EQ(foot.GetCellSize(), 0);
    // There are no regions yet: they appear only once connectivity is asked for.
    EXPECT_EQ(foot.GetRegions(), nullptr);
    EXPECT_EQ(foot.GetMaxValue(), 0);

    MapMovementTable wheeled(5);
    EXPECT_EQ(wheeled.GetMovementType(), 5);
}

TEST(MapMovementTableTest, RegisteredSoTheFactoryMakesFootTables)
{
    CPodClass* descriptor = CPodClassRegistry::Get()->GetClass(24);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->GetName(), "MapMovementTable");
    EXPECT_EQ(descriptor->GetParentClassID(), CPodPersistent::GetStaticClassID());
    // The created object belongs to the caller, here through the unique_ptr. The factory passes no
    // movement type, so the table gets the default 1.
    std::unique_ptr<CPodPersistent> made(descriptor->Create());
    auto* table = dynamic_cast<MapMovementTable*>(made.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetMovementType(), 1);
    EXPECT_EQ(&table->GetClass(), descriptor);
}

TEST(MapMovementTableTest, ValuesByIndexCellAndPoint)
{
    const auto table = MakeSmallTable();
    ASSERT_TRUE(table->IsValid());
    EXPECT_EQ(table->GetWidth(), 4);
    EXPECT_EQ(table->GetHeight(), 3);
    EXPECT_EQ(table->GetCellSize(), kMovementTableCell);

    // Index 7 is column 3 of row 1, as 3 + 1 * 4 = 7, so this line and the next read the same
    // cell.
    EXPECT_EQ(table->GetValue(7), 80);
    EXPECT_EQ(table->GetValue(3, 1), 80);
    EXPECT_EQ(table->GetValue(3, 2), 255);
    // Integer division of metres by the cell size: 399 is still column 3.
    EXPECT_EQ(table->GetValueAt(399, 199), 80);
    EXPECT_EQ(table->GetValueAt(300, 100), 80);
    EXPECT_EQ(table->GetValueAt(Point(150, 150)), 60);
    EXPECT_TRUE(table->IsSetAt(Point(0, 0)));
    // x = 250 falls in column 2 of row 0, whose value is 0.
    EXPECT_FALSE(table->IsSetAt(Point(250, 50)));
    EXPECT_TRUE(table->IsSetAtCell(1, 1));
    EXPECT_FALSE(table->IsSetAtCell(0, 1));
}

TEST(MapMovementTableTest, OutsideTheGridReadsAsImpassable)
{
    const auto table = MakeSmallTable();
    struct Case
    {
        const char* name;
        std::int32_t x;
        std::int32_t y;
    };
    // The cases at -1 and -99 are there because C++ division rounds toward zero: -1 / 100 is 0,
    // which would read the first cell and return 10. The sign has to be tested before dividing.
    const Case cases[] = {
        {"past the right edge", 400, 0},
        {"past the bottom edge", 0, 300},
        {"negative x inside the first cell's width", -1, 0},
        {"negative y", 0, -99},
        {"far away", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(table->GetValueAt(c.x, c.y), 0);
        // The same point is passed twice on purpose: being equal does not make two points
        // connected when they lie outside.
        EXPECT_FALSE(table->AreConnected(Point(c.x, c.y), Point(c.x, c.y)));
    }
    EXPECT_EQ(table->GetValue(-1), 0);
    // Twelve cells have indices 0 to 11, so 12 is the first one past the end.
    EXPECT_EQ(table->GetValue(12), 0);
    EXPECT_EQ(table->GetValue(4, 0), 0);
    EXPECT_EQ(table->GetValue(0, -1), 0);
}

TEST(MapMovementTableTest, TableWithoutDataAnswersEverythingAsImpassable)
{
    MapMovementTable table;
    EXPECT_EQ(table.GetValueAt(0, 0), 0);
    EXPECT_EQ(table.GetValue(0), 0);
    // Without data there is nothing to label, and the answer must be false, not a failure.
    EXPECT_FALSE(table.AreConnected(Point(0, 0), Point(0, 0)));
    EXPECT_FALSE(table.AreCellsConnected(0, 0, 0, 0));
}

TEST(MapMovementTableTest, BadDataIsRefusedAndLeavesTheTableAsItWas)
{
    const auto table = MakeSmallTable();
    // A single byte backs the cases, so the oversized grid has to be refused before its cells are
    // read. Its 65536 * 65536 is 2^32, which would wrap to 0 in 32-bit arithmetic and slip past a
    // check made after multiplying.
    const std::uint8_t byte = 1;
    struct Case
    {
        const char* name;
        const std::uint8_t* bytes;
        std::int32_t width;
        std::int32_t height;
        std::int32_t cellSize;
    };
    const Case cases[] = {
        {"no bytes", nullptr, 1, 1, 100},
        {"zero width", &byte, 0, 1, 100},
        {"negative height", &byte, 1, -1, 100},
        {"zero cell size", &byte, 1, 1, 0},
        {"negative cell size", &byte, 1, 1, -100},
        {"more cells than an int32 indexes", &byte, 65536, 65536, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(table->SetData(c.bytes, c.width, c.height, c.cellSize));
        // A refusal must come before anything is changed: the old size, the last cell and the
        // largest value are all still there.
        EXPECT_TRUE(table->IsValid());
        EXPECT_EQ(table->GetWidth(), 4);
        EXPECT_EQ(table->GetValue(3, 2), 255);
        EXPECT_EQ(table->GetMaxValue(), 255);
    }
}

TEST(MapMovementTableTest, SameCellConnectedOnlyWhenPassable)
{
    const auto table = MakeSmallTable();
    // Both points lie in cell (0, 0), which holds 10; the pair on the next line shares cell (2,
    // 0), which holds 0.
    EXPECT_TRUE(table->AreConnected(Point(10, 10), Point(90, 90)));
    EXPECT_FALSE(table->AreConnected(Point(210, 10), Point(290, 90)));
    EXPECT_FALSE(table->AreCellsConnected(2, 0, 2, 0));
}

TEST(MapMovementTableTest, ConnectivityFollowsDiagonalsButNotAcrossTheGap)
{
    const auto table = MakeSmallTable();
    // (0, 0) - (1, 0) - (1, 1) - (0, 2) diagonally; (3, 0) - (3, 1) - (3, 2) apart.
    EXPECT_TRUE(table->AreCellsConnected(0, 0, 0, 2));
    // In cells this is (0, 2) and (1, 0), the same group reached through points in metres.
    EXPECT_TRUE(table->AreConnected(Point(50, 250), Point(150, 50)));
    EXPECT_TRUE(table->AreCellsConnected(3, 0, 3, 2));
    // Column 2 is 0 in each of the three rows, so nothing bridges the two groups.
    EXPECT_FALSE(table->AreCellsConnected(1, 1, 3, 1));
    ASSERT_NE(table->GetRegions(), nullptr);
    EXPECT_EQ(table->GetRegions()->GetState(), MapMovementRegions::kBuilt);
}

TEST(MapMovementTableTest, NewDataDropsRegionsLabelledFromTheOld)
{
    const auto table = MakeSmallTable();
    // Asking here makes the table label regions for the old grid; without it there would be
    // nothing stale for SetData to drop.
    EXPECT_FALSE(table->AreCellsConnected(0, 0, 3, 0));
    // Open the column between the two groups, on a wider grid.
    const std::vector<std::uint8_t> bytes = {10, 20, 30, 40, 50, 0, 60, 0, 80, 0, 90, 0, 0, 255, 0};
    ASSERT_TRUE(table->SetData(bytes.data(), 5, 3, kMovementTableCell));
    EXPECT_EQ(table->GetRegions(), nullptr);
    EXPECT_EQ(table->GetMaxValue(), 255);
    // The new top row is passable throughout, so the path runs along it to column 3 and then down
    // to (3, 2). Labels kept from the old grid would still call the two sides separate.
    EXPECT_TRUE(table->AreCellsConnected(0, 0, 3, 2));
    // Cell (4, 2) is 0 in the new grid.
    EXPECT_FALSE(table->AreCellsConnected(0, 0, 4, 2));
}

TEST(MapMovementTableTest, TheLargestValueFollowsTheData)
{
    const auto table = MakeSmallTable();
    EXPECT_EQ(table->GetMaxValue(), 255);
    const std::vector<std::uint8_t> lower = {0, 100, 7, 0};
    // The largest value is taken afresh from the new bytes, so it can fall: 255, then 100, then 0
    // for a grid with no passable cell.
    ASSERT_TRUE(table->SetData(lower.data(), 2, 2, kMovementTableCell));
    EXPECT_EQ(table->GetMaxValue(), 100);
    const std::vector<std::uint8_t> closed(6, 0);
    ASSERT_TRUE(table->SetData(closed.data(), 3, 2, kMovementTableCell));
    EXPECT_EQ(table->GetMaxValue(), 0);
}

} // namespace
