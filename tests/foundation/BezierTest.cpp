#include "foundation/Bezier.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Point = FPPoint<int32_t>;

std::vector<Point> Smooth(const std::vector<BezierPoint>& corners)
{
    Bezier bezier;
    bezier.Clear();
    for (const BezierPoint& corner : corners)
        bezier.AddPoint(corner.x, corner.y, corner.curved);
    bezier.CloseAndGenerate();
    return bezier.GetOutput();
}

TEST(BezierTest, UncurvedCornersPassThrough)
{
    const std::vector<Point> output = Smooth({{0, 0, false}, {10, 0, false}, {10, 10, false}, {0, 10, false}});
    EXPECT_EQ(output, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST(BezierTest, CurvedCornerBecomesAnArcEndingOnItsPlainSuccessor)
{
    const std::vector<Point> output = Smooth({{0, 0, false}, {100, 0, true}, {100, 100, false}});
    ASSERT_EQ(output.size(), 11u);
    EXPECT_EQ(output[0], Point(0, 0));
    EXPECT_EQ(output[1], Point(0, 0));     // the arc starts on the last output point
    EXPECT_EQ(output[2], Point(23, 1));    // t = 1/8: weights raw 3136, 896, 64, floored
    EXPECT_EQ(output[5], Point(75, 25));   // t = 1/2: weights 0.25, 0.5, 0.25
    EXPECT_EQ(output[9], Point(100, 100)); // t = 1 ends exactly on the successor
    EXPECT_EQ(output[10], Point(100, 100));
}

TEST(BezierTest, CurvedFirstCornerStartsAtTheMidpointOfItsCurvedSuccessor)
{
    const std::vector<Point> output = Smooth({{0, 0, true}, {100, 0, true}, {100, 100, false}});
    ASSERT_EQ(output.size(), 11u);
    EXPECT_EQ(output.front(), Point(50, 0));
    EXPECT_EQ(output[1], Point(50, 0));
    EXPECT_EQ(output[9], Point(100, 100));
    EXPECT_EQ(output.back(), Point(100, 100));
}

TEST(BezierTest, MidpointTruncatesTowardZero)
{
    const std::vector<Point> output = Smooth({{0, 0, false}, {-5, -3, true}, {0, 0, true}});
    // Corner 1's arc ends at the midpoint of (-5, -3) and (0, 0): (-2, -1).
    ASSERT_GE(output.size(), 10u);
    EXPECT_EQ(output[9], Point(-2, -1));
}

TEST(BezierTest, NearbyCornerPassesItsCurvedMark)
{
    Bezier bezier;
    bezier.AddPoint(0, 0, false);
    bezier.AddPoint(100, 0, false);
    bezier.AddPoint(100, 100, false);
    bezier.AddPoint(102, 101, true); // within 3 units of (100, 100): that corner turns curved
    bezier.CloseAndGenerate();
    // (100, 100) is curved with a curved successor: its arc ends at (101, 100).
    const std::vector<Point>& output = bezier.GetOutput();
    ASSERT_EQ(output.size(), 2u + 9u + 9u);
    EXPECT_EQ(output[10], Point(101, 100));
}

TEST(BezierTest, NearbyCornerIsIgnoredWhileTwoOrFewerExist)
{
    Bezier bezier;
    bezier.AddPoint(0, 0, false);
    bezier.AddPoint(100, 0, false);
    bezier.AddPoint(101, 1, true); // only two corners before it: no mark copied
    bezier.CloseAndGenerate();
    const std::vector<Point>& output = bezier.GetOutput();
    ASSERT_EQ(output.size(), 2u + 9u);
    EXPECT_EQ(output[1], Point(100, 0));
}

TEST(BezierTest, EmptyInputAndClear)
{
    Bezier bezier;
    bezier.CloseAndGenerate();
    EXPECT_TRUE(bezier.GetOutput().empty());
    bezier.Reserve(16);
    bezier.AddPoint(1, 2, false);
    bezier.CloseAndGenerate();
    EXPECT_EQ(bezier.GetOutput(), (std::vector<Point>{{1, 2}}));
    bezier.CloseAndGenerate(); // the corners were consumed: the output stays
    EXPECT_EQ(bezier.GetOutput().size(), 1u);
    bezier.Clear();
    EXPECT_TRUE(bezier.GetOutput().empty());
}

} // namespace
