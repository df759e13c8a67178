/*
 * Checks that tile keys have a strict order by scale, zoom, column and row, compared as signed
 * numbers where negative values occur. A table of ordered pairs drives one test, and a second
 * covers equal keys.
 */
#include "map/MapTileKey.h"

#include <gtest/gtest.h>

namespace
{

// One pair of keys for the table; the name appears in the trace of a failure. In the rows on
// precedence the lower key has the larger value in the less important field, so comparing fields
// in the wrong order fails.
struct OrderCase
{
    const char* name;
    MapTileKey lower;
    MapTileKey higher;
};

// Each row: the first key sorts strictly before the second.
const OrderCase kOrderCases[] = {
    {"scale outranks zoom", {.zoom = 9, .scale = 1, .column = 0, .row = 0}, {.zoom = 1, .scale = 2, .column = 0, .row = 0}},
    {"zoom outranks column", {.zoom = 1, .scale = 1, .column = 9, .row = 0}, {.zoom = 2, .scale = 1, .column = 0, .row = 0}},
    {"column outranks row", {.zoom = 1, .scale = 1, .column = 1, .row = 9}, {.zoom = 1, .scale = 1, .column = 2, .row = 0}},
    {"row last", {.zoom = 1, .scale = 1, .column = 1, .row = 1}, {.zoom = 1, .scale = 1, .column = 1, .row = 2}},
    {"negative zoom first", {.zoom = -3, .scale = 1, .column = 0, .row = 0}, {.zoom = 2, .scale = 1, .column = 0, .row = 0}},
    {"negative column first", {.zoom = 0, .scale = 1, .column = -1, .row = 0}, {.zoom = 0, .scale = 1, .column = 0, .row = 0}},
    {"negative row first", {.zoom = 0, .scale = 1, .column = 0, .row = -1}, {.zoom = 0, .scale = 1, .column = 0, .row = 1}},
    {"zoom extremes", {.zoom = -32768, .scale = 1, .column = 0, .row = 0}, {.zoom = 32767, .scale = 1, .column = 0, .row = 0}},
    {"column extremes", {.zoom = 0, .scale = 1, .column = INT32_MIN, .row = 0}, {.zoom = 0, .scale = 1, .column = INT32_MAX, .row = 0}},
};

TEST(MapTileKeyTest, OrdersByScaleThenZoomColumnRowSigned)
{
    for (const OrderCase& test : kOrderCases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(test.lower < test.higher);
        // The reverse comparison must be false too, as sorted containers need a strict order.
        EXPECT_FALSE(test.higher < test.lower);
        EXPECT_FALSE(test.lower == test.higher);
    }
}

TEST(MapTileKeyTest, EqualKeysAreNeitherLess)
{
    const MapTileKey a{.zoom = -2, .scale = 2, .column = 7, .row = -7};
    const MapTileKey b = a;
    // Equal keys must not be less than each other, or a sorted container would treat them as
    // different.
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a == b);
}

} // namespace
