/*
 * Checks that an entry with a negative row becomes three 32-bit integers and reads back equal.
 */
#include "map/GridIntPcnt.h"

#include "foundation/StoredBytes.h"

#include <gtest/gtest.h>

TEST(GridIntPcntTest, StoredAsColumnRowAndPercentage)
{
    GridIntPcnt entry(81, -2, 67);
    const std::string bytes = StoreBytes(entry);
    EXPECT_EQ(bytes, Int32Bytes({81, -2, 67}));
    EXPECT_EQ(LoadBytes<GridIntPcnt>(bytes), entry);
}
