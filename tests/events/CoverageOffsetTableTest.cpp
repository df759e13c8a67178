// The table of cell offsets within a radius, nearest first, each with the
// offset one line-of-sight step nearer the origin.

#include "events/CoverageOffsetTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace
{
using Offset = std::pair<std::int32_t, std::int32_t>;

std::map<Offset, std::size_t> IndexOf(const CoverageOffsetTable& table)
{
    std::map<Offset, std::size_t> index;
    for (std::size_t i = 0; i < table.GetEntries().size(); ++i)
        index.emplace(Offset{table.GetEntries()[i].dx, table.GetEntries()[i].dy}, i);
    return index;
}

TEST(CoverageOffsetTableTest, OffsetsWithinTheRadiusComeNearestFirstFromTheOrigin)
{
    CoverageOffsetTable table;
    table.Build(100, 3000);
    EXPECT_EQ(table.GetCellStep(), 100);
    const auto& entries = table.GetEntries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].dx, 0);
    EXPECT_EQ(entries[0].dy, 0);
    EXPECT_EQ(entries[0].distance, 0);
    for (std::size_t i = 1; i < entries.size(); ++i) {
        ASSERT_LE(entries[i - 1].distance, entries[i].distance) << i;
        ASSERT_LE(entries[i].distance, 3000) << i;
        // A parent lies strictly nearer, so it is always visited first.
        ASSERT_LT(entries[static_cast<std::size_t>(entries[i].parent)].distance, entries[i].distance) << i;
    }
    const auto index = IndexOf(table);
    // Thirty cells out on an axis is exactly the radius; a step further is not.
    EXPECT_TRUE(index.contains({30, 0}));
    EXPECT_TRUE(index.contains({0, -30}));
    EXPECT_FALSE(index.contains({31, 0}));
    EXPECT_FALSE(index.contains({22, 22}));
    EXPECT_EQ(entries[index.at({3, 4})].distance, 500);
    EXPECT_EQ(entries[index.at({-3, -4})].distance, 500);
}

TEST(CoverageOffsetTableTest, EachOffsetNamesTheFirstStepBackAlongItsLine)
{
    struct Case
    {
        Offset offset;
        Offset parent;
    } const cases[] = {
        // The offset less the first step of the line from the origin to it.
        {{1, 0}, {0, 0}},   {{1, 1}, {0, 0}},     {{2, 1}, {1, 1}},   {{3, 1}, {2, 1}},   {{1, 2}, {1, 1}},
        {{2, 2}, {1, 1}},   {{-3, -1}, {-2, -1}}, {{0, -5}, {0, -4}}, {{-4, 3}, {-3, 2}},
    };
    CoverageOffsetTable table;
    table.Build(100, 3000);
    const auto index = IndexOf(table);
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.offset.first) + "," + std::to_string(row.offset.second));
        const CoverageOffset& entry = table.GetEntries()[index.at(row.offset)];
        EXPECT_EQ(entry.parent, static_cast<std::int32_t>(index.at(row.parent)));
    }
}

TEST(CoverageOffsetTableTest, ARebuildReplacesTheTableAndABadStepLeavesItEmpty)
{
    CoverageOffsetTable table;
    table.Build(100, 3000);
    table.Build(250, 3000);
    const auto index = IndexOf(table);
    // (3000 + 124) / 250 = 12 cells of reach; 12 x 250 = 3000 on the axis.
    EXPECT_TRUE(index.contains({12, 0}));
    EXPECT_FALSE(index.contains({13, 0}));
    EXPECT_EQ(table.GetEntries()[index.at({12, 0})].distance, 3000);
    table.Build(0, 3000);
    EXPECT_TRUE(table.GetEntries().empty());
    // Tiny cells: the reach is held to a bounded number of cells.
    table.Build(1, 3000);
    std::int32_t reach = 0;
    for (const CoverageOffset& entry : table.GetEntries())
        reach = std::max(reach, entry.dx);
    EXPECT_EQ(reach, CoverageOffsetTable::kMaxCellReach);
}
} // namespace
