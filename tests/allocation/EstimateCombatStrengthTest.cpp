// Strength against an enemy: force ratios from a group's values or from
// counts, the element and quality adjustments, the assumed enemy, the counts
// of lists of forces and the threat a unit faces at a point.

#include "forces/ForceTestWorld.h"
#include "scenario/ScenSideTestWorld.h"

#include "allocation/EstimateCombatStrength.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/GridLoc.h"
#include "intel/ScenSideIntel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts of plain infantry: fire at 100 m, men and as many elements.
ScenStrengthCounts StrengthInfantry(std::int32_t fire, std::int32_t men)
{
    return ScenStrengthCounts(fire, 0, 0, 0, 0, 0, 0, 0, men, men);
}

// A group with anti-personnel fire at 100 m, men, and quality 1.0.
ScenForceGroupValues StrengthGroup(std::int32_t fire, std::int32_t men)
{
    ScenForceGroupValues values;
    values.antiPersonnel[1][1] = fire;
    values.personnel = men;
    values.quality = CPodFloat(1);
    return values;
}

TEST(StrengthForceRatioTest, EqualCountsGiveOne)
{
    EXPECT_EQ(EstimateCountsRatio(StrengthInfantry(50, 100), StrengthInfantry(50, 100)), CPodFloat(1));
    // The group's own men add nothing; the enemy's add a tenth of their count.
    EXPECT_EQ(EstimateForceRatio(StrengthGroup(50, 100), StrengthInfantry(40, 100), CPodFloat(1), CPodFloat(1)),
              CPodFloat(1));
}

// Enemy armour the group cannot stop adds to the enemy's power against it.
TEST(StrengthForceRatioTest, UnstoppedEnemyArmourAddsItsWeightAtTheEnemyShare)
{
    ScenStrengthCounts armour = StrengthInfantry(40, 100);
    armour.counters[3] = 50;
    const ScenForceGroupValues own = StrengthGroup(100, 100);
    struct Case
    {
        double share;
        CPodFloat enemyPower; // 40 t + 10 t + 50 t
    };
    for (const Case& c : {Case{1.0, CPodFloat(100)}, Case{0.5, CPodFloat(50)}}) {
        const CPodFloat share(c.share);
        // Own power 100 + 10 (a tenth of the men's count does not enter the own side).
        EXPECT_EQ(EstimateForceRatio(own, armour, CPodFloat(1), share), CPodFloat(100) / c.enemyPower) << c.share;
    }
    // With far anti-armour of its own the group stops that armour.
    ScenForceGroupValues stopping = own;
    stopping.antiArmour[1][3] = 50;
    EXPECT_EQ(EstimateForceRatio(stopping, armour, CPodFloat(1), CPodFloat(1)), CPodFloat(2));
}

TEST(StrengthForceRatioTest, RatiosAtTheEdges)
{
    const ScenStrengthCounts nothing;
    EXPECT_EQ(EstimateCountsRatio(StrengthInfantry(10, 10), nothing), CPodFloat(20));
    EXPECT_EQ(EstimateCountsRatio(nothing, nothing), CPodFloat(1));
    EXPECT_EQ(EstimateCountsRatio(nothing, StrengthInfantry(10, 10)), CPodFloat(0.01));
    EXPECT_EQ(EstimateForceRatio(ScenForceGroupValues(), StrengthInfantry(10, 10), CPodFloat(1), CPodFloat(1)),
              CPodFloat(0.01));
    // A count past the fixed-point range is taken at its largest whole
    // value, never wrapped into a weak or negative enemy.
    const ScenStrengthCounts huge = StrengthInfantry(2000000000, 2000000000);
    EXPECT_LT(EstimateCountsRatio(StrengthInfantry(100, 100), huge), CPodFloat(0.01));
    EXPECT_GE(EstimateCountsRatio(StrengthInfantry(100, 100), huge), CPodFloat(0));
    EXPECT_GT(EstimateCountsRatio(huge, StrengthInfantry(100, 100)), CPodFloat(4000));
}

TEST(StrengthCombineFactorsTest, QualityAndElementsAdjustTheRatio)
{
    struct Case
    {
        const char* name;
        double ratio;
        double elements;
        double quality;
        CPodFloat result;
    };
    const Case cases[] = {
        {"quality 0 leaves the factor at 1.0", 1.0, 1.0, 0.0, CPodFloat(1)},
        // 0.4 as a fixed-point value (raw 1638) lies just under 0.4: one
        // raw step more reaches the top of the range.
        {"quality just over 0.4 gives 1.25", 1.0, 1.0, 1639.0 / 4096.0, CPodFloat(1.25)},
        {"quality 0.2 lies halfway", 1.0, 1.0, 0.2,
         CPodFloatLerp(CPodFloat(0.2) * CPodFloat(2.5), CPodFloat(0.75), CPodFloat(1.25), 0)},
        {"quality above 0.4 gives no more", 1.0, 1.0, 0.9, CPodFloat(1.25)},
        {"four times the elements double the ratio", 1.0, 4.0, 0.0, CPodFloat(2)},
        {"the element factor stops at 4", 1.0, 100.0, 0.0, CPodFloat(4)},
        {"and at a quarter", 1.0, 0.0, 0.0, CPodFloat(0.25)},
        {"never below 0.05", 0.1, 0.0, 0.0, CPodFloat(0.05)},
        {"a ratio of nothing", 0.0, 1.0, 0.0, CPodFloat(0.001)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CombineStrengthFactors(CPodFloat(c.ratio), CPodFloat(c.elements), CPodFloat(c.quality)), c.result)
            << c.name;
}

TEST(StrengthCountsTest, TwoEqualForcesScoreFourAsTheRuleHasIt)
{
    // The element weight is at least 20 whenever side a has elements, so
    // even forces score sqrt(20) held to 4.
    EXPECT_EQ(EstimateCountsStrength(StrengthInfantry(50, 100), StrengthInfantry(50, 100)), CPodFloat(4));
    EXPECT_EQ(EstimateCountsStrength(ScenStrengthCounts(), StrengthInfantry(50, 100)), CPodFloat(0.05));
    EXPECT_EQ(EstimateCountsStrength(ScenStrengthCounts(), ScenStrengthCounts()), CPodFloat(1));
}

// An enemy of vehicles or guns counted without men: the personnel ratio
// would divide by nothing; the element weight is 20 instead.
TEST(StrengthCountsTest, AnEnemyWithElementsButNoMenWeighsTwenty)
{
    const ScenStrengthCounts guns(30, 0, 0, 0, 0, 0, 0, 5, 0, 5);
    const ScenStrengthCounts own = StrengthInfantry(60, 100);
    const CPodFloat ratio = EstimateCountsRatio(own, guns);
    EXPECT_EQ(EstimateCountsStrength(own, guns), CombineStrengthFactors(ratio, CPodFloat(20), CPodFloat()));
}

TEST(StrengthCombatTest, NoEnemyElementsAtTheShareGivesTwenty)
{
    const ScenForceGroupValues own = StrengthGroup(50, 100);
    EXPECT_EQ(EstimateCombatStrength(own, ScenStrengthCounts(), CPodFloat(1), CPodFloat(1)), CPodFloat(20));
    // One element at a share of a half is nothing.
    EXPECT_EQ(EstimateCombatStrength(own, StrengthInfantry(500, 1), CPodFloat(1), CPodFloat(0.5)), CPodFloat(20));
    // An equal enemy: ratio 1, as many elements, no rated men.
    EXPECT_EQ(EstimateCombatStrength(own, StrengthInfantry(40, 100), CPodFloat(1), CPodFloat(1)), CPodFloat(1));
    EXPECT_EQ(EstimateCombatStrength(StrengthGroup(0, 0), StrengthInfantry(50, 100), CPodFloat(1), CPodFloat(1)),
              CPodFloat(0.05));
}

TEST(StrengthCombatTest, AnAbsentEnemyIsAssumedFromTheDefaultsOrThirtyPercentOfTheGroup)
{
    // 1000 men: 30 % of their elements is more than the default 80, so the
    // default enemy (20 fire, 80 men) is assumed.
    const ScenForceGroupValues large = StrengthGroup(100, 1000);
    EXPECT_EQ(AssessStrengthAgainstCounts(large, ScenStrengthCounts(), CPodFloat(1), CPodFloat(1)),
              EstimateCombatStrength(large, kDefaultStrengthCounts, CPodFloat(1), CPodFloat(1)));
    // 100 men: 30 % of the group itself (30 fire, 30 men, 30 elements).
    const ScenForceGroupValues small = StrengthGroup(100, 100);
    EXPECT_EQ(AssessStrengthAgainstCounts(small, ScenStrengthCounts(), CPodFloat(1), CPodFloat(1)),
              EstimateCombatStrength(small, StrengthInfantry(30, 30), CPodFloat(1), CPodFloat(1)));
    // A known enemy is taken as it is.
    EXPECT_EQ(AssessStrengthAgainstCounts(small, StrengthInfantry(50, 100), CPodFloat(1), CPodFloat(1)),
              EstimateCombatStrength(small, StrengthInfantry(50, 100), CPodFloat(1), CPodFloat(1)));
}

class StrengthForceListsTest : public ::testing::Test
{
protected:
    ScenRealForce* Unit(std::int32_t men)
    {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), men);
        unit->SetStatus(kScenForceOnMap);
        return unit;
    }
    ForceTestWorld world;
};

TEST_F(StrengthForceListsTest, ListsAreCountedForceByForce)
{
    const std::vector<ScenRealForce*> own{Unit(100), Unit(100)};
    const std::vector<ScenRealForce*> enemy{Unit(200), nullptr};
    ScenStrengthCounts ownCounts;
    ScenStrengthCounts enemyCounts;
    for (ScenRealForce* unit : own)
        AddForceStrengthCounts(ownCounts, *unit);
    AddForceStrengthCounts(enemyCounts, *enemy[0]);
    EXPECT_EQ(ownCounts.counters[8], 200);
    EXPECT_EQ(enemyCounts.counters[8], 200);
    EXPECT_EQ(EstimateForceListsStrength(own, enemy), EstimateCountsStrength(ownCounts, enemyCounts));
    EXPECT_EQ(EstimateForceListsStrength({}, {}), CPodFloat(1));
}

class StrengthLocalThreatDensityTest : public ScenSideTestWorld
{
protected:
    ScenRealForce* Unit(std::int32_t men)
    {
        ScenRealForce* unit = AddUnit(own, kPoint, men);
        unit->SetEstab(builder.GetInfantryBattalion());
        return unit;
    }
    const Point kPoint = Centre(4, 4);
    EstabSampleBuilder builder{estabDatabase};
};

// A unit smaller than 100 men is judged per 100 men: 50 men face the same
// density as 100; 200 men spread the same fire over more.
TEST_F(StrengthLocalThreatDensityTest, SmallUnitsAreJudgedPerHundredMen)
{
    builder.Build();
    ScenRealForce* fifty = Unit(50);
    EXPECT_EQ(EstimateLocalThreatDensity(kPoint, *fifty), CPodFloat(0));
    own->GetSideIntel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(kPoint), 60);
    const CPodFloat small = EstimateLocalThreatDensity(kPoint, *fifty);
    const CPodFloat hundred = EstimateLocalThreatDensity(kPoint, *Unit(100));
    const CPodFloat large = EstimateLocalThreatDensity(kPoint, *Unit(200));
    EXPECT_GT(small, CPodFloat(0));
    EXPECT_EQ(small, hundred);
    EXPECT_LT(large, hundred);
    // Heavy fire on a few men is held to 1.
    own->GetSideIntel().SetLayerValue(ScenSideIntel::kEnemyAntiPersonnelCoverLayer, GridLoc(kPoint), 60000);
    EXPECT_EQ(EstimateLocalThreatDensity(kPoint, *fifty), CPodFloat(1));
}
} // namespace
