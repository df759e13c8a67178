/*
 * Pins the arithmetic of a fire table, which holds points of range, accuracy and penetration
 * beside a minimum range, rates of fire, a burst radius and a shell weight. Small helpers build
 * tables with few points, and the tests then go from plain lookups at a range, through the fire
 * value that each table kind derives from them, to the ranges at which fire still counts as
 * effective. Numbers are fixed point with 4096 raw units to 1.0, so expectations are given as raw
 * integers or built with the same operations, and compare exactly.
 */
#include "estab/EstabFireTable.h"

#include <gtest/gtest.h>

namespace {

// Points go into the slots in the order given, without sorting or a check on their number, so a
// caller must not pass more than kPointCount. The remaining slots are overwritten too, which frees
// the tests from whatever a new table holds.
EstabFireTable TableWithPoints(std::initializer_list<EstabRangePoint> points, std::int32_t minRange = 0)
{
    EstabFireTable table;
    std::int32_t index = 0;
    for (const EstabRangePoint& point : points)
        table.SetPoint(index++, point);
    // Unused points keep range 0, as an editor leaves them.
    for (; index < EstabFireTable::kPointCount; ++index)
        table.SetPoint(index, {0, CPodFloat(), CPodFloat()});
    table.SetMinRange(minRange);
    return table;
}

// The worked anti-armour table: (100 m, 0.9, 100 mm), (500 m, 0.5, 60 mm).
EstabFireTable WorkedTable(std::int32_t minRange = 0)
{
    return TableWithPoints({{100, CPodFloat(0.9), CPodFloat(100)}, {500, CPodFloat(0.5), CPodFloat(60)}}, minRange);
}

TEST(EstabFireTableTest, ValueAtRangeInterpolatesBetweenPoints)
{
    const EstabFireTable table = WorkedTable();
    // Raw integers make the comparison exact. For 300 m, 0.9 is 3686 raw and 0.5 is 2048; half of
    // the difference of 1638 is 819, and 3686 - 819 = 2867.
    struct Case { std::int32_t range; std::int32_t accuracyRaw; std::int32_t penetrationRaw; };
    const Case cases[] = {
        {300, 2867, 80 * 4096},                                          // halfway: 0.9 - 0.4 x 0.5
        {50, CPodFloat(0.9).GetRaw(), 100 * 4096},                       // before the first point
        {100, CPodFloat(0.9).GetRaw(), 100 * 4096},                      // on a point
        {500, CPodFloat(0.5).GetRaw(), 60 * 4096},
        {600, 0, 0},                                                     // beyond every point
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        // The two ends differ: before the first point its values hold unchanged, while past the
        // last used point the result drops to 0 at once.
        EXPECT_EQ(table.GetAccuracyAt(c.range).GetRaw(), c.accuracyRaw);
        EXPECT_EQ(table.GetPenetrationAt(c.range).GetRaw(), c.penetrationRaw);
    }
}

TEST(EstabFireTableTest, RisingValuesInterpolateUpward)
{
    const EstabFireTable table =
        TableWithPoints({{100, CPodFloat(0.2), CPodFloat(10)}, {300, CPodFloat(0.6), CPodFloat(30)}});
    // Halfway from 100 to 300 m: 0.2 + 0.4 x 0.5 = 0.4. The step between the points must keep its
    // sign, or rising values would come out falling.
    EXPECT_EQ(table.GetAccuracyAt(200), CPodFloat(0.2) + CPodFloat(0.4) * CPodFloat(0.5));
    EXPECT_EQ(table.GetPenetrationAt(200), CPodFloat(20));
}

TEST(EstabFireTableTest, MinimumRangeCutsOffOnlyFromOneHundredMetres)
{
    EXPECT_EQ(WorkedTable(200).GetAccuracyAt(150), CPodFloat());
    EXPECT_EQ(WorkedTable(200).GetPenetrationAt(150), CPodFloat());
    // The minimum range itself still fires, and with the same value as a table without a minimum:
    // a quarter of the way from 100 to 500 m, about 0.8.
    EXPECT_EQ(WorkedTable(200).GetAccuracyAt(200), WorkedTable().GetAccuracyAt(200));
    // A minimum range under 100 m does not stop fire at all.
    EXPECT_EQ(WorkedTable(50).GetAccuracyAt(20), CPodFloat(0.9));
    EXPECT_EQ(WorkedTable(99).GetAccuracyAt(20), CPodFloat(0.9));
    // 99 and 100 sit on either side of the limit: the first is ignored at 20 m, the second stops
    // fire there.
    EXPECT_EQ(WorkedTable(100).GetAccuracyAt(20), CPodFloat());
}

TEST(EstabFireTableTest, AccuracyWithFadeStartsFromFullAccuracyAtTheMinimumRange)
{
    const EstabFireTable table = TableWithPoints({{100, CPodFloat(0.5), CPodFloat()}});
    // The line runs from 1.0 at the minimum range to the first point's 0.5 at 100 m. Halfway
    // along, 1 - 0.5 x 0.5 = 0.75, where the plain lookup would give 0.5.
    EXPECT_EQ(table.GetAccuracyWithFade(50), CPodFloat(0.75));
    EXPECT_EQ(table.GetAccuracyWithFade(0), CPodFloat(1));
    EXPECT_EQ(table.GetAccuracyWithFade(100), CPodFloat(0.5));

    // Any minimum range, even under 100 m, stops it.
    const EstabFireTable near = TableWithPoints({{100, CPodFloat(0.5), CPodFloat()}}, 40);
    EXPECT_EQ(near.GetAccuracyWithFade(39), CPodFloat());
    EXPECT_EQ(near.GetAccuracyWithFade(40), CPodFloat(1));
    // The start of the line moves with the minimum range: from 40 to 100 m is 60 m, and 70 m is
    // halfway, so 0.75 again.
    EXPECT_EQ(near.GetAccuracyWithFade(70), CPodFloat(0.75));
}

TEST(EstabFireTableTest, AccuracyWithFadeBeyondTheLastPoint)
{
    const EstabFireTable table = TableWithPoints({{500, CPodFloat(0.9), CPodFloat()},
                                                  {1000, CPodFloat(0.8), CPodFloat()},
                                                  {1500, CPodFloat(0.6), CPodFloat()},
                                                  {2000, CPodFloat(0.5), CPodFloat()},
                                                  {2500, CPodFloat(0.3), CPodFloat()},
                                                  {3000, CPodFloat(0.2), CPodFloat()}});
    const CPodFloat last = CPodFloat(0.2);
    EXPECT_EQ(table.GetAccuracyWithFade(3500), last - last * (CPodFloat(-2500) / CPodFloat(3000)));
    EXPECT_NEAR(table.GetAccuracyWithFade(3500).ToDouble(), 0.367, 0.001);
    EXPECT_EQ(table.GetAccuracyWithFade(3000), last);
    EXPECT_EQ(table.GetAccuracyWithFade(5999), last - last * (CPodFloat(-1) / CPodFloat(3000)));
    // Accuracy is gone at twice the last point's range, 2 x 3000 m, and stays 0 beyond it.
    EXPECT_EQ(table.GetAccuracyWithFade(6000), CPodFloat());
    EXPECT_EQ(table.GetAccuracyWithFade(9000), CPodFloat());
    // A table whose last point is unused ends at its last used point.
    EXPECT_EQ(WorkedTable().GetAccuracyWithFade(600), CPodFloat());
}

TEST(EstabFireTableTest, MaxRangeIsTheFarthestPointWithAccuracy)
{
    EXPECT_EQ(WorkedTable().GetMaxRange(), 500);
    // A point with a range but no accuracy does not extend the reach, so the 400 m point is passed
    // over and 100 m remains.
    EXPECT_EQ(TableWithPoints({{100, CPodFloat(0.9), CPodFloat()}, {400, CPodFloat(), CPodFloat()}}).GetMaxRange(), 100);
    EXPECT_EQ(EstabFireTable().GetMaxRange(), 0);
}

TEST(EstabFireTableTest, RateOfFireFallsBackToTheNormalRate)
{
    EstabFireTable table;
    table.SetRate(0, CPodFloat(2));
    table.SetRate(1, CPodFloat(4));
    EXPECT_EQ(table.GetRateOfFire(0), CPodFloat(2));
    // Slot 2 was never set and slot 7 is unknown; both answer with slot 1, the normal rate.
    EXPECT_EQ(table.GetRateOfFire(2), CPodFloat(4));
    EXPECT_EQ(table.GetRateOfFire(7), CPodFloat(4));
    // The fallback is itself unset here, so the result is 0.
    EXPECT_EQ(EstabFireTable().GetRateOfFire(2), CPodFloat());
}

// With a single point at 1000 m, the accuracy and penetration given hold at any range up to there,
// so callers can ask at 500 m without interpolating. The rate goes into slot 1, which is the rate
// index the tests pass to GetFireValue.
EstabFireTable RatedTable(CPodFloat rate, CPodFloat penetration, CPodFloat accuracy)
{
    EstabFireTable table = TableWithPoints({{1000, accuracy, penetration}});
    table.SetRate(1, rate);
    return table;
}

TEST(EstabFireTableTest, AntiArmourValueSlowsAndWeakensUnderpenetratingFire)
{
    const EstabFireTable weak = RatedTable(CPodFloat(6), CPodFloat(40), CPodFloat(0.5));
    // Penetration 40 against 80 gives a factor of 0.5 that acts twice, on the rate and on the
    // accuracy: (6 x 0.5) x (0.5 x 0.5) x 10 = 7.5.
    EXPECT_EQ(weak.GetFireValue(kEstabTableAntiArmour, 1000, 1, kEstabWeaponGun, 0), CPodFloat(7.5));
    const EstabFireTable strong = RatedTable(CPodFloat(6), CPodFloat(120), CPodFloat(0.5));
    // Penetration above 80 earns no bonus: the factor stops at 1, so 6 x 0.5 x 10 = 30.
    EXPECT_EQ(strong.GetFireValue(kEstabTableAntiArmour, 1000, 1, kEstabWeaponGun, 0), CPodFloat(30));
    // The rate is never cut below one round, nor raised when already at most one.
    const EstabFireTable slow = RatedTable(CPodFloat(1.5), CPodFloat(8), CPodFloat(1));
    // The factor is 8 / 80 = 0.1. The rate would fall to 0.15 and is held at 1, while accuracy
    // drops to 0.1: 1 x 0.1 x 10 = 1.
    EXPECT_EQ(slow.GetFireValue(kEstabTableAntiArmour, 1000, 1, kEstabWeaponGun, 0), CPodFloat(1));
    const EstabFireTable none = RatedTable(CPodFloat(6), CPodFloat(), CPodFloat(0.5));
    // No penetration at all means no value. The lowest factor of one tenth must not apply here, as
    // it would leave 0.5.
    EXPECT_EQ(none.GetFireValue(kEstabTableAntiArmour, 1000, 1, kEstabWeaponGun, 0), CPodFloat());
}

TEST(EstabFireTableTest, AntiPersonnelValueByWeaponType)
{
    EstabFireTable table = RatedTable(CPodFloat(10), CPodFloat(), CPodFloat(0.5));
    const CPodFloat smallArm = (CPodFloat(10) * CPodFloat(0.5)) * CPodFloat(0.1);
    // Rate 10 x accuracy 0.5 x 0.1 = 0.5. The last argument scales the value up to 700 and no
    // further: 900 changes nothing, and 350 halves it.
    EXPECT_EQ(table.GetFireValue(kEstabTableAntiPersonnel, 500, 1, kEstabWeaponSmallArm, 700), smallArm);
    EXPECT_EQ(table.GetFireValue(kEstabTableAntiPersonnel, 500, 1, kEstabWeaponSmallArm, 900), smallArm);
    EXPECT_EQ(table.GetFireValue(kEstabTableAntiPersonnel, 500, 1, kEstabWeaponSmallArm, 350),
              smallArm * CPodFloat(0.5));

    table.SetBurstRadius(10);
    // Rate x radius x radius x the area constant; the table's accuracy of 0.5 does not enter.
    const CPodFloat bombard = ((CPodFloat(10) * 10) * 10) * EstabFireTable::kBombardAreaConstant;
    for (std::int32_t type : {std::int32_t{kEstabWeaponRPG}, std::int32_t{kEstabWeaponMortar}, std::int32_t{kEstabWeaponRocketLauncher}}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(table.GetFireValue(kEstabTableAntiPersonnel, 500, 1, type, 0), bombard);
    }
    // Guns, others and unknown types: the burst radius halved, at least 1.
    for (std::int32_t type : {std::int32_t{kEstabWeaponGun}, std::int32_t{kEstabWeaponOther}, 9, -1}) {
        SCOPED_TRACE(type);
        // Half the radius is 5, and here accuracy does count: 10 x 0.5 x 5 = 25.
        EXPECT_EQ(table.GetFireValue(kEstabTableAntiPersonnel, 500, 1, type, 0), CPodFloat(25));
    }
    table.SetBurstRadius(1);
    // Half of 1 is 0 in whole numbers and is raised to 1, so 10 x 0.5 x 1 = 5.
    EXPECT_EQ(table.GetFireValue(kEstabTableAntiPersonnel, 500, 1, kEstabWeaponGun, 0), CPodFloat(5));
}

TEST(EstabFireTableTest, BombardSmokeAndAntiAircraftValues)
{
    EXPECT_EQ(EstabFireTable::kBombardAreaConstant.GetRaw(), 171);
    EstabFireTable table = RatedTable(CPodFloat(2), CPodFloat(), CPodFloat(0.5));
    // No burst radius has been set yet, and without one there is no area to bombard.
    EXPECT_EQ(table.GetFireValue(kEstabTableBombard, 500, 1, kEstabWeaponGun, 0), CPodFloat());
    table.SetBurstRadius(20);
    EXPECT_EQ(table.GetFireValue(kEstabTableBombard, 500, 1, kEstabWeaponGun, 0),
              CPodFloat::FromRaw(800 * 171)); // 2 x 20 x 20 x K
    table.SetShellWeight(CPodFloat(16));
    // Smoke is rate x shell weight, 2 x 16, with no part for accuracy.
    EXPECT_EQ(table.GetFireValue(kEstabTableSmoke, 500, 1, kEstabWeaponGun, 0), CPodFloat(32));
    EXPECT_EQ(table.GetFireValue(kEstabTableAntiAircraft, 500, 1, kEstabWeaponGun, 0), CPodFloat(4));
    // Beyond the maximum range nothing fires; an unknown kind gives nothing.
    EXPECT_EQ(table.GetFireValue(kEstabTableSmoke, 1001, 1, kEstabWeaponGun, 0), CPodFloat());
    EXPECT_EQ(table.GetFireValue(5, 500, 1, kEstabWeaponGun, 0), CPodFloat());
}

TEST(EstabFireTableTest, PenetrationFactorLiesBetweenOneTenthAndOne)
{
    EXPECT_EQ(EstabFireTable::GetPenetrationFactor(CPodFloat(40), CPodFloat(80)), CPodFloat(0.5));
    // 1 / 80 is 0.0125 and is lifted to one tenth; in the next case 200 / 80 = 2.5 is cut to 1.
    EXPECT_EQ(EstabFireTable::GetPenetrationFactor(CPodFloat(1), CPodFloat(80)), CPodFloat(1) / 10);
    EXPECT_EQ(EstabFireTable::GetPenetrationFactor(CPodFloat(200), CPodFloat(80)), CPodFloat(1));
}

// Both methods answer with the range of a stored point, not with the place where the curve crosses
// the threshold. Penetration here passes 60 mm at 750 m, between 70 mm at 500 m and 50 mm at 1000
// m, yet the answer is 500.
TEST(EstabFireTableTest, EffectiveRanges)
{
    const EstabFireTable table = TableWithPoints({{100, CPodFloat(0.9), CPodFloat(100)},
                                                  {500, CPodFloat(0.6), CPodFloat(70)},
                                                  {1000, CPodFloat(0.25), CPodFloat(50)},
                                                  {1500, CPodFloat(0.2), CPodFloat(20)}});
    // Fixed threshold 60 mm: first below is the 1000 m point, so 500 m.
    EXPECT_EQ(table.GetPenetrationEffectiveRange(CPodFloat(0.33), true), 500);
    // 0.33 x 100 = 33 mm: first below is 1500 m, so 1000 m; ratio 0 means 0.33.
    EXPECT_EQ(table.GetPenetrationEffectiveRange(CPodFloat(0.33), false), 1000);
    EXPECT_EQ(table.GetPenetrationEffectiveRange(CPodFloat(), false), 1000);
    // Accuracy 0.33 x 0.9: first below is 1000 m, so 500 m.
    EXPECT_EQ(table.GetAccuracyEffectiveRange(CPodFloat(0.33)), 500);
    // Never below the threshold: the maximum range.
    const EstabFireTable strong = TableWithPoints({{100, CPodFloat(0.9), CPodFloat(100)},
                                                   {800, CPodFloat(0.6), CPodFloat(90)}});
    EXPECT_EQ(strong.GetPenetrationEffectiveRange(CPodFloat(0.33), true), 800);
    // Already below at the first point: that point's own range.
    const EstabFireTable weak = TableWithPoints({{100, CPodFloat(0.9), CPodFloat(30)}});
    EXPECT_EQ(weak.GetPenetrationEffectiveRange(CPodFloat(0.33), true), 100);
    EXPECT_EQ(EstabFireTable().GetPenetrationEffectiveRange(CPodFloat(0.33), true), 0);
}

TEST(EstabFireTableTest, ScalePenetrationReportsAChange)
{
    EstabFireTable table = WorkedTable();
    EXPECT_TRUE(table.ScalePenetration(CPodFloat(1.09)));
    EXPECT_EQ(table.GetPoints()[0].penetration, CPodFloat(100) * CPodFloat(1.09));
    EstabFireTable empty = TableWithPoints({});
    // The result tells the caller whether anything changed. With no points there is no penetration
    // to multiply, so it must be false.
    EXPECT_FALSE(empty.ScalePenetration(CPodFloat(1.09)));
}

TEST(EstabFireTableTest, KindNamesAreGuarded)
{
    EXPECT_STREQ(GetFireTableKindName(kEstabTableBombard), "Bombard");
    EXPECT_STREQ(GetFireTableKindName(5), "");
    EXPECT_STREQ(GetFireTableKindName(-1), "");
}

TEST(EstabFireTableTest, HostileRangesStayDefined)
{
    // Ranges far apart and out of order: no overflow, no trap.
    const EstabFireTable table = TableWithPoints({{-2000000000, CPodFloat(0.5), CPodFloat(1)},
                                                  {2000000000, CPodFloat(0.1), CPodFloat(1)},
                                                  {5, CPodFloat(0.3), CPodFloat(1)}});
    (void)table.GetAccuracyAt(0);
    (void)table.GetAccuracyWithFade(2100000000);
    (void)table.GetFireValue(kEstabTableAntiPersonnel, 0, 1, kEstabWeaponGun, 0);
    // The first two ranges are 4,000,000,000 apart, more than a 32-bit signed integer holds, which
    // is what the calls above exercise. The farthest point also has to win by its range, since the
    // last slot filled holds only 5.
    EXPECT_EQ(table.GetMaxRange(), 2000000000);
}

} // namespace
