// A file's fire step at a unit's men on foot: weapons spread over three
// bands by chance, expected kills rounded per band, one booking of the
// losses at the end; and a whole step from one seed.

#include "combat/FireTestWorld.h"

#include "combat/ScenFireResolutionEvent.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

namespace
{
// The tests that run one call or one step share this seed, so their draws repeat from run to run.
// The last test's pinned outcome belongs to this value.
constexpr int kResolutionPersonnelSeed = 6262;

// A weapon that fires only at men: its anti-armour table is empty.
EstabWeapon* ResolutionRifle(FireTestWorld& w, double accuracy, std::int32_t reach, double rate,
                             std::int32_t burst = 0)
{
    EstabWeapon* weapon = w.builder.AddWeapon("Test rifle", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1, 800, false);
    weapon->SetReliability(CPodFloat(1));
    // Both points of the table carry the same accuracy, at range 0 and at the reach, so a test
    // sets the chance without reckoning with a fall-off over the distance.
    EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiPersonnel, w.ammo, 10, CPodFloat(rate), 0, burst,
                                     {{0, accuracy, 0}, {reach, accuracy, 0}});
    return weapon;
}

ScenFireResolutionEvent* ResolutionPersonnelEvent(FireTestWorld& w)
{
    auto* event = w.world.MakeStep<ScenFireResolutionEvent>(*w.firer);
    event->SetTarget(w.target);
    // The aim point is a value of its own, taken from where the target stands now. A test that
    // moves the target has to do so before calling this, as the whole-step test does.
    event->SetTargetPoint(w.target->GetLocation());
    return event;
}
} // namespace

TEST(ScenFireResolutionEventPersonnelTest, FourWeaponsPutOneNearOneFarAndTwoInTheMiddleWithTwoDraws)
{
    const ScenFireRanges ranges{100, 300, 600};
    for (int seed = 1; seed <= 20; ++seed) {
        SeedRandom(seed);
        // The generator counts its draws, so the difference over the call is what the split took.
        // All twenty seeds must give 1, 2 and 1: with four weapons the draws change no count, yet
        // both are still made.
        const std::uint64_t before = GetRandomDrawCount();
        const ScenFireResolutionEvent::Bands bands = ScenFireResolutionEvent::SplitIntoBands(4, 1000, ranges);
        EXPECT_EQ(GetRandomDrawCount() - before, 2u);
        EXPECT_EQ(bands.nearCount, 1);
        EXPECT_EQ(bands.middleCount, 2);
        EXPECT_EQ(bands.farCount, 1);
    }
}

TEST(ScenFireResolutionEventPersonnelTest, BandsBeyondTheWeaponsReachAreEmptiedWhateverTheDraws)
{
    const ScenFireRanges ranges{100, 300, 600};
    const struct
    {
        // A band survives when its range is no more than the reach: 600 keeps the far band and 599
        // loses it, 300 keeps the middle one and 299 loses it. At 99 even the near band at 100 is
        // out.
        std::int32_t reach;
        bool near, middle, far;
    } cases[] = {{600, true, true, true}, {599, true, true, false}, {300, true, true, false},
                 {299, true, false, false}, {99, false, false, false}};
    for (const auto& c : cases) {
        for (int seed = 1; seed <= 30; ++seed) {
            SeedRandom(seed);
            const ScenFireResolutionEvent::Bands bands = ScenFireResolutionEvent::SplitIntoBands(7, c.reach, ranges);
            if (!c.near) {
                EXPECT_EQ(bands.nearCount, 0) << c.reach;
            }
            if (!c.middle) {
                EXPECT_EQ(bands.middleCount, 0) << c.reach;
            }
            if (!c.far) {
                EXPECT_EQ(bands.farCount, 0) << c.reach;
            }
            // The full seven are asked for only when the far band is in reach. For the shorter
            // reaches the test leaves the total open and checks just the emptied bands.
            if (c.far) {
                EXPECT_EQ(bands.Total(), 7) << c.reach;
            }
        }
    }
}

TEST(ScenFireResolutionEventPersonnelTest, DensityBurstDropAndKillFactors)
{
    const struct
    {
        std::int32_t spacing;
        // Raw values are 4096ths, so 4096 is 1. The factor is still 1 at a spacing of 400, falls
        // to 1792 / 4096 = 0.4375 at 1600 and is a quarter at 1000000.
        std::int32_t raw;
    } density[] = {{1, 4096}, {100, 4096}, {400, 4096}, {1600, 1792}, {1000000, 1024}};
    for (const auto& d : density)
        EXPECT_EQ(ScenFireResolutionEvent::GetDensityFactor(d.spacing).GetRaw(), d.raw) << d.spacing;
    EXPECT_LT(ScenFireResolutionEvent::GetDensityFactor(401), CPodFloat(1));

    // A 20 m burst: b 15, a 706 square metres; 7.06 men at 100 a man.
    const struct
    {
        // At 100 square metres a man the burst covers 7.06 men, raw 28917 after the integer
        // division. At 706 it is one man, and thinner spacing or a burst of 1 or 0 does not bring
        // it below one.
        std::int32_t burst, spacing, raw;
    } bursts[] = {{20, 100, 706 * 4096 / 100}, {20, 706, 4096}, {20, 100000, 4096}, {1, 1, 4096}, {0, 1, 4096}};
    for (const auto& b : bursts)
        EXPECT_EQ(ScenFireResolutionEvent::GetMenPerBurst(b.burst, b.spacing).GetRaw(), b.raw)
            << b.burst << " " << b.spacing;

    const struct
    {
        std::int32_t type;
        double rate;
        std::int32_t range;
        // At 60 m and rate 1 the threshold is 205 / 4096 = 0.05, but 819 = 0.2 for the RPG type;
        // at rate 2 gun and RPG share 102. Nearer than 50 m the raw value is halved and cut to a
        // whole number: 205 gives 102, 819 gives 409, 102 gives 51. At 50 it is still whole, and
        // at 10 it is 0.
        std::int32_t raw;
    } drops[] = {
        {kEstabWeaponSmallArm, 1.0, 60, 205}, {kEstabWeaponRPG, 1.0, 60, 819},     {kEstabWeaponGun, 2.0, 60, 102},
        {kEstabWeaponRPG, 2.0, 60, 102},      {kEstabWeaponSmallArm, 1.0, 45, 102}, {kEstabWeaponRPG, 1.0, 45, 409},
        {kEstabWeaponSmallArm, 2.0, 45, 51},  {kEstabWeaponSmallArm, 1.0, 50, 205}, {kEstabWeaponSmallArm, 1.0, 11, 102},
        {kEstabWeaponRPG, 1.0, 10, 0},        {kEstabWeaponSmallArm, 2.0, 0, 0},
    };
    for (const auto& d : drops)
        EXPECT_EQ(ScenFireResolutionEvent::GetDropThreshold(d.type, CPodFloat(d.rate), d.range).GetRaw(), d.raw)
            << d.type << " " << d.rate << " " << d.range;

    const struct
    {
        std::int32_t range;
        // The upper limit belongs to its band: 100, 300, 500 and 1000 keep the higher value and
        // one metre more takes the next. The expected product is formed in CPodFloat too, so
        // fixed-point rounding does not fail the test.
        double band;
    } kills[] = {{0, 0.25}, {100, 0.25}, {101, 0.2}, {300, 0.2}, {301, 0.15},
                 {500, 0.15}, {501, 0.1}, {1000, 0.1}, {1001, 0.05}};
    for (const auto& k : kills)
        EXPECT_EQ(ScenFireResolutionEvent::GetKillFactor(k.range), CPodFloat(0.075) * CPodFloat(k.band)) << k.range;
}

TEST(ScenFireResolutionEventPersonnelTest, TheKillsOfEveryEntryAreBookedOnceCappedByTheMenOnFootBeforeTheFire)
{
    FireTestWorld w;
    ScenFireResolutionEvent* event = ResolutionPersonnelEvent(w);
    // Every band's chance is 1 and the men stand packed: far more kills
    // than the three men on foot.
    event->SetWeight(CPodFloat(100));
    w.target->SetFrontage(10);
    w.target->SetDepth(10);
    EstabWeapon* rifle = ResolutionRifle(w, 1.0, 2000, 2.0, 40);
    w.GiveRounds(*w.firer, 10000);
    std::vector<ScenFiringWeapon> list{FireTestWorld::Entry(rifle, 30), FireTestWorld::Entry(rifle, 30)};
    ScenFireTally tally;
    // The tally is filled by hand, with three men on foot in a unit of 100. The 97 men left below
    // show that the cap comes from the tally and not from the unit's strength.
    tally.exposedMen = 3;
    std::int32_t pool = 1000;
    std::int32_t animation = 1;
    std::int32_t shellCount = 0;
    std::int32_t shellKind = 4;
    SeedRandom(kResolutionPersonnelSeed);
    event->ResolveFireAtPersonnel(*w.firer, tally, list, pool, ScenFireRanges{50, 50, 50}, CPodFloat(1),
                                  CPodFloat(1), animation, shellCount, shellKind);
    EXPECT_EQ(tally.casualties, 3);
    EXPECT_EQ(w.target->GetPersonnel(), 97);
    EXPECT_EQ(tally.exposedMen, 3) << "the men on foot are not counted down";
    EXPECT_TRUE(tally.personnelEngaged);
    // Two entries of 30 rifles at one man each take 60 men from the pool and leave 940.
    EXPECT_EQ(pool, 1000 - 60);
    // Both entries fired and were charged.
    const std::int32_t fired = list[0].roundsFired.ToInt() + list[1].roundsFired.ToInt();
    EXPECT_GT(list[0].roundsFired, CPodFloat());
    EXPECT_GT(list[1].roundsFired, CPodFloat());
    EXPECT_EQ(w.firer->GetAmmoQuantity(w.ammo), 10000 - fired);
    EXPECT_GE(tally.effectScore, fired) << "at least a man a round";
}

TEST(ScenFireResolutionEventPersonnelTest, AnEntryThatFiredAtVehiclesOrWithoutMenToCrewItIsPassedOver)
{
    FireTestWorld w;
    ScenFireResolutionEvent* event = ResolutionPersonnelEvent(w);
    EstabWeapon* rifle = ResolutionRifle(w, 1.0, 2000, 2.0);
    w.GiveRounds(*w.firer, 500);
    std::vector<ScenFiringWeapon> list{FireTestWorld::Entry(rifle, 10), FireTestWorld::Entry(rifle, 10)};
    // Rounds already on an entry mark it as having fired. It must keep its 3 and take no men, or
    // the second entry would find fewer than four in the pool.
    list[0].roundsFired = CPodFloat(3);
    ScenFireTally tally;
    w.target->FillFireExposure(tally);
    // Four men for the second entry's ten rifles: four weapons manned by
    // the one rounding, the pool spent.
    std::int32_t pool = 4;
    std::int32_t animation = 1;
    std::int32_t shellCount = 0;
    std::int32_t shellKind = 4;
    SeedRandom(kResolutionPersonnelSeed);
    event->ResolveFireAtPersonnel(*w.firer, tally, list, pool, ScenFireRanges{300, 600, 900}, CPodFloat(1),
                                  CPodFloat(1), animation, shellCount, shellKind);
    EXPECT_EQ(list[0].roundsFired, CPodFloat(3));
    EXPECT_EQ(pool, 0);
    EXPECT_GT(list[1].roundsFired, CPodFloat());
    EXPECT_EQ(w.firer->GetAmmoQuantity(w.ammo), 500 - list[1].roundsFired.ToInt());
    EXPECT_EQ(animation, 1) << "small arms leave the kind as it was";
}

TEST(ScenFireResolutionEventPersonnelTest, ATargetWithNoMenOnFootIsNotFiredAtByTheStep)
{
    const struct
    {
        const char* name;
        // Twenty-five tanks with crews of four hold 100 men, the target's whole strength, so
        // nobody is left on foot.
        std::int32_t tanks;
        bool fired;
    } cases[] = {{"all its men crew closed tanks", 25, false}, {"men on foot", 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FireTestWorld w;
        ScenFireResolutionEvent* event = ResolutionPersonnelEvent(w);
        // The rifle has no fire at armour, so rounds spent in either row can only have gone at men
        // and the ammunition is a fair sign of that fire.
        EstabWeapon* rifle = ResolutionRifle(w, 1.0, 2000, 2.0);
        FireTestWorld::Equip(*w.firer, {{rifle, 30}});
        w.GiveRounds(*w.firer, 500);
        if (c.tanks > 0)
            FireTestWorld::Equip(*w.target, {{w.Vehicle(100, 4), c.tanks}});
        ScenFireTally exposure;
        w.target->FillFireExposure(exposure);
        // Checks the setup before the step runs: a row has nobody exposed exactly when it expects
        // no fire.
        ASSERT_EQ(exposure.exposedMen == 0, !c.fired);
        SeedRandom(kResolutionPersonnelSeed);
        TaskEventTestWorld::Run(*event);
        EXPECT_EQ(w.firer->GetAmmoQuantity(w.ammo) < 500, c.fired);
        EXPECT_EQ(event->GetLastFiring().shown, c.fired);
    }
}

// A whole step of riflemen (whose rifles have no anti-armour fire) and an
// anti-tank gun on a company with two tanks, from one seed: the draws and what they did are pinned, so a change in the
// order of the rules' draws shows here.
TEST(ScenFireResolutionEventPersonnelTest, AWholeStepFromOneSeedAlwaysComesOutTheSame)
{
    struct Outcome
    {
        std::uint64_t draws;
        std::int32_t targetMen, tanks, firerRounds;
        bool operator==(const Outcome&) const = default;
    };
    const auto play = [] {
        // Each play builds its own world, so losses, spent rounds and queued events of the first
        // cannot reach the second. The generator is outside the world and is seeded again below.
        FireTestWorld w;
        EstabWeapon* rifle = ResolutionRifle(w, 0.9, 600, 2.0);
        EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 0.6, 120, 1500, 3, 2.0, 10);
        gun->SetCalibre(CPodFloat(57));
        EstabVehicle* tank = w.Vehicle(40, 4);
        FireTestWorld::Equip(*w.firer, {{gun, 2}, {rifle, 80}});
        w.GiveRounds(*w.firer, 1000);
        w.firer->SetPersonnel(120);
        w.firer->SetDeployment(kScenDeploymentDeployed);
        FireTestWorld::Equip(*w.target, {{tank, 2}});
        w.target->SetPersonnel(150);
        w.target->SetLocation({3150, 3000});
        ScenFireResolutionEvent* event = ResolutionPersonnelEvent(w);
        // The file's weight makes the fire tell.
        event->SetWeight(CPodFloat(4));
        // Seeding follows the whole setup and comes right before the count, so draws made while
        // building the world could not shift the step's sequence.
        SeedRandom(kResolutionPersonnelSeed);
        const std::uint64_t before = GetRandomDrawCount();
        TaskEventTestWorld::Run(*event);
        return Outcome{GetRandomDrawCount() - before, w.target->GetPersonnel(), w.target->GetEquipmentCount(tank),
                       w.firer->GetAmmoQuantity(w.ammo)};
    };
    const Outcome first = play();
    EXPECT_EQ(play(), first);
    // The two bounds give the least the fire must do. The pinned outcome after them means 117
    // draws, 150 - 144 = 6 men lost, one of two tanks gone and 1000 - 704 = 296 rounds spent; on a
    // mismatch the message prints the new values in that order.
    EXPECT_LT(first.targetMen, 150) << "the riflemen cost the target men";
    EXPECT_LT(first.firerRounds, 1000);
    // The step, its aftermath and the task cycle after it, as drawn today.
    EXPECT_EQ(first, (Outcome{117, 144, 1, 704}))
        << first.draws << " " << first.targetMen << " " << first.tanks << " " << first.firerRounds;
}
