// Direct fire at a unit's fighting vehicles: which vehicles show, how the
// firer judges them, the faces hit, penetration and knock-outs, and the
// crews lost, with the generator's draws where the rules put them.

#include "combat/FireTestWorld.h"

#include "estab/EstabEquipmentSize.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// A fixed seed makes the draws, and with them the hits and losses, the same on each run.
constexpr int kVehicleFireSeed = 4242;

ScenFireRanges VehicleFireRanges(std::int32_t nearest, std::int32_t typical, std::int32_t farthest)
{
    ScenFireRanges ranges;
    ranges.nearest = nearest;
    ranges.typical = typical;
    ranges.farthest = farthest;
    return ranges;
}

// Runs the vehicle fire of the world's event with one weapon entry.
struct VehicleFireRun
{
    // The whole run happens in the constructor, so a test sets up units, rounds and seed first and
    // only reads results afterwards. The exposure is filled before the draw count is taken, which
    // keeps draws to what FireAtVehicles itself uses. The three factors of 1 leave the result to
    // weapon, target and skill.
    VehicleFireRun(FireTestWorld& w, const EstabWeapon* weapon, std::int32_t count, std::int32_t men = 100)
        : list{FireTestWorld::Entry(weapon, count)}, shots(men)
    {
        w.target->FillFireExposure(tally);
        before = GetRandomDrawCount();
        w.event->FireAtVehicles(*w.firer, tally, list, shots, VehicleFireRanges(400, 600, 800), 0, CPodFloat(1),
                                CPodFloat(1), CPodFloat(1), animation);
        draws = GetRandomDrawCount() - before;
    }
    ScenFireTally tally;
    std::vector<ScenFiringWeapon> list;
    // Starts as the men able to serve weapons and is lowered by the crews of those that fire; an
    // untouched 100 means nothing fired.
    std::int32_t shots;
    // The kind of firing to show. It is passed in as 2 and becomes 3 when a gun has fired.
    std::int32_t animation = 2;
    std::uint64_t before = 0;
    std::uint64_t draws = 0;
};
} // namespace

TEST(ScenFireEventVehiclesTest, ATargetWithoutExposedFightingVehiclesChangesNothingAndDrawsNothing)
{
    FireTestWorld w;
    EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 1.0, 200);
    // The firer has guns and rounds, so the lack of fire can only come from the target.
    FireTestWorld::Equip(*w.firer, {{gun, 4}});
    w.GiveRounds(*w.firer, 50);
    // A lorry is no fighting vehicle.
    EstabVehicle* lorry = w.builder.AddVehicle("Lorry", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1));
    FireTestWorld::Equip(*w.target, {{lorry, 5}});
    SeedRandom(kVehicleFireSeed);
    VehicleFireRun run(w, gun, 4);
    // The draw count matters as much as the result: one needless draw would shift every later
    // number taken from the same generator.
    EXPECT_EQ(run.draws, 0u);
    EXPECT_EQ(run.shots, 100);
    EXPECT_FALSE(run.tally.vehiclesEngaged);
    EXPECT_EQ(run.tally.effectScore, 0);
    EXPECT_EQ(run.list[0].roundsFired, CPodFloat());
    EXPECT_EQ(w.firer->GetAmmoQuantity(w.ammo), 50);
}

TEST(ScenFireEventVehiclesTest, ASingleVehicleIsChosenWithoutADrawAndTwoTakeOne)
{
    FireTestWorld w;
    EstabVehicle* tank = w.Vehicle(50);
    VectorVehicleTarget one;
    one.Append(VehicleTarget(tank));
    const std::uint64_t before = GetRandomDrawCount();
    // With a single entry there is nothing to decide, so the generator is left alone.
    EXPECT_EQ(ScenFireEvent::ChooseVehicleTarget(one), 0);
    EXPECT_EQ(GetRandomDrawCount(), before);

    VectorVehicleTarget two;
    two.Append(VehicleTarget(tank));
    two.Append(VehicleTarget(tank));
    // Weights that add up to nothing still choose, the last live entry.
    EXPECT_EQ(ScenFireEvent::ChooseVehicleTarget(two), 1);
    EXPECT_EQ(GetRandomDrawCount(), before + 1);
}

TEST(ScenFireEventVehiclesTest, OnlyAFirerShortOfFullSkillMisjudges)
{
    FireTestWorld w;
    const struct
    {
        double experience, training;
        std::uint64_t draws;
        // The bounds fit a lack of skill s as 1 - s / 2 to 1 + s: s = 0.5 gives 0.75 to 1.5, and s
        // = 1 gives 0.5 to 2. At full skill the factor is exactly 1 and costs no draw.
        CPodFloat lo, hi;
    } cases[] = {
        {1.0, 1.0, 0, CPodFloat(1), CPodFloat(1)},
        {0.5, 0.5, 1, CPodFloat(0.75), CPodFloat(1.5)},
        {0.0, 0.0, 1, CPodFloat(0.5), CPodFloat(2)},
    };
    SeedRandom(kVehicleFireSeed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.experience);
        w.firer->SetExperience(CPodFloat(c.experience));
        w.firer->SetTraining(CPodFloat(c.training));
        // Twenty draws per case test the bounds on varied values; the seed is set once, so the
        // cases continue one sequence.
        for (int i = 0; i < 20; ++i) {
            const std::uint64_t before = GetRandomDrawCount();
            const CPodFloat f = ScenFireEvent::DrawMisjudgement(*w.firer);
            EXPECT_EQ(GetRandomDrawCount() - before, c.draws);
            EXPECT_GE(f, c.lo);
            EXPECT_LE(f, c.hi);
        }
    }
}

TEST(ScenFireEventVehiclesTest, ThePenetrationMarginSetsTheKnockOutChance)
{
    // The second factor q comes back through the last argument. A value of 0.5 gives q = 1, which
    // lets the table show the plain chance.
    const CPodFloat ronson(0.5); // q = 1.0
    const struct
    {
        const char* name;
        // The chance depends on penetration / armour: 75 / 50 = 1.5 gives 0.5, and from 2 upwards
        // it stays at 0.8. Armour of 0 has no such ratio and is expected to count as the best
        // case.
        double penetration, armour;
        CPodFloat kill;
    } cases[] = {
        {"equal to the armour bounces", 50, 50, CPodFloat()},
        {"below the armour", 40, 50, CPodFloat()},
        {"half again the armour", 75, 50, CPodFloat(0.5)},
        {"exactly twice the armour", 100, 50, CPodFloat(0.8)},
        {"beyond twice the armour", 101, 50, CPodFloat(0.8)},
        {"no armour at all", 10, 0, CPodFloat(0.8)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPodFloat q;
        EXPECT_EQ(ScenFireEvent::GetKillChance(CPodFloat(c.penetration), CPodFloat(c.armour), ronson, q), c.kill);
        // Where nothing pierces, q is expected to be 0 as well, so a caller cannot take it for a
        // live factor.
        EXPECT_EQ(q, c.kill == CPodFloat() ? CPodFloat() : CPodFloat(1));
    }
    // A vehicle that burns readily: twice the armour is 0.8 x q.
    CPodFloat q;
    // The product is written out in CPodFloat instead of as 1, so the expected value is rounded
    // the same way as the result.
    EXPECT_EQ(ScenFireEvent::GetKillChance(CPodFloat(100), CPodFloat(50), CPodFloat(1), q), CPodFloat(0.8) * CPodFloat(1.25));
    EXPECT_EQ(q, CPodFloat(1.25));
}

TEST(ScenFireEventVehiclesTest, WithinTwentyFiveMetresTheSideIsHitWhateverTheSector)
{
    FireTestWorld w;
    EstabVehicle* tank = w.Vehicle(0);
    // Each face gets its own value so that a wrong choice shows. Sector and armour index are not
    // the same number: sector 3 looks at index 2, and the 5 at index 3 is not expected in any
    // case.
    tank->SetArmour(0, CPodFloat(100));
    tank->SetArmour(1, CPodFloat(50));
    tank->SetArmour(2, CPodFloat(20));
    tank->SetArmour(3, CPodFloat(5));
    const struct
    {
        std::int32_t sector, range;
        // The border lies between 24 and 25 m. At 24 m sectors 0 and 3 both give the side's 50; at
        // 25 m they give 100 and 20.
        double armour;
    } cases[] = {{0, 24, 50}, {3, 24, 50}, {0, 25, 100}, {1, 25, 50}, {2, 300, 50}, {3, 25, 20}};
    for (const auto& c : cases)
        EXPECT_EQ(ScenFireEvent::GetFacingArmour(*tank, c.sector, c.range), CPodFloat(c.armour))
            << c.sector << " at " << c.range;

    // The faces hit: seen from behind, half the hits land on the rear at
    // 25 m, only the close-range share of 15 % at 24 m.
    w.target->SetExperience(CPodFloat(0.5));
    w.target->SetTraining(CPodFloat(0.5));
    SeedRandom(kVehicleFireSeed);
    std::array<int, 2> rear{};
    // With 4000 trials the expected counts are 600 and 2000. The margins of 120 and 160 are about
    // five standard deviations wide, enough to absorb chance yet far too narrow to confuse the two
    // shares.
    constexpr int kTrials = 4000;
    for (int i = 0; i < kTrials; ++i) {
        rear[0] += ScenFireEvent::DrawHitFacing(w.target, 3, 24) == 2 ? 1 : 0;
        rear[1] += ScenFireEvent::DrawHitFacing(w.target, 3, 25) == 2 ? 1 : 0;
    }
    EXPECT_NEAR(rear[0], kTrials * 0.15, kTrials * 0.03);
    EXPECT_NEAR(rear[1], kTrials * 0.5, kTrials * 0.04);
}

TEST(ScenFireEventVehiclesTest, FactorTablesAtTheirPoints)
{
    // Silhouettes: the side against 15.86 square metres, the ends against 7.71.
    const EstabEquipmentSize big(CPodFloat(8), CPodFloat(4), CPodFloat(4), CPodFloat(1));
    // A side of 8 x 4 = 32 square metres is about twice the 15.86 it is measured against, which
    // puts the factor at its top value of 1.33.
    EXPECT_EQ(ScenFireEvent::GetSizeFactor(big, 1), CPodFloat(1.33));
    // An empty size is expected to count as an area of 1, not 0: 1 / 7.71 is about 0.13, which is
    // then blended between 0.67 and 1.
    EXPECT_EQ(ScenFireEvent::GetSizeFactor(EstabEquipmentSize(), 0), CPodFloatLerp(CPodFloat(1) / CPodFloat(7.71), CPodFloat(0.67), CPodFloat(1), 0));

    // The ground's effect, doubled, then raised close in the open.
    const struct
    {
        double effect;
        std::int32_t range;
        bool builtUp;
        CPodFloat expected;
    } ground[] = {
        {0.2, 500, false, CPodFloat(0.4)},
        {0.2, 100, true, CPodFloat(0.4)},
        {0.2, 100, false, CPodFloat(0.4) * CPodFloat(1.33)},
        {0.2, 50, false, CPodFloat(0.4) * CPodFloat(1.5)},
        {0.1, 10, false, (CPodFloat(0.1) * CPodFloat(2) * CPodFloat(1.75)) * CPodFloat(1.5)},
        {0.6, 10, false, CPodFloat(1)},
    };
    // An effect of 0.2 doubles to 0.4, then grows in the open to about 0.53 at 100 m and 0.6 at 50
    // m, while built-up ground keeps 0.4. An effect of 0.6 would double to 1.2 and is held at 1.
    // The products in the table keep their order because fixed-point steps round one by one.
    for (const auto& g : ground)
        EXPECT_EQ(ScenFireEvent::GetTerrainHitFactor(CPodFloat(g.effect), g.range, g.builtUp), g.expected) << g.range;

    // Crews lost from a knocked-out vehicle.
    const struct
    {
        CPodFloat draw, fraction;
    } crews[] = {{CPodFloat(0.05), CPodFloat::FromRaw(410)},
                 {CPodFloat::FromRaw(1638), CPodFloat::FromRaw(819)},
                 {CPodFloat(0.95), CPodFloat::FromRaw(3277)},
                 {CPodFloat::FromRaw(3072), CPodFloat::FromRaw(2458 - (2458 - 1352) * (3277 - 3072) / (3277 - 2867))}};
    // Between its points the table is interpolated. A draw of 3072 lies halfway from 2867 to 3277,
    // so the fraction lies halfway from 1352 to 2458, at 1905. The margin of 5 raw units covers
    // rounding.
    for (const auto& c : crews)
        EXPECT_NEAR(ScenFireEvent::GetCrewCasualtyFraction(c.draw).GetRaw(), c.fraction.GetRaw(), 5) << c.draw.GetRaw();

    // Visibility: a target that sees nothing is seen as at the far limit.
    EXPECT_EQ(ScenFireEvent::GetVisibilityFactor(0, 1000), CPodFloat(1));
    EXPECT_EQ(ScenFireEvent::GetVisibilityFactor(1000, 1000), CPodFloat(0.25));
    EXPECT_EQ(ScenFireEvent::GetVisibilityFactor(1500, 1000), CPodFloat(0.25));
    // A sight limit of 0 must not be divided by; it gives the same 0.25 as a target at or beyond
    // the limit.
    EXPECT_EQ(ScenFireEvent::GetVisibilityFactor(100, 0), CPodFloat(0.25));

    // Close-range exposure: 300 m still counts as close.
    const ScenFireRanges close = VehicleFireRanges(100, 200, 300);
    const ScenFireRanges far = VehicleFireRanges(100, 200, 301);
    // Only the farthest range differs between the two sets, so it alone decides what is close.
    // When close, false lifts the exposure all the way to 1, and true closes three quarters of the
    // gap: 0.5 + 0.75 x 0.5 = 0.875. Beyond 300 m the 0.5 stays as it is.
    EXPECT_EQ(ScenFireEvent::GetCloseRangeExposure(CPodFloat(0.5), false, close), CPodFloat(1));
    EXPECT_EQ(ScenFireEvent::GetCloseRangeExposure(CPodFloat(0.5), true, close), CPodFloat(0.875));
    EXPECT_EQ(ScenFireEvent::GetCloseRangeExposure(CPodFloat(0.5), true, far), CPodFloat(0.5));
}

TEST(ScenFireEventVehiclesTest, AHandHeldAntiTankWeaponFiresOneRoundAShotAndAGunMore)
{
    const struct
    {
        std::int32_t type;
        bool atMostOne;
    } cases[] = {{kEstabWeaponRPG, true}, {kEstabWeaponGun, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        FireTestWorld w;
        // Five rounds a shot, sure to penetrate; the crews never hold fire.
        EstabWeapon* weapon = w.Weapon(c.type, 1.0, 500, 2000, 1, 5.0);
        FireTestWorld::Equip(*w.firer, {{weapon, 1}});
        w.GiveRounds(*w.firer, 50);
        FireTestWorld::Equip(*w.target, {{w.Vehicle(10), 3}});
        w.target->SetCohesion(CPodFloat());
        w.target->SetTraining(CPodFloat());
        w.target->SetExperience(CPodFloat());
        SeedRandom(kVehicleFireSeed);
        VehicleFireRun run(w, weapon, 1);
        const std::int32_t fired = run.list[0].roundsFired.ToInt();
        // Rounds booked on the weapon entry and rounds taken from the firer's stock have to agree.
        EXPECT_EQ(w.firer->GetAmmoQuantity(w.ammo), 50 - fired);
        if (c.atMostOne) {
            // The check is an upper bound, so a hand-held weapon that does not fire at all passes
            // too.
            EXPECT_LE(fired, 1);
        } else {
            EXPECT_GT(fired, 1);
            EXPECT_EQ(run.animation, 3) << "a gun that fired shows as one";
        }
    }
}

TEST(ScenFireEventVehiclesTest, RoundsThatDoNotPierceScoreOnlyMissesAndBounces)
{
    FireTestWorld w;
    // Penetration equal to the armour on every face.
    EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 1.0, 60, 2000, 1, 3.0);
    FireTestWorld::Equip(*w.firer, {{gun, 10}});
    w.GiveRounds(*w.firer, 500);
    EstabVehicle* tank = w.Vehicle(60);
    FireTestWorld::Equip(*w.target, {{tank, 4}});
    w.target->SetCohesion(CPodFloat());
    w.target->SetTraining(CPodFloat());
    w.target->SetExperience(CPodFloat());
    SeedRandom(kVehicleFireSeed);
    VehicleFireRun run(w, gun, 10);
    const std::int32_t fired = run.list[0].roundsFired.ToInt();
    // Without this check the bounds below would hold trivially at 0 rounds and prove nothing.
    ASSERT_GT(fired, 0);
    // 5 a miss, 10 a bounce: never 20 or 40.
    EXPECT_GE(run.tally.effectScore, 5 * fired);
    // With 30 rounds, for instance, the score must lie between 150 and 300. The bound also limits
    // each round to one outcome, as a round counted as both miss and bounce would push the total
    // up.
    EXPECT_LE(run.tally.effectScore, 10 * fired);
    EXPECT_EQ(run.tally.effectScore % 5, 0);
    EXPECT_EQ(w.target->GetEquipmentCount(tank), 4);
    EXPECT_EQ(run.tally.casualties, 0);
    EXPECT_TRUE(run.tally.vehiclesEngaged);
}

TEST(ScenFireEventVehiclesTest, EveryKnockOutCostsAVehicleAndAtLeastOneOfItsCrew)
{
    FireTestWorld w;
    EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 1.0, 500, 2000, 1, 3.0);
    FireTestWorld::Equip(*w.firer, {{gun, 20}});
    w.GiveRounds(*w.firer, 500);
    // A crew of one, so the fraction of it lost rounds to nothing.
    EstabVehicle* tank = w.Vehicle(10, 1);
    // The highest value raises the knock-out chance to about 0.8 x 1.25 = 1 for a round that
    // pierces well, so losses are sure enough to assert.
    tank->SetRonsonability(CPodFloat(1));
    FireTestWorld::Equip(*w.target, {{tank, 6}});
    w.target->SetPersonnel(40);
    w.target->SetCohesion(CPodFloat());
    w.target->SetTraining(CPodFloat());
    w.target->SetExperience(CPodFloat());
    SeedRandom(kVehicleFireSeed);
    VehicleFireRun run(w, gun, 20);
    const std::int32_t lost = 6 - w.target->GetEquipmentCount(tank);
    ASSERT_GT(lost, 0);
    // Even at the highest fraction, 0.8 of a crew of one rounds down to 0, so this holds only if a
    // minimum of one man per vehicle is applied.
    EXPECT_GE(run.tally.casualties, lost);
    // FireAtVehicles itself takes the casualties off the target's strength; the tally reports the
    // same men and must not be subtracted again.
    EXPECT_EQ(w.target->GetPersonnel(), 40 - run.tally.casualties);
    EXPECT_GE(run.tally.effectScore, 40 * lost);
    // Each weapon that fired used its crew of one.
    EXPECT_LT(run.shots, 100);
}

TEST(ScenFireEventVehiclesTest, AKnockOutIsBookedOnTheWeaponThatScoredIt)
{
    FireTestWorld w;
    EstabVehicle* tank = w.Vehicle(10);
    EstabWeapon* rpg = w.Weapon(kEstabWeaponRPG, 1.0, 100);
    EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 1.0, 100);
    VectorVehicleTarget vector;
    vector.Append(VehicleTarget(tank));
    // Both entries hold the same vehicle type, so only their bookings tell them apart in the
    // checks below.
    vector.Append(VehicleTarget(tank));
    // The last argument says whether the firers saw the vehicle destroyed. With false the killer
    // and cause are stored, but the entry stays open and can be hit again.
    vector.RecordKill(0, rpg, false);
    EXPECT_EQ(vector[0].killer, rpg);
    EXPECT_EQ(vector[0].cause, 6);
    EXPECT_EQ(vector.GetOpenCount(), 2) << "not seen destroyed: still fired at";
    // A second knock-out of the same vehicle keeps the first booking.
    vector.RecordKill(0, gun, true);
    EXPECT_EQ(vector.GetOpenCount(), 1);
    // Closing entry 0 moved it behind the open ones, to index 1, where it still names the first
    // weapon. An index is therefore not stable across a knock-out that was seen.
    EXPECT_EQ(vector[1].killer, rpg);
    // Index 0 now means the other vehicle, which has no booking yet, so this time the gun is
    // credited and the cause is 1, not 6.
    vector.RecordKill(0, gun, true);
    EXPECT_EQ(vector[0].cause, 1);
    EXPECT_TRUE(vector.NoneLeft());
}
