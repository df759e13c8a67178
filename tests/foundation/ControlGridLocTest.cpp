#include "foundation/ControlGridLoc.h"
#include "foundation/StoredBytes.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

class ControlGridLocTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetControlGridCellSize(kDefaultControlGridCellSize);
        SetTerrainCellSize(kDefaultTerrainCellSize);
    }
};

TEST_F(ControlGridLocTest, TheCellOfAPointFollowsTheControlGridsOwnCellSize)
{
    EXPECT_EQ(GetControlGridCellSize(), 100);
    EXPECT_EQ(ControlGridLoc(FPPoint<int32_t>(250, 99)), ControlGridLoc(2, 0));
    EXPECT_EQ(ControlGridLoc(), ControlGridLoc(0, 0));
    // The terrain grid's cell size does not move the control grid's cells.
    SetTerrainCellSize(50);
    SetControlGridCellSize(250);
    EXPECT_EQ(ControlGridLoc(FPPoint<int32_t>(600, 260)), ControlGridLoc(2, 1));
    EXPECT_EQ(ControlGridLoc(2, 1).GetCentre(), FPPoint<int32_t>(625, 375));
    // A damaged map's size of 0 must not make every lookup divide by zero.
    SetControlGridCellSize(0);
    EXPECT_EQ(GetControlGridCellSize(), 1);
    EXPECT_EQ(ControlGridLoc(FPPoint<int32_t>(7, 9)), ControlGridLoc(7, 9));
}

TEST_F(ControlGridLocTest, StoredFormIsColumnThenRow)
{
    ControlGridLoc loc(12, 3);
    EXPECT_EQ(StoreBytes(loc), Int32Bytes({12, 3}));
    EXPECT_EQ(LoadBytes<ControlGridLoc>(Int32Bytes({12, 3})), loc);
}

} // namespace
