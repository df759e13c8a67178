/*
 * Checks two lookups, range to band and personnel to size class, mostly at the limits where an
 * off-by-one would show.
 */
#include "estab/EstabRangeBand.h"
#include "estab/EstabSizeClass.h"

#include <gtest/gtest.h>

namespace {

TEST(EstabRangeBandTest, BandsByRange)
{
    struct Case { std::int32_t range; std::int32_t band; };
    // Each lower limit belongs to its band: 599 is in 3 and 600 in 4. The lowest int is written as
    // a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {300, 3}, {599, 3}, {600, 4}, {1099, 4},
        {1100, 5}, {1599, 5}, {1600, 6}, {2099, 6}, {2100, 7}, {3000, 7}, {3099, 7},
        // Outside the table: guarded, never read past it.
        {3100, 7}, {2147483647, 7}, {-1, 0}, {-2147483647 - 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        EXPECT_EQ(EstabRangeBand(c.range), c.band);
    }
}

TEST(EstabSizeClassTest, ClassesByPersonnel)
{
    struct Case { std::int32_t personnel; std::int32_t sizeClass; };
    // Lower limits are inclusive, so 20000 is class 2 and 19999 class 3.
    const Case cases[] = {
        {80000, 0}, {79999, 1}, {40000, 1}, {20000, 2}, {19999, 3}, {6000, 3}, {1000, 4},
        {999, 5}, {250, 5}, {249, 6}, {60, 6}, {59, 7}, {15, 7}, {14, 8}, {0, 8}, {-5, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.personnel);
        EXPECT_EQ(GetSizeClassForPersonnel(c.personnel), c.sizeClass);
    }
}

} // namespace
