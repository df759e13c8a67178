/*
 * Tests a mask of cells that covers a window of columns and rows, whose first column and row may
 * be negative. Coordinates are 64-bit, and whatever falls outside the window must be ignored on
 * writing and read as clear. Spans and rectangles are half-open, so their end column or row is not
 * included. Bulk operations are compared with plain loops over single cells.
 */
#include "map/MapRasterMask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace
{

// The extreme coordinates would overflow if a window origin were simply subtracted from them or
// one added.
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

TEST(MapRasterMaskTest, CellsToCoverIsTheCeilingWithoutOverflow)
{
    struct Case
    {
        int32_t length;
        int32_t cellSize;
        int32_t cells;
    };
    // 8160 / 100 is 81.6 and rounds up to 82. With the largest length, adding cellSize - 1 before
    // dividing would overflow 32 bits; the right answer is 21474837.
    const Case cases[] = {
        {8160, 100, 82},
        {7200, 100, 72},
        {0, 100, 0},
        {1, 100, 1},
        {100, 100, 1},
        {101, 100, 2},
        {std::numeric_limits<int32_t>::max(), 100, 21474837},
        {std::numeric_limits<int32_t>::max(), 1, std::numeric_limits<int32_t>::max()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << " / " << c.cellSize);
        EXPECT_EQ(MapRasterMask::CellsToCover(c.length, c.cellSize), c.cells);
    }
    EXPECT_THROW(MapRasterMask::CellsToCover(100, 0), std::invalid_argument);
    EXPECT_THROW(MapRasterMask::CellsToCover(100, -100), std::invalid_argument);
    EXPECT_THROW(MapRasterMask::CellsToCover(-1, 100), std::invalid_argument);
}

TEST(MapRasterMaskTest, NegativeSizeIsRefused)
{
    EXPECT_THROW(MapRasterMask(-1, 5), std::invalid_argument);
    EXPECT_THROW(MapRasterMask(5, -1), std::invalid_argument);
}

TEST(MapRasterMaskTest, StartsClearAndSetsSingleCells)
{
    MapRasterMask mask(82, 72);
    EXPECT_EQ(mask.GetColumnCount(), 82);
    EXPECT_EQ(mask.GetRowCount(), 72);
    EXPECT_EQ(mask.CountSet(), 0);
    mask.Set(0, 0);
    // Columns 63 and 64 lie on either side of a multiple of 64, where a slip in word or bit
    // selection would show.
    mask.Set(63, 1);
    mask.Set(64, 1);
    mask.Set(81, 71);
    EXPECT_TRUE(mask.IsSet(0, 0));
    EXPECT_TRUE(mask.IsSet(63, 1));
    EXPECT_TRUE(mask.IsSet(64, 1));
    EXPECT_TRUE(mask.IsSet(81, 71));
    EXPECT_FALSE(mask.IsSet(1, 0));
    EXPECT_FALSE(mask.IsSet(62, 1));
    EXPECT_EQ(mask.CountSet(), 4);
    mask.Clear();
    EXPECT_EQ(mask.CountSet(), 0);
}

TEST(MapRasterMaskTest, CellsOutsideTheWindowReadClearAndIgnoreWrites)
{
    // Ten columns from -3 and eight rows from 100: columns -3 to 6 and rows 100 to 107 are inside,
    // so 7 and 108 are the first ones past the end.
    MapRasterMask mask(10, 8, -3, 100);
    const int64_t outside[][2] = {{-4, 100}, {7, 100}, {0, 99}, {0, 108}, {kInt64Min, 100}, {kInt64Max, 100},
                                  {0, kInt64Min}, {0, kInt64Max}, {kInt64Max, kInt64Max}};
    for (const auto& cell : outside)
    {
        SCOPED_TRACE(testing::Message() << cell[0] << ", " << cell[1]);
        mask.Set(cell[0], cell[1]);
        // A one-cell span, except at the largest value, where adding one would overflow and an
        // empty span is used.
        mask.SetSpan(cell[1], cell[0], cell[0] == kInt64Max ? cell[0] : cell[0] + 1);
        EXPECT_FALSE(mask.Contains(cell[0], cell[1]));
        EXPECT_FALSE(mask.IsSet(cell[0], cell[1]));
    }
    mask.SetSpan(100, kInt64Min, kInt64Max);
    // The span is cut to the ten columns of the window. The exact count also proves that none of
    // the writes above left a cell set.
    EXPECT_EQ(mask.CountSet(), 10);
    EXPECT_TRUE(mask.IsSet(-3, 100));
    EXPECT_TRUE(mask.IsSet(6, 100));
    EXPECT_EQ(mask.CountSetInRect(kInt64Min, kInt64Min, kInt64Max, kInt64Max), 10);
}

// Spans over word boundaries set exactly the cells a cell-by-cell loop would,
// and counts over any rectangle agree with counting cell by cell.
TEST(MapRasterMaskTest, SpansAndCountsAgreeWithSingleCells)
{
    const int32_t columns = 200;
    const int32_t rows = 5;
    // With the first column at 7, column 71 is the 64th from the start and 135 the 128th, counting
    // from 0, so the short spans below fall right on word boundaries.
    MapRasterMask bySpan(columns, rows, 7, -2);
    MapRasterMask byCell(columns, rows, 7, -2);
    const int64_t spans[][3] = {{-2, 7, 8},    {-2, 70, 71},   {-1, 0, 300}, {0, 64, 128},  {0, 150, 207},
                                {1, 71, 72},   {1, 135, 136},  {2, 30, 20},  {2, 100, 100}, {2, 60, 200}};
    for (const auto& s : spans)
    {
        // The reversed span 30 to 20 and the empty one at 100 must set nothing, just as the loop
        // below does not run for them.
        bySpan.SetSpan(s[0], s[1], s[2]);
        for (int64_t c = s[1]; c < s[2]; ++c)
            byCell.Set(c, s[0]);
    }
    int64_t total = 0;
    for (int64_t r = -2; r < -2 + rows; ++r)
    {
        for (int64_t c = 7; c < 7 + columns; ++c)
        {
            ASSERT_EQ(bySpan.IsSet(c, r), byCell.IsSet(c, r)) << c << ", " << r;
            total += byCell.IsSet(c, r) ? 1 : 0;
        }
    }
    EXPECT_EQ(bySpan.CountSet(), total);

    // Includes a rectangle larger than the window and an empty one. For {63, 0, 65, 1} the answer
    // is 1, since row 0 is set from column 64 on.
    const int64_t rects[][4] = {{7, -2, 207, 3}, {70, -2, 71, -1}, {60, -1, 140, 1}, {63, 0, 65, 1},
                                {0, -5, 300, 10}, {100, 0, 100, 3}, {135, 1, 200, 2}, {71, 1, 72, 2}};
    for (const auto& rect : rects)
    {
        int64_t expected = 0;
        for (int64_t r = rect[1]; r < rect[3]; ++r)
            for (int64_t c = rect[0]; c < rect[2]; ++c)
                expected += byCell.IsSet(c, r) ? 1 : 0;
        EXPECT_EQ(bySpan.CountSetInRect(rect[0], rect[1], rect[2], rect[3]), expected)
            << rect[0] << ", " << rect[1] << " - " << rect[2] << ", " << rect[3];
    }
}

TEST(MapRasterMaskTest, EmptyMaskAnswersClear)
{
    // A default mask has no cells, so even (0, 0) is outside it and writes have no effect.
    MapRasterMask mask;
    mask.Set(0, 0);
    mask.SetSpan(0, -10, 10);
    EXPECT_FALSE(mask.IsSet(0, 0));
    EXPECT_EQ(mask.CountSet(), 0);
    EXPECT_EQ(mask.CountSetInRect(-10, -10, 10, 10), 0);
}

} // namespace
