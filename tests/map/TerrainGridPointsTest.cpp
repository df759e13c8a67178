/*
 * Checks the collecting of lattice points around a centre, either within a radius or within a
 * rectangle. The lattice is laid from the centre in whole steps, not from the map's origin, and
 * points outside the map are dropped. Points come out row by row and are added to the caller's
 * list. The radius form filters by an octagonal distance, which the rectangle form leaves out.
 */
#include "map/TerrainGridPoints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Points = std::vector<Point>;

const FPSize<std::int32_t> kMap(1000, 800);
constexpr std::int32_t kGridPointsCell = 100;

Points InRadius(const Point& centre, std::int32_t radius, std::int32_t step = 0,
                const FPSize<std::int32_t>& map = kMap)
{
    // Starts from an empty list on each call, so the result holds nothing but the points of this
    // query.
    Points points;
    TerrainGridPoints::AppendInRadius(map, kGridPointsCell, centre, radius, points, step);
    return points;
}

TEST(TerrainGridPointsTest, OctagonalDistance)
{
    EXPECT_EQ(TerrainGridPoints::GetOctagonalDistance(Point(0, 0), Point(100, 100)), 150);
    // The larger difference plus half the smaller in whole numbers: 300 + 101 / 2 = 300 + 50 =
    // 350. The sign of a difference does not matter.
    EXPECT_EQ(TerrainGridPoints::GetOctagonalDistance(Point(0, 0), Point(-300, 101)), 350);
    EXPECT_EQ(TerrainGridPoints::GetOctagonalDistance(Point(5, 5), Point(5, 5)), 0);
    // Wide coordinates do not overflow.
    EXPECT_EQ(TerrainGridPoints::GetOctagonalDistance(Point(INT32_MIN, 0), Point(INT32_MAX, 0)),
              std::int64_t{INT32_MAX} - INT32_MIN);
}

TEST(TerrainGridPointsTest, OneStepTakesTheDiagonalNeighboursInRowOrder)
{
    const Points expected{Point(150, 150), Point(250, 150), Point(350, 150), Point(150, 250), Point(250, 250),
                          Point(350, 250), Point(150, 350), Point(250, 350), Point(350, 350)};
    // A diagonal neighbour is 100 + 50 = 150 away, so a radius of 100 taken literally would give a
    // cross of five points. It is widened to one and a half steps to take in the corners.
    EXPECT_EQ(InRadius(Point(250, 250), 100), expected);
    // Anything from one step up to below one and a half steps is widened alike.
    EXPECT_EQ(InRadius(Point(250, 250), 149), expected);
    // Below one step only the centre is close enough.
    EXPECT_EQ(InRadius(Point(250, 250), 99), Points{Point(250, 250)});
}

TEST(TerrainGridPointsTest, RadiusZeroIsTheCentreInsideTheMapOnly)
{
    // The centre is returned as it is, not snapped to a cell.
    EXPECT_EQ(InRadius(Point(437, 12), 0), Points{Point(437, 12)});
    EXPECT_EQ(InRadius(Point(999, 799), 0), Points{Point(999, 799)});
    EXPECT_TRUE(InRadius(Point(1000, 12), 0).empty());
    EXPECT_TRUE(InRadius(Point(-1, -1), 0).empty());
}

TEST(TerrainGridPointsTest, TheLatticeStaysAlignedWithTheCentre)
{
    const Points points = InRadius(Point(50, 50), 300, 100);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), Point(50, 50));
    for (const Point& point : points) {
        EXPECT_EQ((point.x - 50) % 100, 0);
        EXPECT_EQ((point.y - 50) % 100, 0);
        EXPECT_GE(point.x, 0);
        EXPECT_GE(point.y, 0);
        EXPECT_LE(TerrainGridPoints::GetOctagonalDistance(point, Point(50, 50)), 300);
    }
    // Clipped at 0 on the left and top: rows of 4, 3, 3 and 1 points.
    EXPECT_EQ(points.size(), 11U);
}

TEST(TerrainGridPointsTest, FiveHundredMetresAtHundredMetreCellsIsSeventyThreePoints)
{
    // The row through the centre has 11 points; the rows one to five steps away have 9, 9, 7, 5
    // and 1 on each side, so 11 + 2 x 31 = 73. With the centre at y = 400 the single point at y =
    // -100 drops out.
    EXPECT_EQ(InRadius(Point(600, 600), 500, 0, FPSize<std::int32_t>(2000, 2000)).size(), 73U);
    // At the map's edge the row beyond it is missing.
    EXPECT_EQ(InRadius(Point(600, 400), 500, 0, FPSize<std::int32_t>(2000, 2000)).size(), 72U);
}

TEST(TerrainGridPointsTest, ClippedAtTheFarEdgesOfTheMap)
{
    // The last column and row of map units are inside; the map's width is not.
    const Points points = InRadius(Point(950, 750), 100);
    const Points expected{Point(850, 650), Point(950, 650), Point(850, 750), Point(950, 750)};
    EXPECT_EQ(points, expected);
    const Points edge = InRadius(Point(899, 699), 100);
    EXPECT_EQ(edge.back(), Point(999, 799));
    EXPECT_EQ(edge.size(), 9U);
}

TEST(TerrainGridPointsTest, StepsOtherThanTheCellSize)
{
    // Both radii are two steps long, so the counts agree although the points lie at different
    // spacings.
    EXPECT_EQ(InRadius(Point(500, 400), 50, 25).size(), InRadius(Point(500, 400), 200, 100).size());
    // A step below 1 means the cell size.
    EXPECT_EQ(InRadius(Point(500, 400), 300, -5), InRadius(Point(500, 400), 300, 0));
    EXPECT_EQ(InRadius(Point(500, 400), 300, 0), InRadius(Point(500, 400), 300, kGridPointsCell));
}

TEST(TerrainGridPointsTest, PointsAreAppendedToTheList)
{
    Points points{Point(1, 2)};
    TerrainGridPoints::AppendInRadius(kMap, kGridPointsCell, Point(250, 250), 0, points, 0);
    TerrainGridPoints::AppendInRect(kMap, kGridPointsCell, Point(250, 250), 0, 0, points, 0);
    // The centre appears twice: entries already in the list are kept, and duplicates are not
    // removed.
    EXPECT_EQ(points, (Points{Point(1, 2), Point(250, 250), Point(250, 250)}));
}

TEST(TerrainGridPointsTest, NothingForANegativeRadiusOrAnEmptyMap)
{
    EXPECT_TRUE(InRadius(Point(250, 250), -1).empty());
    EXPECT_TRUE(InRadius(Point(0, 0), 500, 0, FPSize<std::int32_t>(0, 0)).empty());
}

TEST(TerrainGridPointsTest, RectangleTakesEveryLatticePointWithoutDistanceTest)
{
    Points points;
    // The half width of 120 holds one whole step of 100, so x runs from 150 to 350. The corners
    // belong to it without any widening.
    TerrainGridPoints::AppendInRect(kMap, kGridPointsCell, Point(250, 250), 120, 100, points, 0);
    const Points expected{Point(150, 150), Point(250, 150), Point(350, 150), Point(150, 250), Point(250, 250),
                          Point(350, 250), Point(150, 350), Point(250, 350), Point(350, 350)};
    EXPECT_EQ(points, expected);

    // At the map's corner the first lattice value not below 0.
    points.clear();
    // Columns start at 30, since -70 is off the map, and run to 330. Rows are 670 and 770, as 870
    // is beyond the height of 800. That makes four columns by two rows.
    TerrainGridPoints::AppendInRect(kMap, kGridPointsCell, Point(30, 970 - 200), 300, 100, points, 0);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), Point(30, 670));
    EXPECT_EQ(points.back(), Point(330, 770));
    EXPECT_EQ(points.size(), 4U * 2U);
}
} // namespace
