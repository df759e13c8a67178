// Direct fire at a unit's men: the depth groups, the rounds the weapons
// bring, the density and burst of the fire, hold fire, the men hit, what an
// entry is charged and the firing shown, and whole fire steps pinned to the
// generator's draws.

#include "combat/FireTestWorld.h"

#include "foundation/Random.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kPersonnelFireSeed = 9001;

ScenFireRanges PersonnelFireRanges(std::int32_t nearest, std::int32_t typical, std::int32_t farthest)
{
    ScenFireRanges ranges;
    ranges.nearest = nearest;
    ranges.typical = typical;
    ranges.farthest = farthest;
    return ranges;
}
} // namespace

TEST(ScenFireEventPersonnelTest, ExposureAndTheThreeDepthGroups)
{
    const struct
    {
        const char* name;
        double targetFactor;
        bool covered;
        std::int32_t farthest;
        CPodFloat exposure;
    } cases[] = {
        {"open ground within 200 m", 0.5, false, 200, CPodFloat(1)},
        {"cover within 200 m", 0.5, true, 200, CPodFloat(0.75)},
        {"beyond 200 m", 0.5, true, 201, CPodFloat(0.5)},
        {"beyond 200 m in the open", 0.8, false, 201, CPodFloat(0.8)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScenFireEvent::GetPersonnelExposure(CPodFloat(c.targetFactor), c.covered,
                                                      PersonnelFireRanges(50, 100, c.farthest)),
                  c.exposure)
            << c.name;

    FireTestWorld w;
    ScenFireTally tally;
    tally.exposedMen = 100;
    tally.openTopOccupants = 10;
    w.event->SplitTargetIntoGroups(tally, CPodFloat(1));
    // The shares are fixed point: 0.2 is a hair under a fifth, so a fifth
    // of 100 men comes out at 19.
    const std::int32_t foot[] = {19, 50, 30};
    const std::int32_t riding[] = {1, 5, 3};
    for (std::int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(w.event->GetFireGroup(i).exposedMen, foot[i]) << i;
        EXPECT_EQ(w.event->GetFireGroup(i).openTopOccupants, riding[i]) << i;
    }
    // Shares are cut down, never rounded up.
    w.event->SplitTargetIntoGroups(tally, CPodFloat(0.75));
    EXPECT_EQ(w.event->GetFireGroup(0).exposedMen, 14);
    EXPECT_EQ(w.event->GetFireGroup(1).exposedMen, 37);
}

TEST(ScenFireEventPersonnelTest, AHandHeldAntiTankWeaponBarelyFiresAtMenUnlessTheyAreDugIn)
{
    FireTestWorld w;
    EstabWeapon* rpg = w.Weapon(kEstabWeaponRPG, 0.5, 100, 2000, 1, 10.0);
    w.firer->SetSuppression(CPodFloat());
    const struct
    {
        std::int32_t deployment;
        std::int32_t least, most;
    } cases[] = {
        // 10 weapons x 10 rounds x the firer's quality, a hundredth of it.
        {kScenDeploymentUndeployed, 0, 1},
        {kScenDeploymentDeployed, 0, 1},
        {kScenDeploymentDugIn, 40, 100},
        {kScenDeploymentFortified, 40, 100},
    };
    SeedRandom(kPersonnelFireSeed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deployment);
        w.target->SetDeployment(c.deployment);
        ScenFiringWeapon entry = FireTestWorld::Entry(rpg, 10);
        entry.middleCount = 10;
        const std::int32_t rounds =
            w.event->GetRoundsAtGroup(1, 500, *w.firer, entry, ScenFireEvent::GetFirerQuality(*w.firer));
        EXPECT_GE(rounds, c.least);
        EXPECT_LE(rounds, c.most);
    }
}

TEST(ScenFireEventPersonnelTest, HitsOnOneManCountOnceAndEveryShotDrawsTwice)
{
    const struct
    {
        const char* name;
        double chance;
        std::int32_t shots, men;
        std::int32_t least, most;
    } cases[] = {
        {"sure shots at ten men", 1.0, 100, 10, 10, 10},
        {"no chance", 0.0, 100, 10, 0, 0},
        {"one man", 1.0, 5, 1, 1, 1},
        {"no shots", 1.0, 0, 10, 0, 0},
        {"half the shots hit", 0.5, 200, 5000, 70, 130},
    };
    SeedRandom(kPersonnelFireSeed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = GetRandomDrawCount();
        const std::int32_t lost = ScenFireEvent::CountCasualties(CPodFloat(c.chance), c.shots, c.men);
        EXPECT_GE(lost, c.least);
        EXPECT_LE(lost, c.most);
        EXPECT_EQ(GetRandomDrawCount() - before, 2u * static_cast<std::uint64_t>(c.shots));
    }
}

TEST(ScenFireEventPersonnelTest, ASingleShotEntryKeepsAsManyWeaponsAsRoundsLeft)
{
    FireTestWorld w;
    EstabWeapon* launcher = w.Weapon(kEstabWeaponRPG, 0.5, 100);
    launcher->SetSingleShot(true);
    FireTestWorld::Equip(*w.firer, {{launcher, 10}});
    w.GiveRounds(*w.firer, 10);
    ScenFiringWeapon entry = FireTestWorld::Entry(launcher, 10);
    std::int32_t animation = 1;
    std::int32_t shellCount = 0;
    std::int32_t shellKind = 4;
    ScenFireEvent::ChargePersonnelFire(*w.firer, entry, 10, 3, animation, shellCount, shellKind);
    EXPECT_EQ(w.firer->GetEquipmentCount(launcher), 7);
    EXPECT_EQ(w.firer->GetAmmoQuantity(w.ammo), 7);
    EXPECT_EQ(entry.roundsFired, CPodFloat(3));
    EXPECT_EQ(animation, 2) << "an anti-tank weapon shows as one";
    // Never charged beyond what it holds.
    ScenFireEvent::ChargePersonnelFire(*w.firer, entry, 7, 9, animation, shellCount, shellKind);
    EXPECT_EQ(w.firer->GetEquipmentCount(launcher), 0);
    EXPECT_EQ(entry.roundsFired, CPodFloat(7));
}

TEST(ScenFireEventPersonnelTest, TheHeaviestWeaponFiredChoosesTheAnimation)
{
    FireTestWorld w;
    const auto gun = [&w](double calibre) {
        EstabWeapon* weapon = w.Weapon(kEstabWeaponGun, 0.5, 50);
        weapon->SetCalibre(CPodFloat(calibre));
        return weapon;
    };
    const struct
    {
        double calibre;
        std::int32_t kind;
    } guns[] = {{50, 5}, {75, 3}, {88, 3}, {105, 7}};
    for (const auto& g : guns)
        EXPECT_EQ(ScenFireEvent::GetNextAnimationKind(1, *gun(g.calibre)), g.kind) << g.calibre;

    // Small arms, then a mortar, then a 75 mm gun.
    std::int32_t kind = 1;
    kind = ScenFireEvent::GetNextAnimationKind(kind, *w.Weapon(kEstabWeaponSmallArm, 0.5, 0));
    EXPECT_EQ(kind, 1);
    kind = ScenFireEvent::GetNextAnimationKind(kind, *w.Weapon(kEstabWeaponMortar, 0.5, 0));
    EXPECT_EQ(kind, 4);
    kind = ScenFireEvent::GetNextAnimationKind(kind, *gun(75));
    EXPECT_EQ(kind, 3);
    // A rocket launcher outranks a gun; nothing but "other" outranks rockets.
    kind = ScenFireEvent::GetNextAnimationKind(kind, *w.Weapon(kEstabWeaponRocketLauncher, 0.5, 0));
    EXPECT_EQ(kind, 8);
    EXPECT_EQ(ScenFireEvent::GetNextAnimationKind(kind, *gun(105)), 8);
}

TEST(ScenFireEventPersonnelTest, DensityOfTheMenAndTheReachOfABurst)
{
    FireTestWorld w;
    ASSERT_EQ(w.event->GetReferenceDensity(), CPodFloat(100));
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 0);
    const ScenFiringWeapon entry = FireTestWorld::Entry(rifle, 10);
    ScenFireTally group;
    group.exposedMen = 50;
    const struct
    {
        const char* name;
        std::int32_t frontage, depth, personnel, range;
        CPodFloat density;
    } cases[] = {
        {"at the reference spacing", 200, 100, 200, 500, CPodFloat(0.5)},
        {"ten times as thin", 200, 100, 20, 500, CPodFloat(0.14)},
        // A man a square metre at least: 1 / 100 of the reference.
        {"packed tight", 10, 10, 200, 500, CPodFloat::FromRaw(4076)},
        {"at point-blank range, raised", 200, 100, 200, 0, CPodFloat(0.75)},
        {"no men", 200, 100, 0, 500, CPodFloat::FromRaw(4076)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.target->SetFrontage(c.frontage);
        w.target->SetDepth(c.depth);
        w.target->SetPersonnel(c.personnel);
        const ScenFireEvent::GroupFactors factors = w.event->GetGroupFactors(group, entry, c.range);
        EXPECT_NEAR(factors.density.GetRaw(), c.density.GetRaw(), 2);
        EXPECT_EQ(factors.menPerRound, CPodFloat(1)) << "no burst, one man a round";
    }

    // A shell bursting 20 m round (15 m effective) over 200 x 100 m reaches
    // int(pi x 225) = 706 of 20000 square metres, 0.0353 of the men.
    EstabWeapon* mortar = w.Weapon(kEstabWeaponMortar, 0.5, 0, 2000, 1, 1.0, 20);
    w.target->SetPersonnel(200);
    w.target->SetFrontage(200);
    w.target->SetDepth(100);
    group.exposedMen = 20;
    ScenFireEvent::GroupFactors burst = w.event->GetGroupFactors(group, FireTestWorld::Entry(mortar, 1), 500);
    EXPECT_EQ(burst.menPerRound, CPodFloat(1)) << "at least one man";
    group.exposedMen = 1000;
    burst = w.event->GetGroupFactors(group, FireTestWorld::Entry(mortar, 1), 500);
    EXPECT_NEAR(burst.menPerRound.ToDouble(), 1000 * 706 / 20000.0, 0.2);
    EXPECT_EQ(burst.suppressionPerRound, burst.menPerRound * CPodFloat(10));
    // A target of no area: every man of the group is within the burst.
    w.target->SetFrontage(0);
    burst = w.event->GetGroupFactors(group, FireTestWorld::Entry(mortar, 1), 500);
    EXPECT_EQ(burst.menPerRound, CPodFloat(1000));
}

// The men one round reaches, men x min(1, reached area / target area), is
// worked out whole in the 64-bit type: the share of the area keeps its 16
// fraction bits until the men multiply it. Raw values worked by hand.
TEST(ScenFireEventPersonnelTest, MenReachedPerRoundKeepTheShareOfTheAreaInSixtyFourBits)
{
    FireTestWorld w;
    const struct
    {
        const char* name;
        std::int32_t type, burst, frontage, depth, men;
        std::int32_t raw;
    } cases[] = {
        // Effective radius 15, area 706 of 20000: share 2313 / 65536.
        {"mortar over 200 x 100 m, 1000 men", kEstabWeaponMortar, 20, 200, 100, 1000, 144562},
        // A gun's radius is half its burst: 20 m, area 1256 of 5000.
        {"gun over 100 x 50 m, 300 men", kEstabWeaponGun, 40, 100, 50, 300, 308662},
        // The burst (30 m across) covers a third of the depth and two thirds
        // of the front: 156 of 200 square metres.
        {"mortar wider than a 20 x 10 m target, 50 men", kEstabWeaponMortar, 20, 20, 10, 50, 159743},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EstabWeapon* weapon = w.Weapon(c.type, 0.5, 0, 2000, 1, 1.0, c.burst);
        w.target->SetPersonnel(c.men);
        w.target->SetFrontage(c.frontage);
        w.target->SetDepth(c.depth);
        ScenFireTally group;
        group.exposedMen = c.men;
        const ScenFireEvent::GroupFactors factors = w.event->GetGroupFactors(group, FireTestWorld::Entry(weapon, 1), 500);
        EXPECT_EQ(factors.menPerRound.GetRaw(), c.raw);
        EXPECT_EQ(factors.suppressionPerRound, factors.menPerRound * CPodFloat(10));
    }
}

TEST(ScenFireEventPersonnelTest, HoldFireOnlyForPoorShots)
{
    FireTestWorld w;
    EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 0.5, 0, 400);
    EstabSampleBuilder::SetFireTable(*gun, kEstabTableAntiPersonnel, w.ammo, 10, CPodFloat(1), 100, 0,
                                     {{0, 0.9}, {400, 0.9}, {3000, 0.001}});
    const struct
    {
        const char* name;
        double chance;
        std::int32_t shots, range, active;
        bool never, always;
    } cases[] = {
        {"more than a hit a weapon", 0.6, 20, 50, 10, true, false},
        {"no shots", 0.5, 0, 200, 1, false, true},
        {"inside the minimum range", 0.5, 1, 50, 1, false, true},
        {"good shots in effective range", 0.5, 1, 150, 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CPodFloat hold =
            ScenFireEvent::GetPersonnelHoldFireChance(*gun, CPodFloat(c.chance), c.shots, c.range, *w.firer, c.active);
        if (c.never) {
            EXPECT_EQ(hold, CPodFloat());
        }
        if (c.always) {
            EXPECT_EQ(hold, CPodFloat(1));
        }
    }
    // A poor shot far out: held by the firer's temper and task.
    const CPodFloat poor =
        ScenFireEvent::GetPersonnelHoldFireChance(*gun, CPodFloat(0.005), 1, 2500, *w.firer, 1);
    EXPECT_GT(poor, CPodFloat(0.5));
    EXPECT_LT(poor, CPodFloat(1.3));

    // Reduced accuracies of small arms between their points.
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.5, 0);
    EXPECT_EQ(ScenFireEvent::GetSmallArmsAccuracyFactor(FireTestWorld::Entry(rifle, 1), 150), CPodFloat(0.25));
    rifle->SetMustDeployToFire(true);
    EXPECT_NEAR(ScenFireEvent::GetSmallArmsAccuracyFactor(FireTestWorld::Entry(rifle, 1), 400).ToDouble(), 0.31, 0.002);
    EXPECT_EQ(ScenFireEvent::GetSmallArmsAccuracyFactor(FireTestWorld::Entry(gun, 1), 400), CPodFloat(1));
}

// A whole fire step of riflemen and an anti-tank gun on a company with two
// tanks, from one seed: the draws and what they did are pinned, so a change
// in the order of the rules' draws shows here.
TEST(ScenFireEventPersonnelTest, AWholeFireStepFromOneSeedAlwaysComesOutTheSame)
{
    struct Outcome
    {
        std::uint64_t draws;
        std::int32_t targetMen, tanks, firerRounds;
        bool operator==(const Outcome&) const = default;
    };
    const auto play = [] {
        FireTestWorld w;
        EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.9, 0, 600, 1, 2.0);
        EstabWeapon* gun = w.Weapon(kEstabWeaponGun, 0.6, 120, 1500, 3, 2.0, 10);
        gun->SetCalibre(CPodFloat(57));
        EstabVehicle* tank = w.Vehicle(40, 4);
        FireTestWorld::Equip(*w.firer, {{rifle, 80}, {gun, 2}});
        w.GiveRounds(*w.firer, 1000);
        w.firer->SetPersonnel(120);
        w.firer->SetDeployment(kScenDeploymentDeployed);
        FireTestWorld::Equip(*w.target, {{tank, 2}});
        w.target->SetPersonnel(150);
        w.target->SetLocation({3400, 3000});
        w.event->SetTargetPoint(w.target->GetLocation());
        SeedRandom(kPersonnelFireSeed);
        const std::uint64_t before = GetRandomDrawCount();
        TaskEventTestWorld::Run(*w.event);
        return Outcome{GetRandomDrawCount() - before, w.target->GetPersonnel(), w.target->GetEquipmentCount(tank),
                       w.firer->GetAmmoQuantity(w.ammo)};
    };
    const Outcome first = play();
    EXPECT_EQ(play(), first);
    EXPECT_LT(first.targetMen, 150) << "the fire cost the target men";
    EXPECT_LT(first.firerRounds, 1000);
    // The step, its aftermath and the task cycle after it, as drawn today.
    EXPECT_EQ(first, (Outcome{1348, 116, 2, 882}))
        << first.draws << " " << first.targetMen << " " << first.tanks << " " << first.firerRounds;
}
