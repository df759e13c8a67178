/*
 * Checks integer rectangles built from a top left and a bottom right corner: extent, overlap,
 * containment, growth and stored form. Overlap leaves out shared edges while containment includes
 * them, so two rectangles that merely touch do not intersect although a point on their common edge
 * lies in both.
 */
#include "foundation/FPRect.h"
#include "foundation/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Rect = FPRect<int32_t>;
using Point = FPPoint<int32_t>;

TEST(FPRectTest, CornersAndExtent)
{
    const Rect r(10, 20, 110, 70);
    EXPECT_EQ(r.GetLeft(), 10);
    EXPECT_EQ(r.GetTop(), 20);
    EXPECT_EQ(r.GetRight(), 110);
    EXPECT_EQ(r.GetBottom(), 70);
    EXPECT_EQ(r.GetWidth(), 100);
    EXPECT_EQ(r.GetHeight(), 50);
    // The centre is the mean of the corners: (10 + 110) / 2 = 60 and (20 + 70) / 2 = 45.
    EXPECT_EQ(r.GetCentre(), Point(60, 45));
    EXPECT_EQ(r, Rect(Point(10, 20), Point(110, 70)));
    EXPECT_NE(r, Rect(10, 20, 110, 71));
}

TEST(FPRectTest, IntersectsIsStrict)
{
    const Rect r(0, 0, 10, 10);
    struct Case { const char* name; Rect other; bool intersects; };
    const Case cases[] = {
        {"overlap", {5, 5, 15, 15}, true},
        {"inside", {2, 2, 3, 3}, true},
        {"touching right edge", {10, 0, 20, 10}, false},
        {"touching bottom edge", {0, 10, 10, 20}, false},
        {"apart", {20, 20, 30, 30}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.Intersects(c.other), c.intersects);
        // The answer must not depend on which rectangle is asked.
        EXPECT_EQ(c.other.Intersects(r), c.intersects);
    }
}

TEST(FPRectTest, ContainsEdgesAndInflate)
{
    Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.Contains(Point(10, 10)));
    EXPECT_TRUE(r.Contains(Point(0, 5)));
    EXPECT_FALSE(r.Contains(Point(11, 5)));
    r.Inflate(3);
    // Each edge moves out by 3, so width and height grow by 6.
    EXPECT_EQ(r, Rect(-3, -3, 13, 13));
}

TEST(FPRectTest, StoredFormIsBothCornersNested)
{
    Rect rect(10, 20, 30, 40);
    EXPECT_EQ(StoreBytes(rect), Int32Bytes({10, 20, 30, 40}));
    EXPECT_EQ(LoadBytes<Rect>(Int32Bytes({10, 20, 30, 40})), rect);
}

TEST(FPRectTest, TruncatedStoredFormFailsTheArchive)
{
    // Three bytes end the stream inside the first coordinate. The caller learns of it from the
    // archive's failed state after the read returns.
    std::istringstream in(Int32Bytes({1}).substr(0, 3));
    CPodStreamReadArchive archive(in);
    Rect rect;
    archive.SerializeStorable(rect);
    EXPECT_TRUE(archive.HasFailed());
}

} // namespace
