/*
 * Checks how the figures of single forces become the sums, means, ratios and fire tables of a
 * force group, with expected numbers small enough to work out by hand. The first and larger part
 * starts from one plain infantry unit, changes the fields a test is about and runs one or more
 * such units through AddForce and then DeriveValues, so it needs no scenario. Order matters there:
 * the derived values are worked out from sums that must already be complete. The last tests build
 * a ForceGroupTestWorld and ask a real ScenForceGroup for its values, which adds the walk over the
 * tree and the reuse of values within a game minute.
 */
#include "ForceGroupTestWorld.h"

#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroupValues.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace
{
// A line infantry unit of 100 men on foot, steady, with an establishment.
ScenForceFigures LineForce()
{
    // Fields not set here keep their defaults. The tests rely on that: fire tables, ratings and
    // stocks start at 0 and the depth is that of the head, so a nonzero total comes from a field
    // the test set itself.
    ScenForceFigures force;
    force.status = kScenForceOnMap;
    force.hasEstab = true;
    force.role = kEstabRoleLine;
    force.arm = kEstabArmInfantry;
    force.targetClass = kEstabTargetSoft;
    // Moving on foot also sends the unit's firepower into the foot tables, which several tests
    // compare with the main ones.
    force.moveType = kEstabMoveFoot;
    // Strength equals establishment, so the strength ratio is 1 until a test changes one of the
    // two; 50 men of 100 give 0.5.
    force.personnel = 100;
    force.estabPersonnel = 100;
    force.canDoMove = true;
    force.speed = {CPodFloat(4), CPodFloat(3)};
    force.equipmentState = CPodFloat(1);
    return force;
}

// Works out the values of a group from hand-made figures, without a ScenForceGroup. Each force
// carries its own depth, so the list stands for a whole tree although it is flat.
ScenForceGroupValues Fill(std::initializer_list<ScenForceFigures> forces)
{
    ScenForceGroupValues values;
    for (const ScenForceFigures& force : forces)
        values.AddForce(force);
    // Ratios, means and flags such as canMove depend on all forces together, so this has to follow
    // the last AddForce.
    values.DeriveValues();
    return values;
}

// A destroyed force is left out altogether, so its 100 men and its firepower of 50 must not show
// up. What remains are the answers of an empty group: composition class 2, movement type 1, the
// kNoSpeed marker as slowest speed, and allArtillery still true because no force has contradicted
// it.
TEST(ScenForceGroupValuesTest, AGroupOfOnlyDestroyedForcesCountsNothing)
{
    ScenForceFigures destroyed = LineForce();
    destroyed.status = kScenForceDestroyed;
    destroyed.antiPersonnel[1][0] = 50;
    const ScenForceGroupValues values = Fill({destroyed});
    EXPECT_EQ(values.forceCount, 0);
    EXPECT_EQ(values.personnel, 0);
    EXPECT_EQ(values.antiPersonnel[1][0], 0);
    EXPECT_EQ(values.GetCompositionClass(), 2);
    EXPECT_EQ(values.GetMovementType(), 1);
    EXPECT_EQ(values.minSpeed[0], CPodFloat(ScenForceGroupValues::kNoSpeed));
    EXPECT_TRUE(values.allArtillery);
    // The quotients of an empty group are 0, not a division by zero.
    EXPECT_EQ(values.GetMotorisedFraction(), CPodFloat(0));
    EXPECT_FALSE(values.IsMotorised(true));
    EXPECT_EQ(values.meanEquipmentState, CPodFloat(0));
    EXPECT_EQ(values.supplyLevel, CPodFloat(0));
    EXPECT_EQ(values.strengthRatio, CPodFloat(0));
}

// Halving happens when the force is added, so the stored 40 is already 20 and the distance query
// only picks a band. The last band holds 30 / 2 = 15 and includes 3000 m itself; one metre further
// the answer is 0. A first index of 2 also answers 0.
TEST(ScenForceGroupValuesTest, ARoutingForceCountsHalfItsFirepower)
{
    ScenForceFigures routing = LineForce();
    routing.routStatus = kScenRoutRouting;
    routing.antiPersonnel[1][0] = 40;
    routing.antiPersonnel[1][7] = 30;
    const ScenForceGroupValues values = Fill({routing});
    EXPECT_EQ(values.antiPersonnel[1][0], 20);
    EXPECT_EQ(values.GetAntiPersonnelValue(1, 50), 20);
    EXPECT_EQ(values.GetAntiPersonnelValue(1, 3000), 15);
    EXPECT_EQ(values.GetAntiPersonnelValue(1, 3001), 0);
    EXPECT_EQ(values.GetAntiPersonnelValue(2, 50), 0);
}

// Both groups hold the same plain unit plus one that differs only in rout status, so every
// difference comes from that status. Recovering from a retreat costs no firepower, while
// recovering from a rout halves it. The inputs are odd to pin the rounding: 41 gives 20, 1001
// gives 500 and 7 gives 3.
TEST(ScenForceGroupValuesTest, ARoutRecoveringForceDiffersByHalfItsShareOfTheHalvedFields)
{
    ScenForceFigures steady = LineForce();
    steady.routStatus = kScenRoutRetreatRecovery;
    steady.antiArmour[0][2] = 41;
    steady.indirectRange = 1001;
    steady.combatPower = CPodFloat(3);
    steady.armour = 9;
    steady.infantryRating = 21;
    steady.thirdRating = 11;
    steady.engineerRating = 7;
    steady.rates[0] = CPodFloat(2);
    ScenForceFigures recovering = steady;
    recovering.routStatus = kScenRoutRoutRecovery;
    const ScenForceGroupValues a = Fill({LineForce(), steady});
    const ScenForceGroupValues b = Fill({LineForce(), recovering});
    EXPECT_EQ(a.antiArmour[0][2], 41);
    EXPECT_EQ(b.antiArmour[0][2], 20);
    EXPECT_EQ(b.indirectRange, 500);
    EXPECT_EQ(b.footIndirectRange, 500);
    EXPECT_EQ(b.combatPower, CPodFloat(1.5));
    EXPECT_EQ(b.armour, 4);
    EXPECT_EQ(b.infantryRating, 10);
    EXPECT_EQ(b.thirdRating, 5);
    EXPECT_EQ(b.engineerRating, 3);
    // The rates are the one figure multiplied instead.
    EXPECT_EQ(b.rateAMax, CPodFloat(4));
    EXPECT_EQ(a.personnel, b.personnel);
    EXPECT_EQ(a.forceCount, b.forceCount);
    EXPECT_EQ(a.lineNotRoutedCount, b.lineNotRoutedCount + 1);
}

// A routing line unit counts in the line count only, its firepower halved
// toward zero (7 adds 3, -7 adds -3) and its combat values doubled.
TEST(ScenForceGroupValuesTest, RoutingHalvesOddFirepowerTowardZeroAndDoublesTheCombatValues)
{
    // Expected results for one line unit in each rout state. The factor applies to the rates,
    // while firepower and negative are the table entries after any halving of 7 and -7.
    struct Case
    {
        std::int32_t routStatus;
        std::int32_t firepower;
        std::int32_t negative;
        std::int32_t factor;
        std::int32_t steady;
        std::int32_t notRouted;
    };
    // The two line counts draw different borders: a retreating unit is no longer steady but still
    // counts as not routed, whereas a routing or rout-recovering unit counts in neither.
    const Case cases[] = {
        {kScenRoutNormal, 7, -7, 1, 1, 1},   {kScenRoutRetreating, 7, -7, 1, 0, 1},
        {kScenRoutRouting, 3, -3, 2, 0, 0},  {kScenRoutRoutRecovery, 3, -3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routStatus);
        ScenForceFigures unit = LineForce();
        unit.routStatus = c.routStatus;
        unit.antiPersonnel[1][2] = 7;
        unit.antiArmour[0][5] = -7;
        unit.rates = {CPodFloat(0.25), CPodFloat(1), CPodFloat(3)};
        const ScenForceGroupValues values = Fill({unit});
        EXPECT_EQ(values.lineCount, 1);
        EXPECT_EQ(values.lineSteadyCount, c.steady);
        EXPECT_EQ(values.lineNotRoutedCount, c.notRouted);
        EXPECT_EQ(values.antiPersonnel[1][2], c.firepower);
        EXPECT_EQ(values.footAntiPersonnel[1][2], c.firepower);
        EXPECT_EQ(values.antiArmour[0][5], c.negative);
        EXPECT_EQ(values.rateAMax, CPodFloat(0.25) * c.factor);
        EXPECT_EQ(values.rateBMax, CPodFloat(1) * c.factor);
        EXPECT_EQ(values.rateCMax, CPodFloat(3) * c.factor);
    }
}

// A bombarding unit whose range is 0 never makes the smallest range 0.
TEST(ScenForceGroupValuesTest, TheSmallestBombardmentRangesLeaveOutRangesOfZero)
{
    // This unit may bombard but has no range, so it takes part in the minimum with a 0 that has to
    // be skipped. Without the skip, the smallest maximum range would be 0 instead of the gun's
    // 4000.
    ScenForceFigures unranged = LineForce();
    unranged.canBombard = true;
    ScenForceFigures gun = unranged;
    gun.fireRangeHigh = 4000;
    gun.fireRangeLow = 500;
    gun.fireRangeExtra = 6;
    const ScenForceGroupValues values = Fill({unranged, gun});
    EXPECT_EQ(values.bombardMaxRangeMin, 4000);
    EXPECT_EQ(values.bombardMaxRangeMax, 4000);
    EXPECT_EQ(values.bombardMinRangeMin, 500);
    EXPECT_EQ(values.bombardMinRangeMax, 500);
    EXPECT_EQ(values.bombardMaxRangeSum, 4000);
    EXPECT_EQ(values.bombardExtraMax, 6);
    // With the gun alone not bombarding, no range is known.
    gun.canBombard = false;
    EXPECT_EQ(Fill({unranged, gun}).bombardMaxRangeMin, 0);
}

TEST(ScenForceGroupValuesTest, RangesAreReadFromTheFirstBandBelowAThreshold)
{
    // The figures fall from 80 at index 2 to 20 at index 3, so any threshold between them stops at
    // index 3, which stands for 250 m. A threshold of 85 already stops at index 2, giving 100 m,
    // and the first 0 at index 5 gives 1000 m.
    ScenForceFigures force = LineForce();
    force.antiPersonnel[1] = {100, 90, 80, 20, 10, 0, 0, 0};
    // A flat row has no band below half of 5, and a tenth of 5 comes down to a threshold of 0,
    // which no entry undercuts either. Both queries therefore fall back to the full 3000 m.
    force.antiArmour[1] = {5, 5, 5, 5, 5, 5, 5, 5};
    const ScenForceGroupValues values = Fill({force});
    struct Case
    {
        const char* name;
        std::int32_t got;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"range of a half", values.GetAntiPersonnelRange(CPodFloat(0.5)), 250},
        {"a fraction of 1 or more is 0.33", values.GetAntiPersonnelRange(CPodFloat(2)), 250},
        {"maximum range ends before the first empty band", values.GetAntiPersonnelMaxRange(1), 1000},
        {"maximum range of an empty row", values.GetAntiPersonnelMaxRange(0), 0},
        {"fall-off with the default 0.67 of band 1", values.GetAntiPersonnelFalloffRange(CPodFloat(0)), 250},
        {"range below a threshold", values.GetAntiPersonnelRangeBelow(85), 100},
        {"range below a third of band 4", values.GetAntiPersonnelRangeBelow(0), 1000},
        {"no empty band reaches 3000 m", values.GetAntiArmourMaxRange(1), 3000},
        {"no band below the threshold gives the maximum", values.GetAntiArmourRange(CPodFloat(0.5)), 3000},
        {"a zero fall-off threshold gives the maximum", values.GetAntiArmourFalloffRange(CPodFloat(0.1)), 3000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}

// Two forces of 30000 add up to 60000, which the 32-bit sum holds but a 16-bit answer cannot. Cut
// to 16 bits it would turn into -5536, a strong group with negative firepower, so the band queries
// stop at 32767 and, on the negative side, at -32768.
TEST(ScenForceGroupValuesTest, BandAnswersSaturateAtSixteenBitsInsteadOfWrapping)
{
    ScenForceFigures strong = LineForce();
    strong.antiPersonnel[1][0] = 30000;
    strong.antiArmour[1][0] = -30000;
    const ScenForceGroupValues values = Fill({strong, strong});
    EXPECT_EQ(values.antiPersonnel[1][0], 60000);
    EXPECT_EQ(values.GetAntiPersonnelValue(1, 0), std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(values.GetFootAntiPersonnelValue(1, 0), std::numeric_limits<std::int16_t>::max());
    EXPECT_EQ(values.GetAntiArmourValue(1, 0), std::numeric_limits<std::int16_t>::min());
    // Range queries use the full 32-bit sums.
    EXPECT_EQ(values.GetAntiPersonnelRange(CPodFloat(0.5)), 0);
}

// The fire tables' sums stop at the int32 limits at each force, whatever the
// sign, and are exact up to the limits themselves.
TEST(ScenForceGroupValuesTest, FireTableSumsStopAtTheThirtyTwoBitLimitsForceByForce)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Two of these make 2^31, one more than kMax, while their negatives make exactly kMin. Taking
    // 1 off or adding 1 therefore tests both sides of each limit.
    constexpr std::int32_t kHalf = 1 << 30;
    struct Case
    {
        // An initializer_list only refers to its elements. Brace-initialising the cases array as
        // an aggregate keeps those elements alive as long as the array; giving Case a constructor
        // that takes the list would lose that.
        std::initializer_list<std::int32_t> entries;
        bool lastRouting;
        std::int32_t expected;
    };
    // Stopping at each force makes the order of the entries count. From kMax - 1, adding 10 stops
    // at kMax and adding -5 then gives kMax - 5, whereas one limit applied to the exact total,
    // kMax + 4, would give kMax. In the routing cases 7 adds only 3, so kMax - 4 ends at kMax - 1
    // without touching the limit.
    const Case cases[] = {
        {{kMax - 10, 20}, false, kMax},
        {{kMin + 10, -20}, false, kMin},
        {{kHalf, kHalf}, false, kMax},
        {{kHalf - 1, kHalf}, false, kMax},
        {{-kHalf, -kHalf}, false, kMin},
        {{-kHalf, -kHalf - 1}, false, kMin},
        {{kMax, -1}, false, kMax - 1},
        {{kMin, kMax}, false, -1},
        // Stopped at the limit, then taken down again by the next force.
        {{kMax - 1, 10, -5}, false, kMax - 5},
        {{kMin + 1, -10, 5}, false, kMin + 5},
        // A routing force's entry is halved toward zero before it is added.
        {{kMax - 2, 7}, true, kMax},
        {{kMax - 4, 7}, true, kMax - 1},
        {{10, -7}, true, 7},
        {{kMin + 2, -7}, true, kMin},
    };
    for (const Case& c : cases) {
        ScenForceGroupValues values;
        std::size_t index = 0;
        for (const std::int32_t entry : c.entries) {
            ScenForceFigures force = LineForce();
            ++index;
            // The index has already been raised for this entry, so it equals the size exactly at
            // the last one. Earlier forces stay steady and add their entries in full.
            if (c.lastRouting && index == c.entries.size())
                force.routStatus = kScenRoutRouting;
            // The same entry goes into one cell of each fire table. As the unit moves on foot, the
            // foot tables must reach the same limits as the main ones.
            force.antiPersonnel[0][3] = entry;
            force.antiArmour[1][7] = entry;
            values.AddForce(force);
        }
        values.DeriveValues();
        SCOPED_TRACE(testing::Message() << "expected " << c.expected);
        EXPECT_EQ(values.antiPersonnel[0][3], c.expected);
        EXPECT_EQ(values.antiArmour[1][7], c.expected);
        EXPECT_EQ(values.footAntiPersonnel[0][3], c.expected);
        EXPECT_EQ(values.footAntiArmour[1][7], c.expected);
        // The entries beside them stay 0.
        EXPECT_EQ(values.antiPersonnel[0][2], 0);
        EXPECT_EQ(values.antiArmour[1][6], 0);
    }
}

// Men and armoured vehicles are counted together: 30000 + 5000 = 35000 is above 32767 and stops
// there, while 300 + 5000 = 5300 is returned exactly.
TEST(ScenForceGroupValuesTest, TheElementCountSaturatesAtSixteenBits)
{
    ScenForceFigures big = LineForce();
    big.personnel = 30000;
    big.afv = 5000;
    EXPECT_EQ(Fill({big}).GetElementCount(), std::numeric_limits<std::int16_t>::max());
    big.personnel = 300;
    EXPECT_EQ(Fill({big}).GetElementCount(), 5300);
}

// One wheeled unit beside one on foot is enough to change the group's movement type to 5, and a
// motorised share of 1 in 2 passes IsMotorised with either argument.
TEST(ScenForceGroupValuesTest, MovementFollowsTheMotorisedForces)
{
    ScenForceFigures wheeled = LineForce();
    wheeled.moveType = kEstabMoveWheeled;
    const ScenForceGroupValues values = Fill({wheeled, LineForce()});
    EXPECT_EQ(values.GetMovementType(), 5);
    EXPECT_EQ(values.footCount, 1);
    EXPECT_EQ(values.motorisedCount, 1);
    EXPECT_EQ(values.GetMotorisedFraction(), CPodFloat(0.5));
    EXPECT_TRUE(values.IsMotorised(true));
    EXPECT_TRUE(values.IsMotorised(false));
    // A unit without an establishment moves on foot.
    ScenForceFigures unlisted;
    unlisted.moveType = kEstabMoveWheeled;
    EXPECT_EQ(Fill({unlisted}).GetMovementType(), 1);
}

TEST(ScenForceGroupValuesTest, CompositionClassOneHasAnArmouredVehiclePerSixtyMen)
{
    struct Case
    {
        std::int32_t personnel;
        std::int32_t afv;
        std::int32_t expected;
    };
    // 600 men with 10 vehicles is exactly 60 each and still class 1; with 9 it is about 67 and
    // class 2. Vehicles without any men give class 2, although the ratio alone would favour class
    // 1.
    for (const Case& c : {Case{600, 10, 1}, Case{600, 9, 2}, Case{0, 5, 2}, Case{59, 1, 1}}) {
        ScenForceFigures force = LineForce();
        force.personnel = c.personnel;
        force.afv = c.afv;
        EXPECT_EQ(Fill({force}).GetCompositionClass(), c.expected) << c.personnel << " men, " << c.afv;
    }
}

// Men, equipment state, vehicles and stocks all stand at half of their full figures, yet the
// levels are 1. Supplies are thus measured against what is left of the force, not against its full
// establishment.
TEST(ScenForceGroupValuesTest, SupplyLevelsCompareHoldingsWithTheEstablishment)
{
    ScenForceFigures force = LineForce();
    force.personnel = 50;
    force.equipmentState = CPodFloat(0.5);
    force.ammo = 50;
    force.estabAmmo = 100;
    force.fuel = 30;
    force.estabFuel = 60;
    force.fuelVehicles = 2;
    force.estabFuelVehicles = 4;
    force.basics = 40;
    force.estabBasics = 80;
    force.stockB = 10;
    const ScenForceGroupValues values = Fill({force});
    EXPECT_EQ(values.strengthRatio, CPodFloat(0.5));
    EXPECT_EQ(values.ammoLevel, CPodFloat(1));
    EXPECT_EQ(values.fuelLevel, CPodFloat(1));
    EXPECT_EQ(values.basicsLevel, CPodFloat(1));
    EXPECT_EQ(values.supplyLevel, CPodFloat(1));
    // Held second stock without any in the establishment is full.
    EXPECT_EQ(values.stockBLevel, CPodFloat(1));
    EXPECT_EQ(values.GetAdjustedFuelLevel(), CPodFloat(2));
    EXPECT_FALSE(values.IsFuelAtOrBelow(CPodFloat(1.5)));
}

// With no establishment to compare against, held ammunition, fuel and basics give a level of 0.
// That is the opposite of the second stock in the test above, which counts as full in the same
// situation.
TEST(ScenForceGroupValuesTest, ZeroEstablishmentTotalsGiveZeroLevels)
{
    ScenForceFigures force = LineForce();
    force.estabPersonnel = 0;
    force.ammo = 50;
    force.fuel = 30;
    force.fuelVehicles = 3;
    force.basics = 20;
    const ScenForceGroupValues values = Fill({force});
    EXPECT_EQ(values.strengthRatio, CPodFloat(0));
    EXPECT_EQ(values.ammoLevel, CPodFloat(0));
    EXPECT_EQ(values.fuelLevel, CPodFloat(0));
    EXPECT_EQ(values.basicsLevel, CPodFloat(0));
    EXPECT_EQ(values.supplyLevel, CPodFloat(0));
    EXPECT_EQ(values.equipmentRatio, CPodFloat(0));
    EXPECT_EQ(values.GetAdjustedFuelLevel(), CPodFloat(0));
    EXPECT_TRUE(values.IsFuelAtOrBelow(CPodFloat(0.1)));
}

// A divisor of 0 gives 0 rather than a fault, which is what lets empty groups be derived. Reducing
// both large figures alike keeps their quotient at 0.5, and a quotient too large to represent ends
// at kSafeRatioLimit.
TEST(ScenForceGroupValuesTest, SafeRatioHalvesLargeFiguresAndAnswersZeroForAZeroDivisor)
{
    EXPECT_EQ(ScenForceGroupValues::SafeRatio(5, 0), CPodFloat(0));
    EXPECT_EQ(ScenForceGroupValues::SafeRatio(3, 4), CPodFloat(0.75));
    EXPECT_EQ(ScenForceGroupValues::SafeRatio(0x100000, 0x200000), CPodFloat(0.5));
    EXPECT_EQ(ScenForceGroupValues::SafeRatio(0x7FFFFFFF, 1), CPodFloat(ScenForceGroupValues::kSafeRatioLimit));
}

// Cohesion is weighted by men: (100 * 0.5 + 300 * 1) / 400 = 0.875. Staff quality counts each
// force once: (1 + 0.5) / 2 = 0.75.
TEST(ScenForceGroupValuesTest, MeansAreWeightedAsTheirFiguresAsk)
{
    ScenForceFigures small = LineForce();
    small.cohesion = CPodFloat(0.5);
    small.morale = CPodFloat(0.5);
    small.deployment = 1;
    small.staffQuality = CPodFloat(1);
    ScenForceFigures large = LineForce();
    large.personnel = 300;
    large.estabPersonnel = 300;
    large.cohesion = CPodFloat(1);
    large.morale = CPodFloat(0.5);
    large.deployment = 2;
    large.staffQuality = CPodFloat(0.5);
    const ScenForceGroupValues values = Fill({small, large});
    EXPECT_EQ(values.cohesion, CPodFloat(0.875));
    EXPECT_EQ(values.staffQuality, CPodFloat(0.75));
    // 1.5 rounds half up.
    EXPECT_EQ(values.meanDeployment, 2);
    // (cohesion + 1 - fatigue + morale + experience + training) / 5.
    EXPECT_EQ(values.quality, (CPodFloat(0.875) + 1 + CPodFloat(0.5)) / 5);
    // Deployment is averaged per force as well: (1 + 1 + 2) / 3 is about 1.33 and rounds to 1.
    // Weighted by men it would be 800 / 500 = 1.6 and round to 2.
    EXPECT_EQ(Fill({small, small, large}).meanDeployment, 1);
}

// Depth alone separates the head from the others, since all three have the HQ role. A minor HQ is
// counted in hqCount and subordinateHQCount too, not instead of them.
TEST(ScenForceGroupValuesTest, HeadquartersBelowTheHeadAreCountedAsSubordinate)
{
    ScenForceFigures hq = LineForce();
    hq.role = kEstabRoleHQ;
    ScenForceFigures brigade = hq;
    brigade.depth = 1;
    ScenForceFigures battalion = hq;
    battalion.depth = 2;
    battalion.isMinorHQ = true;
    const ScenForceGroupValues values = Fill({hq, brigade, battalion});
    EXPECT_EQ(values.hqCount, 3);
    EXPECT_EQ(values.subordinateHQCount, 2);
    EXPECT_EQ(values.minorHQCount, 1);
    EXPECT_TRUE(values.HasLineOrHQForces());
    EXPECT_FALSE(values.HasLineForces());
}

// The support unit could move and assault by its own flags, but the group needs a fit line force
// as well. Low fuel makes the line unit unfit, so adding it changes nothing. With a fit one the
// group can assault, although only the support unit was given canDoAssault.
TEST(ScenForceGroupValuesTest, MovingAndAssaultingNeedAFitLineForce)
{
    ScenForceFigures support = LineForce();
    support.role = kEstabRoleSupport;
    support.canDoAssault = true;
    EXPECT_FALSE(Fill({support}).canMove);
    ScenForceFigures thirsty = LineForce();
    thirsty.isLowOnFuel = true;
    const ScenForceGroupValues dry = Fill({thirsty, support});
    EXPECT_EQ(dry.lineFitCount, 0);
    EXPECT_FALSE(dry.IsPopulated());
    EXPECT_FALSE(dry.canMove);
    EXPECT_FALSE(dry.canAssault);
    const ScenForceGroupValues fit = Fill({LineForce(), support});
    EXPECT_TRUE(fit.canMove);
    EXPECT_TRUE(fit.canAssault);
    EXPECT_EQ(fit.GetCombatForceCount(), 1);
}

// A static force below the head would otherwise pin the whole group at speed 0. When the head
// itself is static its 0 does count, since the group cannot leave without it.
TEST(ScenForceGroupValuesTest, TheSlowestSpeedLeavesOutStaticForcesButNotTheHead)
{
    ScenForceFigures fixed = LineForce();
    fixed.role = kEstabRoleStatic;
    fixed.speed = {CPodFloat(0), CPodFloat(0)};
    ScenForceFigures fixedBelow = fixed;
    fixedBelow.depth = 1;
    EXPECT_EQ(Fill({LineForce(), fixedBelow}).minSpeed[0], CPodFloat(4));
    EXPECT_EQ(Fill({fixed, LineForce()}).minSpeed[0], CPodFloat(0));
}

TEST(ScenForceGroupValuesTest, HardAndUndeployedMixedTargetsCountHalfTheirSecondBandTable)
{
    struct Case
    {
        std::int32_t targetClass;
        std::int32_t deployment;
        std::int32_t expected;
    };
    for (const Case& c : {Case{kEstabTargetHard, 2, 5}, Case{kEstabTargetMixed, 0, 5}, Case{kEstabTargetMixed, 2, 7},
                          Case{kEstabTargetSoft, 0, 7}}) {
        ScenForceFigures force = LineForce();
        force.targetClass = c.targetClass;
        force.deployment = c.deployment;
        // Two different odd entries show which table was used: 5 is half of 11 from the second, 7
        // is the first taken whole, and half of the first would be 3.
        force.bandTableA[3] = 7;
        force.bandTableB[3] = 11;
        EXPECT_EQ(Fill({force}).bandValues[3], c.expected) << c.targetClass << " " << c.deployment;
    }
}

TEST(ScenForceGroupValuesTest, ACopyLeavesOutTheStampAndTheFootAndMotorisedFigures)
{
    // Each figure the copy leaves out is nonzero in the source, or zeros in the destination would
    // prove nothing. The unit on foot fills the foot count, foot firepower and foot range.
    ScenForceFigures force = LineForce();
    force.antiPersonnel[1][0] = 12;
    force.engineerRating = 4;
    force.indirectRange = 800;
    ScenForceGroupValues source = Fill({force});
    source.stamp = FPDateTime(500);
    ScenForceGroupValues dest;
    source.CopyTo(dest);
    EXPECT_EQ(dest.antiPersonnel[1][0], 12);
    EXPECT_EQ(dest.indirectRange, 800);
    EXPECT_EQ(dest.personnel, 100);
    EXPECT_EQ(dest.stamp, FPZeroDateTime);
    EXPECT_EQ(dest.footCount, 0);
    EXPECT_EQ(dest.footAntiPersonnel[1][0], 0);
    EXPECT_EQ(dest.footIndirectRange, 0);
    EXPECT_EQ(dest.engineerRating, 0);
}

// The framework builds a new fixture, and so a new world, for each test. Changes to strengths or
// to the scenario clock therefore do not carry over.
class ScenForceGroupValuesWorldTest : public ::testing::Test
{
protected:
    ForceGroupTestWorld world;
};

// Roles divide the six units without overlap: 3 HQ, 2 line and 1 support. The arm counts cut
// across these roles, so they are not part of that sum. The division HQ is the head, which leaves
// 2 subordinate HQs.
TEST_F(ScenForceGroupValuesWorldTest, TheFillCountsTheUnitsOfTheTree)
{
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.division);
    const ScenForceGroupValues* values = group.GetValues(false);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->forceCount, 6);
    EXPECT_EQ(values->personnel, 200 + 120 + 100 + 120 + 600 + 80);
    EXPECT_EQ(values->hqCount, 3);
    EXPECT_EQ(values->subordinateHQCount, 2);
    EXPECT_EQ(values->lineCount, 2);
    EXPECT_EQ(values->supportCount, 1);
    EXPECT_EQ(values->artilleryArmCount, 1);
    EXPECT_EQ(values->armourArmCount, 1);
    EXPECT_EQ(values->estabPersonnel, values->personnel);
    EXPECT_EQ(values->strengthRatio, CPodFloat(1));
}

// The brigade has 120 + 600 + 80 = 800 men. Cutting the infantry to 500 stays invisible within the
// same minute until a forced call gives 700. The next cut, to 400, shows up without force once the
// clock has moved by one minute, giving 600.
TEST_F(ScenForceGroupValuesWorldTest, ValuesAreComputedOncePerGameMinuteUnlessForced)
{
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(world.brigade1);
    EXPECT_FALSE(group.HasValues());
    EXPECT_TRUE(group.AreValuesStale());
    EXPECT_EQ(group.GetValues(false)->personnel, 800);
    world.infantry->SetPersonnel(500);
    EXPECT_EQ(group.GetValues(false)->personnel, 800);
    EXPECT_FALSE(group.AreValuesStale());
    EXPECT_EQ(group.GetValues(true)->personnel, 700);
    world.infantry->SetPersonnel(400);
    world.scenario->SetCurrentTime(FPDateTime(ForceGroupTestWorld::kScenarioMinute + 1));
    EXPECT_TRUE(group.AreValuesStale());
    EXPECT_EQ(group.GetValues(false)->personnel, 600);
    // A cleared group's values are stale at once.
    group.Clear();
    EXPECT_TRUE(group.AreValuesStale());
    EXPECT_EQ(group.GetValues(false)->forceCount, 0);
    group.ResetValues();
    EXPECT_EQ(group.GetValues(false)->personnel, 0);
}

// Without a root force there is nothing to start a route from, and the query answers 2 instead of
// failing.
TEST_F(ScenForceGroupValuesWorldTest, AHeadlessGroupReachesNothing)
{
    ScenForceGroup group;
    EXPECT_EQ(group.GetReachability(FPPoint<std::int32_t>(100, 100)), 2);
}
} // namespace
