/*
 * Checks the stored form of areas and lines, and the points they hold in memory. Expected data is
 * written as lists of 32-bit numbers and turned into bytes, which are either read by a shape or
 * compared with what a shape stored.
 */
#include "MapTestSupport.h"

#include "map/MapArea.h"
#include "map/MapLine.h"

#include <gtest/gtest.h>

namespace
{
// Puts the lowest byte first, so -3 becomes FD FF FF FF. The cast to unsigned makes the shift work
// on the bit pattern of negative values.
std::vector<std::uint8_t> Int32Bytes(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    return bytes;
}
} // namespace

TEST(MapVectorTest, StoredPointCarriesTheCurveFlagInBitZero)
{
    // Null parent, one point (-3, 7).
    MapTestArchive archive(MapVersions::kMapVersionCurrent, Int32Bytes({0, 1, -3, 7}));
    MapArea area;
    area.Serialize(archive);
    ASSERT_FALSE(archive.HasFailed());
    ASSERT_EQ(area.GetPointCount(), 1U);
    // The stored x is twice the coordinate plus the flag: -3 = 2 * -2 + 1. Halving must round
    // down, as rounding toward zero would give -1. The y is stored plainly.
    EXPECT_EQ(area.GetPoint(0), FPPoint<std::int32_t>(-2, 7));
    EXPECT_TRUE(area.GetCurveFlag(0));
    EXPECT_FALSE(area.HasValidPoints());
}

TEST(MapVectorTest, PointsRoundTripWithTheirFlags)
{
    MapLine line;
    line.AddPoint({5, 9}, true);
    line.AddPoint({-4, 0}, false);
    line.SetLineValue(12);
    line.GetCoveredCells().push_back({3, 4});
    MapTestArchive out(MapVersions::kMapVersionCurrent);
    line.Serialize(out);
    // In order: null parent, two points, 5 * 2 + 1 = 11 with 9, -4 * 2 = -8 with 0, the line value
    // 12, then one covered cell (3, 4).
    EXPECT_EQ(out.Bytes(), Int32Bytes({0, 2, 11, 9, -8, 0, 12, 1, 3, 4}));

    MapTestArchive in(MapVersions::kMapVersionCurrent, out.Bytes());
    MapLine read;
    read.Serialize(in);
    ASSERT_FALSE(in.HasFailed());
    ASSERT_EQ(read.GetPointCount(), 2U);
    EXPECT_EQ(read.GetPoint(1), FPPoint<std::int32_t>(-4, 0));
    EXPECT_TRUE(read.GetCurveFlag(0));
    EXPECT_EQ(read.GetLineValue(), 12);
    EXPECT_EQ(read.GetCoveredCells().size(), 1U);
}

TEST(MapVectorTest, CountBeyondTheDataFailsWithoutGrowing)
{
    // The count claims over 268 million points, but the 8 bytes that follow hold just one, so
    // reading must fail and leave the area empty.
    MapTestArchive archive(MapVersions::kMapVersionCurrent, Int32Bytes({0, 0x10000000, 1, 2}));
    MapArea area;
    area.Serialize(archive);
    EXPECT_TRUE(archive.HasFailed());
    EXPECT_EQ(area.GetPointCount(), 0U);

    MapTestArchive negative(MapVersions::kMapVersionCurrent, Int32Bytes({0, -1}));
    area.Serialize(negative);
    EXPECT_TRUE(negative.HasFailed());
}

TEST(MapVectorTest, BoundsValidityAndPointCount)
{
    MapArea area;
    EXPECT_TRUE(area.HasValidPoints());
    area.AddPoint({5, 9});
    area.AddPoint({2, 12});
    area.AddPoint({7, 1});
    // The bounds take the smallest and largest x and y over the three points, with both ends
    // included.
    EXPECT_EQ(area.GetBounds(), FPRect<std::int32_t>(2, 1, 7, 12));
    EXPECT_TRUE(area.HasValidPoints());
    // Growing adds points at (0, 0) without a curve flag.
    area.SetPointCount(5);
    EXPECT_EQ(area.GetPoint(4), FPPoint<std::int32_t>(0, 0));
    EXPECT_FALSE(area.GetCurveFlag(4));
    // One negative coordinate is enough to make the whole shape invalid.
    area.SetPoint(3, {0, -1});
    EXPECT_FALSE(area.HasValidPoints());
    area.SetPointCount(1);
    EXPECT_EQ(area.GetPointCount(), 1U);
}
