// A file's fire step at a unit's fighting vehicles: equal-chance picks, one
// face and one knock-out test a shot, flat range accuracy, uniform crew
// losses, with the generator's draws where the rules put them.

#include "combat/FireTestWorld.h"

#include "combat/ScenFireResolutionEvent.h"
#include "estab/EstabEquipmentSize.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
constexpr int kResolutionVehicleSeed = 5151;

// The world's fire from a file's step: its target is the world's target,
// a green and shaken unit that shows its vehicles by the exposure alone.
struct ResolutionVehicleWorld
{
    ResolutionVehicleWorld()
    {
        w.target->SetCohesion(CPodFloat());
        w.target->SetTraining(CPodFloat());
        w.target->SetExperience(CPodFloat());
        event = w.world.MakeStep<ScenFireResolutionEvent>(*w.firer);
        event->SetTarget(w.target);
        event->SetTargetPoint(w.target->GetLocation());
    }
    FireTestWorld w;
    ScenFireResolutionEvent* event = nullptr;
};

// Runs the vehicle fire with one weapon entry at the given range (nearest,
// typical and farthest all at it, so every shot is at that range).
struct ResolutionVehicleRun
{
    ResolutionVehicleRun(ResolutionVehicleWorld& r, const EstabWeapon* weapon, std::int32_t count,
                         std::int32_t range, std::int32_t reach = 2000, std::int32_t men = 100,
                         CPodFloat exposure = CPodFloat(1))
        : list{FireTestWorld::Entry(weapon, count, reach)}, shots(men)
    {
        r.w.target->FillFireExposure(tally);
        const std::uint64_t before = GetRandomDrawCount();
        r.event->ResolveFireAtVehicles(*r.w.firer, tally, list, shots, ScenFireRanges{range, range, range}, 0,
                                       exposure, CPodFloat(1), animation);
        draws = GetRandomDrawCount() - before;
    }
    ScenFireTally tally;
    std::vector<ScenFiringWeapon> list;
    std::int32_t shots;
    std::int32_t animation = 2;
    std::uint64_t draws = 0;
};

// A tank that any hit on it knocks out: a weapon piercing twice its armour
// and a vehicle that burns at once (0.8 x 1.25).
EstabVehicle* ResolutionBurningTank(FireTestWorld& w, std::int32_t crew)
{
    EstabVehicle* tank = w.Vehicle(20, crew);
    tank->SetRonsonability(CPodFloat(1));
    return tank;
}

// Hand-held anti-tank weapons (one round a shot, no range fall-off) whose
// every round hits: the step's weight lifts the chance to 1.
EstabWeapon* ResolutionSureRockets(ResolutionVehicleWorld& r, double penetration, std::int32_t crew = 1)
{
    r.event->SetWeight(CPodFloat(100));
    return r.w.Weapon(kEstabWeaponRPG, 1.0, penetration, 2000, crew, 2.0);
}
} // namespace

TEST(ScenFireResolutionEventVehiclesTest, TheHitFaceFollowsFixedThresholdsOfTheSector)
{
    const struct
    {
        std::int32_t sector;
        std::int32_t range;
        std::int32_t drawRaw;
        std::int32_t face;
    } cases[] = {
        // Front sector: rear to 0.01, side to 0.25, else front.
        {0, 600, 41, 2}, {0, 600, 42, 1}, {0, 600, 1024, 1}, {0, 600, 1025, 0},
        // Flanks: rear to 0.05, side to 0.75.
        {1, 600, 205, 2}, {2, 600, 3072, 1}, {2, 600, 3073, 0},
        // Rear sector: front to 0.1, side to 0.5, else rear.
        {3, 600, 410, 0}, {3, 600, 2048, 1}, {3, 600, 2049, 2},
        // Within 25 m whatever the sector: rear to 0.15, side to 0.65.
        {3, 24, 614, 2}, {0, 24, 2662, 1}, {0, 24, 2663, 0}, {0, 25, 2663, 0}, {3, 25, 2663, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScenFireResolutionEvent::GetHitFace(CPodFloat::FromRaw(c.drawRaw), c.sector, c.range), c.face)
            << c.sector << " " << c.range << " " << c.drawRaw;

    // One draw, made before the sector is looked at.
    const std::uint64_t before = GetRandomDrawCount();
    ScenFireResolutionEvent::DrawHitFacing(7, 600);
    EXPECT_EQ(GetRandomDrawCount() - before, 1u);
}

TEST(ScenFireResolutionEventVehiclesTest, SizeTerrainRangeAndHoldFireFactors)
{
    // Every face against 8 square metres: the side 4 x 2 is the reference,
    // the end 2 x 2 half of it.
    const EstabEquipmentSize size(CPodFloat(4), CPodFloat(2), CPodFloat(2), CPodFloat(1));
    EXPECT_EQ(ScenFireResolutionEvent::GetSizeFactor(size, 1), CPodFloat(1));
    EXPECT_EQ(ScenFireResolutionEvent::GetSizeFactor(size, 0),
              CPodFloatLerp(CPodFloat(0.5), CPodFloat(0.67), CPodFloat(1), 0));
    EXPECT_EQ(ScenFireResolutionEvent::GetSizeFactor(EstabEquipmentSize(CPodFloat(12), CPodFloat(2), CPodFloat(2), CPodFloat(1)), 1),
              CPodFloat(1.33));

    // The ground's effect is not doubled; close in the open it is raised.
    const struct
    {
        double effect;
        std::int32_t range;
        bool builtUp;
        CPodFloat expected;
    } ground[] = {
        {0.2, 500, false, CPodFloat(0.2)},
        {0.2, 100, true, CPodFloat(0.2)},
        {0.2, 100, false, CPodFloat(0.2) * CPodFloat(1.33)},
        {0.2, 50, false, CPodFloat(0.2) * CPodFloat(1.5)},
        {0.2, 10, false, (CPodFloat(0.2) * CPodFloat(1.75)) * CPodFloat(1.5)},
        {0.8, 10, false, CPodFloat(1)},
    };
    for (const auto& g : ground)
        EXPECT_EQ(ScenFireResolutionEvent::GetTerrainHitFactor(CPodFloat(g.effect), g.range, g.builtUp), g.expected)
            << g.effect << " " << g.range;

    const struct
    {
        std::int32_t type;
        std::int32_t range;
        CPodFloat factor;
    } accuracy[] = {
        {kEstabWeaponGun, 2001, CPodFloat(0.6)},  {kEstabWeaponGun, 2000, CPodFloat(0.7)},
        {kEstabWeaponGun, 1001, CPodFloat(0.8)},  {kEstabWeaponGun, 600, CPodFloat(0.9)},
        {kEstabWeaponSmallArm, 101, CPodFloat(1)}, {kEstabWeaponGun, 100, CPodFloat(1.1)},
        {kEstabWeaponGun, 11, CPodFloat(1.1)},    {kEstabWeaponGun, 10, CPodFloat(1.2)},
    };
    for (const auto& a : accuracy)
        EXPECT_EQ(ScenFireResolutionEvent::GetRangeAccuracy(a.type, a.range), CPodFloat(0.2) * a.factor) << a.range;
    EXPECT_EQ(ScenFireResolutionEvent::GetRangeAccuracy(kEstabWeaponRPG, 3000), CPodFloat(1));

    EXPECT_EQ(ScenFireResolutionEvent::GetVehicleHoldFireThreshold(CPodFloat(1), 50), CPodFloat(0.1));
    EXPECT_EQ(ScenFireResolutionEvent::GetVehicleHoldFireThreshold(CPodFloat(2), 50), CPodFloat(0.05));
    EXPECT_EQ(ScenFireResolutionEvent::GetVehicleHoldFireThreshold(CPodFloat(1), 49).GetRaw(), 410 / 2);
    EXPECT_EQ(ScenFireResolutionEvent::GetVehicleHoldFireThreshold(CPodFloat(2), 11).GetRaw(), 205 / 2);
}

TEST(ScenFireResolutionEventVehiclesTest, AShotBeyondReachCostsTheTargetAndRangeDrawsOnlyEvenForALoneVehicle)
{
    ResolutionVehicleWorld r;
    EstabWeapon* gun = r.w.Weapon(kEstabWeaponGun, 1.0, 200);
    r.w.GiveRounds(*r.w.firer, 50);
    EstabVehicle* tank = ResolutionBurningTank(r.w, 3);
    FireTestWorld::Equip(*r.w.target, {{tank, 1}});
    SeedRandom(kResolutionVehicleSeed);
    // Three shots at 600 m by weapons that reach 500 m: the exposure's one
    // rounding, then the target pick (RandomInt(0) of a lone vehicle still
    // draws) and the range of each shot.
    ResolutionVehicleRun run(r, gun, 3, 600, 500);
    EXPECT_EQ(run.draws, 1u + 3u * 2u);
    EXPECT_EQ(r.w.target->GetEquipmentCount(tank), 1);
    EXPECT_FALSE(run.tally.vehiclesEngaged);
    EXPECT_EQ(run.shots, 100);
    EXPECT_EQ(r.w.firer->GetAmmoQuantity(r.w.ammo), 50);
}

TEST(ScenFireResolutionEventVehiclesTest, AKnockedOutVehicleIsShotAtAgainButLostOnceAndEveryRoundScoresTwenty)
{
    ResolutionVehicleWorld r;
    EstabWeapon* rockets = ResolutionSureRockets(r, 200);
    r.w.GiveRounds(*r.w.firer, 50);
    EstabVehicle* tank = ResolutionBurningTank(r.w, 4);
    // Two tanks, half of them exposed: one target entry.
    FireTestWorld::Equip(*r.w.target, {{tank, 2}});
    SeedRandom(kResolutionVehicleSeed);
    // Point-blank: nothing is held, every round hits, every hit kills.
    ResolutionVehicleRun run(r, rockets, 4, 5, 2000, 100, CPodFloat(0.5));
    // All four fired although the only exposed tank was out after the first.
    EXPECT_EQ(run.list[0].roundsFired, CPodFloat(4));
    EXPECT_EQ(run.shots, 100 - 4);
    EXPECT_EQ(r.w.firer->GetAmmoQuantity(r.w.ammo), 50 - 4);
    EXPECT_EQ(run.tally.effectScore, 20 * 4);
    EXPECT_TRUE(run.tally.vehiclesEngaged);
    EXPECT_EQ(run.animation, 2) << "no gun fired";
    EXPECT_EQ(r.w.target->GetEquipmentCount(tank), 1);
    EXPECT_GE(run.tally.casualties, 1);
    EXPECT_LE(run.tally.casualties, 4);
    EXPECT_EQ(r.w.target->GetPersonnel(), 100 - run.tally.casualties);
}

TEST(ScenFireResolutionEventVehiclesTest, TheLoopGoesOnWhileShotsAndAmmunitionLast)
{
    const struct
    {
        const char* name;
        std::int32_t men;
        std::int32_t rounds;
        std::int32_t expectedUsed;
        std::int32_t expectedShots;
    } cases[] = {
        // Two crews of three free: the third weapon is left without a man.
        {"shots", 6, 50, 2, 0},
        // One hand-held round a shot: two rounds, two shots.
        {"ammunition", 100, 2, 2, 100 - 2 * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResolutionVehicleWorld r;
        EstabWeapon* rpg = ResolutionSureRockets(r, 200, 3);
        r.w.GiveRounds(*r.w.firer, c.rounds);
        FireTestWorld::Equip(*r.w.target, {{ResolutionBurningTank(r.w, 2), 3}});
        SeedRandom(kResolutionVehicleSeed);
        ResolutionVehicleRun run(r, rpg, 5, 5, 2000, c.men);
        EXPECT_EQ(run.shots, c.expectedShots);
        EXPECT_EQ(run.list[0].roundsFired, CPodFloat(c.expectedUsed));
        EXPECT_EQ(run.tally.effectScore, 20 * run.list[0].roundsFired.ToInt());
    }
}

TEST(ScenFireResolutionEventVehiclesTest, PointBlankFireIsNeverHeldAndFartherAPoorChanceMayBe)
{
    // A weapon that cannot hit: at 10 m the shot is fired without a
    // hold-fire draw; at 11 m the poor chance costs one.
    std::uint64_t draws[2] = {};
    for (const std::int32_t range : {10, 11}) {
        ResolutionVehicleWorld r;
        EstabWeapon* gun = r.w.Weapon(kEstabWeaponGun, 0.0, 200, 2000, 1, 2.0);
        r.w.GiveRounds(*r.w.firer, 50);
        FireTestWorld::Equip(*r.w.target, {{ResolutionBurningTank(r.w, 2), 1}});
        SeedRandom(kResolutionVehicleSeed);
        ResolutionVehicleRun run(r, gun, 1, range);
        draws[range - 10] = run.draws;
        EXPECT_EQ(r.w.target->GetEquipmentCount(r.w.target->GetEquipment()[0].GetItem()), 1);
    }
    // Exposure, pick, range, reliability, rounds, face.
    EXPECT_EQ(draws[0], 6u);
    EXPECT_EQ(draws[1], 7u);
}

TEST(ScenFireResolutionEventVehiclesTest, PenetrationEqualToTheArmourCannotKillButTheDrawIsStillMade)
{
    std::uint64_t draws[2] = {};
    bool lost[2] = {};
    // The seed 0 draws 0 every time: a knock-out chance of 0 is then met.
    for (const int seed : {kResolutionVehicleSeed, 0}) {
        ResolutionVehicleWorld r;
        EstabWeapon* rockets = ResolutionSureRockets(r, 20);
        r.w.GiveRounds(*r.w.firer, 50);
        EstabVehicle* tank = ResolutionBurningTank(r.w, 2);
        FireTestWorld::Equip(*r.w.target, {{tank, 1}});
        SeedRandom(seed);
        ResolutionVehicleRun run(r, rockets, 1, 5);
        const std::size_t i = seed == 0 ? 1 : 0;
        draws[i] = run.draws;
        lost[i] = r.w.target->GetEquipmentCount(tank) == 0;
        EXPECT_EQ(run.tally.effectScore, 20 * run.list[0].roundsFired.ToInt());
    }
    EXPECT_FALSE(lost[0]);
    EXPECT_TRUE(lost[1]);
    // Exposure, pick, range, reliability, rounds, face, the round's hit and
    // the knock-out draw; the seed 0 also draws the crew lost.
    EXPECT_EQ(draws[0], 8u);
    EXPECT_EQ(draws[1], draws[0] + 1u);
}

TEST(ScenFireResolutionEventVehiclesTest, CrewsAreLostUniformlyFromOneToTheWholeCrew)
{
    std::set<std::int32_t> seen;
    for (int seed = 1; seed <= 60; ++seed) {
        ResolutionVehicleWorld r;
        EstabWeapon* rockets = ResolutionSureRockets(r, 200);
        r.w.GiveRounds(*r.w.firer, 50);
        EstabVehicle* tank = ResolutionBurningTank(r.w, 4);
        FireTestWorld::Equip(*r.w.target, {{tank, 1}});
        SeedRandom(seed);
        ResolutionVehicleRun run(r, rockets, 1, 5);
        ASSERT_EQ(r.w.target->GetEquipmentCount(tank), 0) << seed;
        seen.insert(run.tally.casualties);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{1, 2, 3, 4}));
}
