// A side's influence map: the largest value of a layer around a cell.

#include "intel/ScenSideIntel.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kLayer = ScenSideIntel::kEnemyAntiPersonnelCoverLayer;

TEST(ScenSideIntelTest, TheWindowReachesTheNearestWholeCellsBeforeTheCellAndStopsShortAfterIt)
{
    ASSERT_EQ(GetTerrainCellSize(), kDefaultTerrainCellSize);
    ScenSideIntel intel(10, 10);
    const GridLoc centre(5, 5);
    intel.SetLayerValue(kLayer, GridLoc(4, 4), 3);
    intel.SetLayerValue(kLayer, GridLoc(6, 5), 9);
    intel.SetLayerValue(kLayer, GridLoc(3, 5), 7);
    struct Case
    {
        std::int32_t radius;
        std::uint16_t largest;
    };
    // Radius 0 reads the cell; a radius that rounds to no cells reads an
    // empty window; up to 150 m one cell back, and the cell after the centre
    // stays outside until two cells are reached.
    const Case cases[] = {{0, 0}, {50, 0}, {51, 3}, {150, 3}, {151, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_EQ(intel.GetLayer20MaxNear(centre, c.radius), c.largest);
        EXPECT_EQ(intel.GetLayer21MaxNear(centre, c.radius), 0);
    }
    intel.SetLayerValue(kLayer, centre, 1);
    EXPECT_EQ(intel.GetLayer20MaxNear(centre, 0), 1);
}

TEST(ScenSideIntelTest, WindowsAreClippedToTheGrid)
{
    ScenSideIntel intel(4, 4);
    intel.SetLayerValue(kLayer, GridLoc(0, 0), 5);
    intel.SetLayerValue(kLayer, GridLoc(3, 3), 6);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(0, 0), 1000000), 6);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(-20, -20), 500), 0);
    EXPECT_EQ(intel.GetLayer20MaxNear(GridLoc(1, 1), INT32_MAX), 6);
    EXPECT_EQ(intel.GetLayerMaxNear(GridLoc(1, 1), ScenSideIntel::kLayerCount, 500), 0);
    EXPECT_EQ(ScenSideIntel().GetLayer20MaxNear(GridLoc(0, 0), 500), 0);
}
} // namespace
