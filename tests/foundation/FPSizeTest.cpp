/*
 * Checks two-dimensional offsets: length, range tests, bearing, octant and stored form. Lengths
 * are cut to whole numbers, but the range tests are finer than that, so they cannot be replaced by
 * comparing GetLength with a distance.
 */
#include "foundation/FPSize.h"
#include "foundation/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Size = FPSize<int32_t>;

TEST(FPSizeTest, LengthAndRangeTests)
{
    struct Case { Size offset; int d; int length; bool shorter; bool farther; };
    // The two tests are not opposites: (5, 0) with d 5 is neither shorter nor farther. For (4, 5)
    // with d 6 the length is cut to 6, equal to d, yet the offset counts as farther because 16 +
    // 25 = 41 exceeds 36.
    const Case cases[] = {
        {{3, 4}, 5, 5, false, true},       // exactly d, diagonal: farther
        {{5, 0}, 5, 5, false, false},      // exactly d along an axis: not farther
        {{0, 0}, 0, 0, false, false},
        {{-3, -4}, 6, 5, true, false},
        {{3, 4}, 4, 5, false, true},       // a coordinate outside (-d, d)
        {{2, 2}, 5, 2, true, false},       // |cx| + |cy| < d
        {{4, 4}, 6, 5, true, false},       // exact length 5.66 < 6
        {{4, 5}, 6, 6, false, true},       // exact length 6.40
        {{0, -7}, 7, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.cx << "," << c.offset.cy << " d " << c.d);
        EXPECT_EQ(c.offset.GetLength(), c.length);
        EXPECT_EQ(c.offset.IsShorterThan(c.d), c.shorter);
        EXPECT_EQ(c.offset.IsFartherThan(c.d), c.farther);
    }
}

TEST(FPSizeTest, Bearings)
{
    EXPECT_EQ(Size(0, -10).GetBearing().GetRaw(), 0);
    // West is positive and east negative; due south reads as the positive half turn, raw 12867.
    EXPECT_EQ(Size(-10, 0).GetBearing().GetRaw(), 6433);
    EXPECT_EQ(Size(10, 0).GetBearing().GetRaw(), -6433);
    EXPECT_EQ(Size(0, 10).GetBearing().GetRaw(), 12867);
    EXPECT_EQ(Size(0, 0).GetBearing().GetRaw(), 0); // no direction: reads as north
}

TEST(FPSizeTest, Octants)
{
    struct Case { int x, y, octant; };
    // Octants run clockwise from 0, just west of north, to 7, just north of west. Exact diagonals
    // go to the octant nearer the north-south axis: (1, -1) gives 1, not 2, and (1, 1) gives 4,
    // not 3.
    const Case cases[] = {
        {1, -1, 1}, {1, 1, 4}, {-1, 1, 5}, {-1, -1, 0}, {0, 0, 0},
        {-1, -2, 0}, {-2, -1, 7}, {1, -2, 1}, {2, -1, 2},
        {2, 1, 3}, {1, 2, 4}, {-1, 2, 5}, {-2, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(FPSize<CPodFloat>(CPodFloat(c.x), CPodFloat(c.y)).GetOctant(), c.octant);
    }
}

TEST(FPSizeTest, StoredFormIsCxThenCy)
{
    Size size(-3, 4);
    EXPECT_EQ(StoreBytes(size), Int32Bytes({-3, 4}));
    EXPECT_EQ(LoadBytes<Size>(Int32Bytes({-3, 4})), size);
    FPSize<CPodFloat> fixedSize(CPodFloat(1), CPodFloat(0.25));
    EXPECT_EQ(StoreBytes(fixedSize), Int32Bytes({4096, 1024}));
}

} // namespace
