/*
 * Checks the conversion between map points and terrain cells. The cell size and the source of the
 * map's extent are global settings, so the fixture restores both after each test. A cell is found
 * by dividing by the cell size, and its centre is then limited to the map when an extent is known.
 */
#include "foundation/GridLoc.h"
#include "foundation/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

int32_t g_mapWidth = 0;
int32_t g_mapHeight = 0;

bool TestMapExtent(int32_t& width, int32_t& height)
{
    // The extent is read from the globals at each call, so a test can change the map without
    // installing the provider again.
    width = g_mapWidth;
    height = g_mapHeight;
    return true;
}

class GridLocTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetTerrainCellSize(kDefaultTerrainCellSize);
        SetMapExtentProvider(nullptr);
    }
};

TEST_F(GridLocTest, CellOfAPoint)
{
    EXPECT_EQ(GetTerrainCellSize(), 100);
    EXPECT_EQ(GridLoc(FPPoint<int32_t>(250, 99)), GridLoc(2, 0));
    EXPECT_EQ(GridLoc(FPPoint<int32_t>(-50, 0)), GridLoc(0, 0)); // truncates toward zero
    EXPECT_EQ(GridLoc(FPPoint<int32_t>(-150, 300)), GridLoc(-1, 3));
    EXPECT_EQ(GridLoc(), GridLoc(0, 0));
    SetTerrainCellSize(250);
    EXPECT_EQ(GridLoc(FPPoint<int32_t>(250, 499)), GridLoc(1, 1));
}

TEST_F(GridLocTest, CentreIsLimitedToTheMap)
{
    EXPECT_EQ(GridLoc(FPPoint<int32_t>(250, 99)).GetCentre(), FPPoint<int32_t>(250, 50));
    EXPECT_EQ(GridLoc(81, 0).GetCentre(), FPPoint<int32_t>(8150, 50)); // no map: no limit

    SetMapExtentProvider(TestMapExtent);
    g_mapWidth = 8120;
    g_mapHeight = 8120;
    // The centre would be 81 * 100 + 50 = 8150, beyond the last coordinate 8120 - 1 = 8119.
    EXPECT_EQ(GridLoc(81, 81).GetCentre(), FPPoint<int32_t>(8119, 8119));
    g_mapWidth = 8160;
    g_mapHeight = 8160;
    EXPECT_EQ(GridLoc(81, 0).GetCentre(), FPPoint<int32_t>(8150, 50));
    // Negative cells do not survive a round trip: the centre -150 divides back to cell -1, not -2.
    EXPECT_EQ(GridLoc(-2, -1).GetCentre(), FPPoint<int32_t>(-150, -50)); // no lower limit
}

TEST_F(GridLocTest, HalfDiagonal)
{
    // Half of 100 times the square root of 2 is 70.7, cut to 70.
    EXPECT_EQ(GridLoc::GetHalfDiagonal(), 70);
    SetTerrainCellSize(200);
    EXPECT_EQ(GridLoc().GetHalfDiagonal(), 141);
}

TEST_F(GridLocTest, CellSizeBelowOneIsTakenAsOne)
{
    SetTerrainCellSize(0); // a damaged map must not make every cell lookup divide by zero
    EXPECT_EQ(GetTerrainCellSize(), 1);
    EXPECT_EQ(GridLoc(FPPoint<int32_t>(7, 9)), GridLoc(7, 9));
}

TEST_F(GridLocTest, StoredFormIsColumnThenRow)
{
    GridLoc loc(7, -1);
    EXPECT_EQ(StoreBytes(loc), Int32Bytes({7, -1}));
    EXPECT_EQ(LoadBytes<GridLoc>(Int32Bytes({7, -1})), loc);
}

} // namespace
