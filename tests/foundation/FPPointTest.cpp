/*
 * Checks map points and polar coordinates: conversion from bearing and distance, arithmetic,
 * distance and bearing queries, sectors, rotation and stored bytes. The expected values fix one
 * convention throughout: y grows southwards, bearing 0 is north, and positive bearings turn
 * towards west, so raw 6433, a quarter turn, points to negative x. CPodFloat values count in steps
 * of 1/4096, which is why many expectations are given as raw integers and some are a step or two
 * away from the exact figure.
 */
#include "foundation/FPPoint.h"
#include "foundation/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using Point = FPPoint<int32_t>;
using Polar = FPPolarCoord<int32_t>;

TEST(FPPointTest, FromBearingAndDistance)
{
    struct Case { int32_t bearing; int32_t distance; Point point; };
    // The y of -2 comes from 6 * 1000 / 4096 = 1.46, which is negated and then floored, so a due
    // west or due east point lies slightly north of the axis.
    const Case cases[] = {
        {0, 1000, {0, -1000}},
        {6433, 1000, {-1000, -2}}, // routine cosine of raw 6433 is raw 6; the products floor
        {12867, 1000, {0, 1000}},
        {-6433, 1000, {1000, -2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bearing);
        EXPECT_EQ(Point(Polar(CPodFloat::FromRaw(c.bearing), c.distance)), c.point);
    }
    const FPPoint<CPodFloat> p(FPPolarCoord<CPodFloat>(CPodFloat(0), CPodFloat(2)));
    EXPECT_EQ(p, FPPoint<CPodFloat>(CPodFloat(0), CPodFloat(-2)));
}

TEST(FPPointTest, Arithmetic)
{
    Point a(10, 20);
    EXPECT_EQ(a + Point(1, 2), Point(11, 22));
    EXPECT_EQ(a + FPSize<int32_t>(-3, 4), Point(7, 24));
    // Subtracting two points gives a size, the offset between them, whereas adding a size to a
    // point gives a point.
    EXPECT_EQ(Point(1, 2) - a, FPSize<int32_t>(-9, -18));
    a -= FPSize<int32_t>(10, 10);
    EXPECT_EQ(a, Point(0, 10));
    EXPECT_EQ(Point(FPSize<int32_t>(4, 5)), Point(4, 5));
    // The null point is (-1, -1), so the map origin stays usable as a real position.
    EXPECT_NE(Point(0, 0), FPNullPoint);
    EXPECT_EQ(Point(-1, -1), FPNullPoint);
    const int32_t max = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(Point(max, 0) + Point(1, 0), Point(std::numeric_limits<int32_t>::min(), 0)); // wraps
}

TEST(FPPointTest, DistancesAndBearingsBetweenPoints)
{
    const Point from(100, 100);
    EXPECT_EQ(from.DistanceTo(Point(103, 104)), 5);
    // The offset (3, 4) has length exactly 5. Within is strict, so 5 fails and 6 passes, while the
    // farther test already accepts a diagonal offset of exactly that length; on an axis, as with
    // (5, 0), it does not.
    EXPECT_FALSE(from.IsWithinDistance(Point(103, 104), 5));
    EXPECT_TRUE(from.IsWithinDistance(Point(103, 104), 6));
    EXPECT_TRUE(from.IsFartherThan(Point(103, 104), 5));
    EXPECT_FALSE(from.IsFartherThan(Point(105, 100), 5));
    EXPECT_EQ(from.BearingTo(Point(100, 90)).GetRaw(), 0);
    EXPECT_EQ(from.BearingTo(Point(90, 100)).GetRaw(), 6433);
}

// The cosine compares a bearing with the direction to a target: 1 is straight ahead, 0 abeam and
// -1 behind. Coincident points have no direction and count as straight ahead.
TEST(FPPointTest, BearingCosineAndAhead)
{
    const Point origin(0, 0);
    EXPECT_EQ(BearingCosine(CPodFloat(0), origin, Point(0, -500)), CPodFloat(1));
    EXPECT_EQ(BearingCosine(CPodFloat(0), origin, Point(500, 0)), CPodFloat(0));
    EXPECT_EQ(BearingCosine(CPodFloat(0), origin, Point(0, 500)), CPodFloat(-1));
    // dot 300000 / dist 500 = 600, then 600 / 1000 as CPodFloat
    EXPECT_EQ(BearingCosine(CPodFloat(0), origin, Point(400, -300)), CPodFloat(600) / 1000);
    EXPECT_EQ(BearingCosine(CPodFloat(0), origin, origin), CPodFloat(1)); // coincident

    EXPECT_TRUE(IsAheadOnBearing(CPodFloat(0), origin, Point(0, -1)));
    EXPECT_FALSE(IsAheadOnBearing(CPodFloat(0), origin, Point(500, 0))); // abeam
    EXPECT_FALSE(IsAheadOnBearing(CPodFloat(0), origin, Point(0, 1)));
}

TEST(FPPointTest, OctantOfAPoint)
{
    EXPECT_EQ(FPPoint<CPodFloat>(CPodFloat(1), CPodFloat(-1)).GetOctant(), 1);
    EXPECT_EQ(FPPoint<CPodFloat>().GetOctant(), 0);
}

TEST(FPPointTest, SectorsAndRotation)
{
    struct Case { int x, y, sector; };
    // The coordinate of larger magnitude picks the axis and its sign the side: 0 is north, 1 west,
    // 2 east and 3 south.
    const Case cases[] = {
        {-1, -2, 0}, {1, -2, 0}, {2, -1, 2}, {2, 1, 2}, {1, 2, 3}, {-1, 2, 3}, {-2, 1, 1}, {-2, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(FPPoint<CPodFloat>(CPodFloat(c.x), CPodFloat(c.y)).GetSector(), c.sector);
    }

    FPPoint<CPodFloat> p(CPodFloat(2), CPodFloat(0));
    p.Rotate(CPodFloat::FromRaw(12867)); // the routines' half turn: cos -1, sin 0
    EXPECT_EQ(p, FPPoint<CPodFloat>(CPodFloat(-2), CPodFloat(0)));
    FPPoint<CPodFloat> q(CPodFloat(1), CPodFloat(0));
    // Turning (1, 0) gives (cos, sin), so east goes to south. Adding the same raw 6433 to the
    // bearing of east gives north, so the two rotations run in opposite senses.
    q.Rotate(CPodFloat::FromRaw(6433)); // cos raw 6, sin raw 4095
    EXPECT_EQ(q, FPPoint<CPodFloat>(CPodFloat::FromRaw(6), CPodFloat::FromRaw(4095)));
}

TEST(FPPolarCoordTest, RotateAddsWithoutNormalising)
{
    Polar polar(FPPi, 50);
    // Two half turns leave a full turn in the bearing, not 0, so equality compares unwrapped
    // angles.
    polar.Rotate(FPPi);
    EXPECT_EQ(polar.bearing, FPTwoPi);
    EXPECT_EQ(polar.distance, 50);
}

TEST(FPPointTest, StoredFormIsXThenY)
{
    Point point(1, -2);
    EXPECT_EQ(StoreBytes(point), Int32Bytes({1, -2}));
    EXPECT_EQ(LoadBytes<Point>(Int32Bytes({1, -2})), point);
    FPPoint<CPodFloat> fixedPoint(CPodFloat(0.5), CPodFloat(-2));
    // Fixed-point coordinates are stored as their raw integers: 0.5 * 4096 = 2048 and -2 * 4096 =
    // -8192.
    EXPECT_EQ(StoreBytes(fixedPoint), Int32Bytes({2048, -8192}));
    EXPECT_EQ(LoadBytes<FPPoint<CPodFloat>>(Int32Bytes({2048, -8192})), fixedPoint);
}

TEST(FPPolarCoordTest, StoredFormIsBearingThenDistance)
{
    Polar polar(CPodFloat::FromRaw(6433), 1500);
    EXPECT_EQ(StoreBytes(polar), Int32Bytes({6433, 1500}));
    EXPECT_EQ(LoadBytes<Polar>(Int32Bytes({6433, 1500})), polar);
    FPPolarCoord<CPodFloat> fixedPolar(CPodFloat::FromRaw(-5), CPodFloat(3));
    EXPECT_EQ(StoreBytes(fixedPolar), Int32Bytes({-5, 12288}));
}

} // namespace
