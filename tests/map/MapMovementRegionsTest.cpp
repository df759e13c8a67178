/*
 * Checks how the passable cells of a movement table are grouped into numbered regions, where cells
 * that touch, corners included, belong together. Small grids drawn as text become tables, and the
 * region numbers are written back as text for comparison. Labelling happens on the first lookup,
 * so a test reads the state only after asking for a region where it expects a result. Region
 * numbers are 16 bits wide with 0 kept for impassable cells, and two large grids test both sides
 * of that limit.
 */
#include "map/MapMovementRegions.h"

#include "map/MapMovementTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A table from rows of text: '.' impassable, any other character passable.
std::unique_ptr<MapMovementTable> TableFromRows(const std::vector<std::string>& rows)
{
    // The width is taken from the first row, so the rows must be equally long and there must be at
    // least one. Any nonzero byte would do for passable; 50 is just a choice.
    std::vector<std::uint8_t> bytes;
    for (const std::string& row : rows)
        for (char c : row)
            bytes.push_back(c == '.' ? 0 : 50);
    auto table = std::make_unique<MapMovementTable>();
    EXPECT_TRUE(table->SetData(bytes.data(), static_cast<std::int32_t>(rows.front().size()),
                               static_cast<std::int32_t>(rows.size()), 100));
    return table;
}

// Every cell's region number, written as rows of digits ('.' for 0).
std::vector<std::string> RegionRows(MapMovementRegions& regions)
{
    // One digit per cell limits this to grids of at most nine regions.
    std::vector<std::string> rows;
    for (std::int32_t r = 0; r < regions.GetHeight(); ++r) {
        std::string row;
        for (std::int32_t c = 0; c < regions.GetWidth(); ++c) {
            const std::uint16_t region = regions.GetRegion(c, r);
            row.push_back(region == 0 ? '.' : static_cast<char>('0' + region));
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(MapMovementRegionsTest, LabelsOnFirstLookupOnly)
{
    auto table = TableFromRows({"#."});
    MapMovementRegions regions(*table);
    // Constructing the object labels nothing; the GetRegion call that follows does.
    EXPECT_EQ(regions.GetState(), MapMovementRegions::kNotBuilt);
    EXPECT_EQ(regions.GetRegion(0, 0), 1);
    EXPECT_EQ(regions.GetState(), MapMovementRegions::kBuilt);
}

TEST(MapMovementRegionsTest, RegionNumbersOfWorkedGrids)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> table;
        std::vector<std::string> regions;
    };
    // Numbers follow the lowest cell index, column + row * width. In the grid ".#..#", "....#",
    // "#....", "##.#." the groups start at indices 1, 4, 10 and 18 and so become 1, 2, 3 and 4. In
    // the wrap cases, indices 2 and 3 of a grid three wide are neighbours in memory but lie in
    // different rows, so they must stay apart.
    const std::vector<Case> cases = {
        {"one passable cell", {"#"}, {"1"}},
        {"no passable cell", {"..", ".."}, {"..", ".."}},
        {"cells touching only at a corner join",
         {"#..", ".#.", "..#"},
         {"1..", ".1.", "..1"}},
        {"the anti-diagonal joins as well",
         {"..#", ".#.", "#.."},
         {"..1", ".1.", "1.."}},
        {"the last column does not wrap to the next row's first cell",
         {"..#", "#..", "..."},
         {"..1", "2..", "..."}},
        {"the first column does not wrap to the previous row's last cell",
         {"...#", "#...", "...."},
         {"...1", "2...", "...."}},
        {"groups numbered by their lowest index",
         {".#..#", "....#", "#....", "##.#."},
         {".1..2", "....2", "3....", "33.4."}},
        {"a group reached late through a winding path keeps its first number",
         {"#.#.#", "#.#.#", "###.#", "#...#", "#####"},
         {"1.1.1", "1.1.1", "111.1", "1...1", "11111"}},
        {"a group whose lowest cell lies below another group's top",
         {"...#", "#..#", "#...", "##.#"},
         {"...1", "2..1", "2...", "22.3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = TableFromRows(c.table);
        MapMovementRegions regions(*table);
        EXPECT_EQ(RegionRows(regions), c.regions);
    }
}

TEST(MapMovementRegionsTest, SameRegionNeedsAPassableCell)
{
    auto table = TableFromRows({"#.#", "..."});
    MapMovementRegions regions(*table);
    EXPECT_TRUE(regions.SameRegion(0, 0, 0, 0));
    EXPECT_FALSE(regions.SameRegion(0, 0, 2, 0));
    // Two impassable cells share region 0, yet are connected to nothing.
    EXPECT_FALSE(regions.SameRegion(1, 0, 1, 1));
    // Even a cell compared with itself is not connected when it is impassable.
    EXPECT_FALSE(regions.SameRegion(1, 0, 1, 0));
    EXPECT_FALSE(regions.SameRegion(0, 0, 5, 5));
    EXPECT_EQ(regions.GetRegion(-1, 0), 0);
    EXPECT_EQ(regions.GetRegion(3, 0), 0);
}

// A grid of isolated passable cells, one at each even column of each even
// row: (side / 2)^2 regions, less the ones closed.
std::unique_ptr<MapMovementTable> IsolatedCells(std::int32_t side, std::int32_t closedFromEnd)
{
    // Skipping every other row and column leaves a closed cell between passable ones in each
    // direction, diagonals included, so no two of them join.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side) * side, 0);
    std::vector<std::size_t> passable;
    for (std::int32_t r = 0; r < side; r += 2)
        for (std::int32_t c = 0; c < side; c += 2)
            passable.push_back(static_cast<std::size_t>(c) + static_cast<std::size_t>(r) * side);
    // Leaves out the last closedFromEnd cells in row order. With a side of 512 there are 256 * 256
    // = 65536 candidates, and closing one gives 65535.
    for (std::size_t i = 0; i + closedFromEnd < passable.size(); ++i)
        bytes[passable[i]] = 1;
    auto table = std::make_unique<MapMovementTable>();
    EXPECT_TRUE(table->SetData(bytes.data(), side, side, 100));
    return table;
}

TEST(MapMovementRegionsTest, AsManyRegionsAsANumberHoldsStillBuild)
{
    auto table = IsolatedCells(512, 1); // 65535 regions
    MapMovementRegions regions(*table);
    // The closed cell is the last one, (510, 510), so (508, 510) is the last region and takes
    // 65535, the largest 16-bit number.
    EXPECT_EQ(regions.GetRegion(508, 510), 65535);
    EXPECT_EQ(regions.GetState(), MapMovementRegions::kBuilt);
    EXPECT_EQ(regions.GetRegion(0, 0), 1);
    EXPECT_EQ(regions.GetRegion(510, 510), 0);
    EXPECT_FALSE(regions.SameRegion(0, 0, 2, 0));
}

TEST(MapMovementRegionsTest, TooManyRegionsCountEverythingAsConnected)
{
    auto table = IsolatedCells(512, 0); // 65536 regions
    MapMovementRegions regions(*table);
    // The lookup that gives up reads the labels as far as they got: the last
    // isolated cell never got one.
    EXPECT_EQ(regions.GetRegion(510, 510), 0);
    // One region too many makes the build give up for good. From then on each lookup answers 1,
    // even for the impassable cell (1, 1), so movement is not blocked by missing labels.
    EXPECT_EQ(regions.GetState(), MapMovementRegions::kBuildFailed);
    EXPECT_EQ(regions.GetRegion(510, 510), 1);
    EXPECT_EQ(regions.GetRegion(1, 1), 1);
    EXPECT_TRUE(regions.SameRegion(0, 0, 510, 510));
    // The table labels regions of its own, apart from the local object, and must reach the same
    // fallback.
    EXPECT_TRUE(table->AreCellsConnected(0, 0, 2, 0));
}

TEST(MapMovementRegionsTest, LabelsDoNotDependOnWhichCellIsAskedFirst)
{
    const std::vector<std::string> rows = {"#.#.#", "..#..", "#...#", ".#.#."};
    auto first = TableFromRows(rows);
    auto second = TableFromRows(rows);
    MapMovementRegions fromTop(*first);
    MapMovementRegions fromBottom(*second);
    EXPECT_EQ(fromBottom.GetRegion(4, 3), fromTop.GetRegion(4, 3));
    EXPECT_EQ(RegionRows(fromTop), RegionRows(fromBottom));
}

} // namespace
