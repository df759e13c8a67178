/*
 * Pins down how much fire gets through to a force, worked out in two stages. ComputeTerrainValue
 * first combines the map's own value with the hit effects of the cell's layers, and Compute then
 * multiplies that by a factor for the force's deployment. For direct fire the factor depends on
 * the terrain value as well, so cover counts twice: in the value and in the band it selects. Area
 * fire looks at deployment alone. Results are fixed point and floored, so the expected values
 * repeat the same multiplications instead of using decimal results.
 */
#include "map/TerrainFireEffect.h"

#include "estab/EstabFormationEffects.h"
#include "map/MapAreaLayer.h"
#include "map/MapLineLayer.h"
#include "map/TerrainCellDescriptor.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Stands for a force not strung along a road: a line layer in its cell changes nothing.
constexpr std::int32_t kFireEffectMob = kEstabFormationMob;
constexpr std::int32_t kFireEffectColumn = kEstabFormationRoadColumn;

TEST(TerrainFireEffectTest, DirectFireFactorBandsAreStrictAndChosenByValue)
{
    struct Case
    {
        const char* name;
        std::int32_t deployment;
        CPodFloat value;
        CPodFloat expected;
    };
    // The bands start above 0.81, 0.61, 0.41, 0.2 and 0.15, with a last one for 0.15 and below. A
    // value equal to a limit belongs to the band beneath it: 0.2 when entrenched gives 0.133, the
    // factor for values above 0.15. One raw step over 0.81 is enough to reach the top band.
    const Case cases[] = {
        {"open ground, undeployed", 0, CPodFloat(1.0), CPodFloat(1.0)},
        {"just above 0.81", 5, CPodFloat::FromRaw(CPodFloat(0.81).GetRaw() + 1), CPodFloat(0.125)},
        {"exactly 0.81 falls to the band above 0.61", 0, CPodFloat(0.81), CPodFloat(0.81)},
        {"exactly 0.81, taking cover", 1, CPodFloat(0.81), CPodFloat(0.58)},
        {"band above 0.61, deployed", 2, CPodFloat(0.7), CPodFloat(0.365)},
        {"exactly 0.41 falls to the band above 0.2", 3, CPodFloat(0.41), CPodFloat(0.25)},
        {"band above 0.41, entrenched", 4, CPodFloat(0.5), CPodFloat(0.25)},
        {"band above 0.15, fortified", 5, CPodFloat(0.16), CPodFloat(0.11)},
        {"band above 0.15, entrenched", 4, CPodFloat(0.2), CPodFloat(0.133)},
        {"exactly 0.15 is the best cover", 2, CPodFloat(0.15), CPodFloat(0.13)},
        {"no terrain value at all", 5, CPodFloat(), CPodFloat(0.1)},
        {"deployment outside the table counts as undeployed", 9, CPodFloat(0.5), CPodFloat(0.61)},
        {"negative deployment counts as undeployed", -1, CPodFloat(0.1), CPodFloat(0.15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DirectFireDeploymentFactor(c.deployment, c.value), c.expected);
    }
}

TEST(TerrainFireEffectTest, AreaFireFactorByDeployment)
{
    // Indexed by deployment, so it needs an entry for each value below kDeploymentCount; with a
    // larger count the loop would read past its end.
    const CPodFloat expected[] = {CPodFloat(1.0), CPodFloat(0.5), CPodFloat(0.33),
                                  CPodFloat(0.2), CPodFloat(0.15), CPodFloat(0.1)};
    for (std::int32_t deployment = 0; deployment < kDeploymentCount; ++deployment)
        EXPECT_EQ(AreaFireDeploymentFactor(deployment), expected[deployment]) << deployment;
    EXPECT_EQ(AreaFireDeploymentFactor(-1), CPodFloat(1));
    EXPECT_EQ(AreaFireDeploymentFactor(6), CPodFloat(1));
}

// Layers with the hit effects of the game's default woods, town and road.
class TerrainFireEffectCellTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture, so a test may change a layer without affecting the
    // next. The cells only point at these layers, which the fixture owns.
    void SetUp() override
    {
        woods.SetHitEffect(kDirectFire, CPodFloat(0.41));
        woods.SetHitEffect(kAreaFire, CPodFloat(1.15));
        town.SetHitEffect(kDirectFire, CPodFloat(0.41));
        town.SetHitEffect(kAreaFire, CPodFloat(0.61));
        road.SetHitEffect(kDirectFire, CPodFloat(1.0));
        road.SetHitEffect(kAreaFire, CPodFloat(1.0));
    }

    MapAreaLayer woods;
    MapAreaLayer town;
    MapLineLayer road;
};

TEST_F(TerrainFireEffectCellTest, OpenGroundKeepsTheMapsValue)
{
    const TerrainCellDescriptor open;
    EXPECT_EQ(TerrainFireEffect::Compute(CPodFloat(1), open, kDirectFire, kDeploymentUndeployed, kFireEffectMob), CPodFloat(1));
    // v x DirectFireDeploymentFactor(0, v) for a map whose open ground covers a little.
    const CPodFloat v(0.7);
    // 0.7 lies above 0.61 but not above 0.81, so the undeployed factor is 0.81 and not 1.
    EXPECT_EQ(TerrainFireEffect::Compute(v, open, kDirectFire, kDeploymentUndeployed, kFireEffectMob), v * CPodFloat(0.81));
}

TEST_F(TerrainFireEffectCellTest, WoodsDugInIsTheWoodsValueTimesTheDugInFactor)
{
    TerrainCellDescriptor cell;
    cell.vegetationLayer = &woods;
    // 1.0 x 0.41 stays 0.41, which is not above 0.41: the band above 0.2, column 3.
    const CPodFloat effect = TerrainFireEffect::Compute(CPodFloat(1), cell, kDirectFire, kDeploymentDugIn, kFireEffectMob);
    EXPECT_EQ(effect, CPodFloat(0.41) * CPodFloat(0.25));
    // In raw units, where 4096 is 1.0: 1679 x 1024 / 4096 = 419.75, which is cut to 419.
    EXPECT_EQ(effect.GetRaw(), 419); // 0.1025, floored in the product
}

TEST_F(TerrainFireEffectCellTest, AreaLayerReplacesTheMapsValueAndVegetationMultiplies)
{
    TerrainCellDescriptor cell;
    cell.areaLayer = &town;
    // The town's 0.41 takes the place of the map's 0.5; multiplying them would give about 0.2.
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(CPodFloat(0.5), cell, kDirectFire, 0, kFireEffectMob), CPodFloat(0.41));
    cell.vegetationLayer = &woods;
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(CPodFloat(0.5), cell, kDirectFire, 0, kFireEffectMob),
              CPodFloat(0.41) * CPodFloat(0.41));
    // Lines do not protect a force that is not strung along them.
    cell.lineLayer = &road;
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(CPodFloat(0.5), cell, kDirectFire, 0, kFireEffectMob),
              CPodFloat(0.41) * CPodFloat(0.41));
}

TEST_F(TerrainFireEffectCellTest, AreaFireOnAFortifiedForceIsATenth)
{
    TerrainCellDescriptor cell;
    cell.areaLayer = &town;
    EXPECT_EQ(TerrainFireEffect::Compute(CPodFloat(1), cell, kAreaFire, kDeploymentFortified, kFireEffectMob),
              CPodFloat(0.61) * CPodFloat(0.1));
    // Area fire above 1.0 (woods spread shell bursts) is not capped.
    TerrainCellDescriptor inWoods;
    inWoods.vegetationLayer = &woods;
    EXPECT_EQ(TerrainFireEffect::Compute(CPodFloat(1), inWoods, kAreaFire, kDeploymentUndeployed, kFireEffectMob),
              CPodFloat(1.15));
}

TEST_F(TerrainFireEffectCellTest, RoadColumnTakesTheRoadsExposureUntilItDeploys)
{
    TerrainCellDescriptor cell;
    cell.vegetationLayer = &woods;
    cell.lineLayer = &road;
    const CPodFloat v(1.0);
    struct Case
    {
        const char* name;
        std::int32_t deployment;
        CPodFloat expected;
    };
    // How much more exposed the road is than the woods beside it. A column that has begun to
    // deploy keeps a share of this on top of the woods' value: three quarters when taking cover,
    // half when deployed or fortified. In raw units the gap is 4096 - 1679 = 2417, three quarters
    // of it 1812, and 1679 + 1812 = 3491.
    const CPodFloat gap = CPodFloat(1.0) - CPodFloat(0.41);
    const Case cases[] = {
        {"undeployed: the road alone", kDeploymentUndeployed, v * CPodFloat(1.0)},
        {"taking cover: three quarters of the road's extra exposure", kDeploymentTakingCover,
         v * (CPodFloat(0.41) + gap * CPodFloat(0.75))},
        {"deployed: half of it", kDeploymentDeployed, v * (CPodFloat(0.41) + gap * CPodFloat(0.5))},
        {"fortified: half of it", kDeploymentFortified, v * (CPodFloat(0.41) + gap * CPodFloat(0.5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(v, cell, kDirectFire, c.deployment, kFireEffectColumn), c.expected);
    }
    // 0.41 + 0.59 x 0.75 = 0.8525, floored along the way.
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(v, cell, kDirectFire, kDeploymentTakingCover, kFireEffectColumn).GetRaw(),
              3491);
    // 3491 is about 0.852 and so in the top band, where taking cover has the factor 0.67.
    EXPECT_EQ(TerrainFireEffect::Compute(v, cell, kDirectFire, kDeploymentTakingCover, kFireEffectColumn),
              CPodFloat::FromRaw(3491) * CPodFloat(0.67));
}

TEST_F(TerrainFireEffectCellTest, RoadColumnWithoutARoadOrOnACoveredRoad)
{
    TerrainCellDescriptor cell;
    // An undeployed column ignores the town beside the road, so its 0.41 does not show in the next
    // result.
    cell.areaLayer = &town;
    // No line layer: the road's exposure is 1.0.
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(CPodFloat(0.9), cell, kDirectFire, 0, kFireEffectColumn), CPodFloat(0.9));
    // A road that covers better than the ground beside it: the ground's cover.
    MapLineLayer sunkenRoad;
    sunkenRoad.SetHitEffect(kDirectFire, CPodFloat(0.2));
    cell.lineLayer = &sunkenRoad;
    // The road's 0.2 is below the town's 0.41, so no share of the gap is applied; half of that
    // negative gap would lower the value to about 0.305. Unlike for a force off the road, the
    // map's 0.9 still multiplies the town's value.
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(CPodFloat(0.9), cell, kDirectFire, kDeploymentDeployed, kFireEffectColumn),
              CPodFloat(0.9) * CPodFloat(0.41));
    // Undeployed on it: the road's value times the map's.
    EXPECT_EQ(TerrainFireEffect::ComputeTerrainValue(CPodFloat(0.9), cell, kDirectFire, 0, kFireEffectColumn),
              CPodFloat(0.9) * CPodFloat(0.2));
}
} // namespace
