// The factors that weigh a place: height against another point, height
// round an area, and how crowded the place is with the side's own forces.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/PositionSiteFactors.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"

#include <gtest/gtest.h>

namespace
{
class PositionSiteFactorsTest : public ScenSideTestWorld
{
protected:
    // Raises one cell; the scenario takes the map afresh.
    void Raise(std::int32_t column, std::int32_t row, std::int32_t height)
    {
        terrain.Table().SetCellHeight(column + row * kColumns, height);
        fixture.scenario->SetMap(nullptr);
        fixture.scenario->SetMap(terrain.map);
    }
};

TEST_F(PositionSiteFactorsTest, ThePlaceAboveTheOtherIsBetterProtectedAndLevelGroundIsNeutral)
{
    Raise(5, 5, 140);
    EXPECT_EQ(GetHeightAdvantageFactor(Centre(2, 2), Centre(5, 5)), CPodFloat(0.8));
    EXPECT_EQ(GetHeightAdvantageFactor(Centre(5, 5), Centre(2, 2)), CPodFloat(1.2));
    EXPECT_EQ(GetHeightAdvantageFactor(Centre(2, 2), Centre(3, 3)), CPodFloat(1));
}

TEST_F(PositionSiteFactorsTest, TheAreaHeightAdvantageOfLevelGroundIsOneMoreThanItsPointsOverThem)
{
    // The grid points within 100 m of a cell centre are its own and its
    // eight neighbours', all level: (1 + 9) / 9, not 1.0.
    EXPECT_EQ(GetAreaHeightAdvantage(Centre(5, 5), 100), CPodFloat(10) / CPodFloat(9));
    // One neighbour lower: the sum gains 0.2 over the same count.
    Raise(4, 5, 80);
    EXPECT_EQ(GetAreaHeightAdvantage(Centre(5, 5), 100),
              (CPodFloat(1) + CPodFloat(1) * 8 + CPodFloat(1.2)) / CPodFloat(9));
    // A point with no grid point near it has nothing to compare with.
    EXPECT_EQ(GetAreaHeightAdvantage(Point(-50000, -50000), 100), CPodFloat(1));
}

TEST_F(PositionSiteFactorsTest, CrowdingByOwnForcesRisesInSteps)
{
    ScenRealForce* unit = AddUnit(own, Centre(5, 5));
    struct Case
    {
        std::uint16_t presence;
        double factor;
    };
    const Case cases[] = {{0, 1.25},    {100, 1.25}, {101, 1.33}, {200, 1.33}, {201, 1.5},
                          {500, 1.5},   {501, 1.75}, {1000, 1.75}, {1001, 2.0}, {60000, 2.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presence);
        own->GetSideIntel().SetLayerValue(5, GridLoc(Centre(5, 5)), c.presence);
        EXPECT_EQ(GetOwnForceDensityFactor(Centre(5, 5), *unit), CPodFloat(c.factor));
    }
}
} // namespace
