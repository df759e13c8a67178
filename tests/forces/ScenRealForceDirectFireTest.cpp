// Which of a unit's weapons fire at a range and how many shots each gets,
// the share of crew-served weapons an undeployed unit brings into action,
// the weapon lists by fire table and the ranges between two footprints,
// with seeded draws of the generator in the walk's order.

#include "forces/ForceTestWorld.h"

#include "combat/FireTarget.h"
#include "combat/ScenFireRanges.h"
#include "combat/ScenFiringWeapon.h"
#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forces/WeaponCount.h"
#include "foundation/Random.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace
{
// Drives a unit's direct fire with weapons of flat, known fire values, so that a test can say
// which weapons fire and how many random draws they use. DirectFireWorld makes the weapons and the
// unit; a test then calls the unit and reads the records, counts or ranges it hands back. Random
// draws come from one generator behind free functions, so tests seed it where the outcome hangs on
// the draws and compare its draw count before and after a call. Adding, dropping or moving a draw
// in the firing walk therefore breaks tests here even when the shots still look plausible.
constexpr int kDirectFireTestSeed = 777;

// Units made here share one infantry battalion establishment, so a role set on it holds for every
// unit of that world. Each test builds its own world to keep such changes to itself.
struct DirectFireWorld
{
    // A weapon whose fire value at every range up to its reach is the
    // accuracy given (rate 1, no burst, penetration at the reference).
    EstabWeapon* Weapon(const char* name, std::int32_t type, double accuracy, std::int32_t reach,
                        bool mustDeploy = false, std::int32_t fireType = kEstabFireAntiPersonnel)
    {
        // The table calls below give the same accuracy at 0 and at the reach, so the value stays
        // flat between them: a weapon of 0.5 and reach 1000 is worth 0.5 at range 100.
        EstabWeapon* weapon = world.builder.AddWeapon(name, type, fireType, 1, 800, mustDeploy);
        EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiPersonnel, nullptr, 10, CPodFloat(1), 0, 0,
                                         {{0, accuracy}, {reach, accuracy}});
        // The weapon gets a value against men and one against vehicles, whatever its fire type.
        // The bombardment table is left unset, which the weapon list test relies on.
        EstabSampleBuilder::SetFireTable(*weapon, kEstabTableAntiArmour, nullptr, 10, CPodFloat(1), 0, 0,
                                         {{0, accuracy, 8.0}, {reach, accuracy, 8.0}});
        return weapon;
    }

    // A deployed unit of middling ratings (each factor 1.0) and no
    // suppression, of role Line unless told.
    ScenRealForce* Unit(std::initializer_list<std::pair<EstabEquipment*, std::int32_t>> items,
                        std::int32_t deployment = kScenDeploymentDeployed)
    {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit->SetEquipment(equipment);
        // With these ratings and no suppression the weapon's own value decides the result, so a
        // test that wants a lower chance changes the suppression alone.
        unit->SetCohesion(CPodFloat(0.5));
        unit->SetTraining(CPodFloat(0.5));
        unit->SetExperience(CPodFloat(0.5));
        unit->SetSuppression(CPodFloat());
        unit->SetDeployment(deployment);
        return unit;
    }

    ForceTestWorld world;
};

// A weapon without a record reads as 0 shots. The search stops at the first match, so callers
// count on one record per weapon, even for a weapon mounted on several vehicles.
std::int32_t ShotsOf(const std::vector<ScenFiringWeapon>& list, const EstabWeapon* weapon)
{
    for (const ScenFiringWeapon& record : list)
        if (record.weapon == weapon)
            return record.count;
    return 0;
}

TEST(ScenRealForceDirectFireTest, WeaponsOutOfRangeOrAtTheThresholdNeitherFireNorDraw)
{
    DirectFireWorld w;
    EstabWeapon* rifle = w.Weapon("Rifle", kEstabWeaponOther, 0.5, 400);
    // Its reach of 2000 covers every range tried here, so its value alone keeps it silent: 0.01
    // lies exactly on the threshold, which a weapon must exceed to fire.
    EstabWeapon* faint = w.Weapon("Faint", kEstabWeaponOther, 0.01, 2000);
    ASSERT_EQ(faint->GetFireValue(kEstabTableAntiPersonnel, 100, 1), CPodFloat(0.01));
    ScenRealForce* unit = w.Unit({{rifle, 10}, {faint, 10}});
    SeedRandom(kDirectFireTestSeed);

    // 400 is the rifle's reach itself and already counts as out of range; 1000 lies well beyond
    // it.
    for (const std::int32_t range : {400, 1000}) {
        SCOPED_TRACE(range);
        std::vector<ScenFiringWeapon> list;
        const std::uint64_t before = GetRandomDrawCount();
        unit->DirectFire(list, range, FireTarget{}, CPodFloat(1));
        EXPECT_TRUE(list.empty());
        // A weapon that cannot fire must not use up draws, or it would shift the outcome of every
        // weapon after it in the walk.
        EXPECT_EQ(GetRandomDrawCount(), before);
    }

    // In range the rifle makes its ten trials, the faint weapon still none.
    std::vector<ScenFiringWeapon> list;
    const std::uint64_t before = GetRandomDrawCount();
    unit->DirectFire(list, 399, FireTarget{}, CPodFloat(1));
    EXPECT_EQ(GetRandomDrawCount() - before, 10u);
    EXPECT_EQ(ShotsOf(list, faint), 0);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].weapon, rifle);
    // The record carries the weapon's reach, 400, and not the range fired at, 399.
    EXPECT_EQ(list[0].vehicleRange, 400);
    EXPECT_EQ(list[0].personnelRange, 400);
    EXPECT_GT(list[0].count, 0);
    EXPECT_LE(list[0].count, 10);
}

TEST(ScenRealForceDirectFireTest, AnUndeployedSupportUnitsCrewServedWeaponsDrawButNeverFire)
{
    DirectFireWorld w;
    EstabWeapon* mg = w.Weapon("Machine gun", kEstabWeaponOther, 0.5, 1000, true);
    ScenRealForce* unit = w.Unit({{mg, 8}}, kScenDeploymentUndeployed);
    w.world.builder.GetInfantryBattalion()->SetRole(kEstabRoleSupport);
    std::vector<ScenFiringWeapon> list;
    const std::uint64_t before = GetRandomDrawCount();
    // The support role gives an undeployed crew a share of nought, and a factor of 4 leaves it
    // nought. A trial succeeds on a draw below its chance, so none of the eight can. The trials
    // are made all the same, which moves the generator on by eight, unlike a weapon out of range.
    unit->DirectFire(list, 100, FireTarget{}, CPodFloat(4));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(GetRandomDrawCount() - before, 8u);
}

// Role and task are changed in place between the cases, so the share has to be worked out from
// their present state on each call and not kept from when the unit was made.
TEST(ScenRealForceDirectFireTest, ShareOfAWeaponThatMustDeployByRoleTaskAndType)
{
    DirectFireWorld w;
    EstabWeapon* mg = w.Weapon("Machine gun", kEstabWeaponOther, 0.5, 1000, true);
    EstabWeapon* mortar = w.Weapon("Mortar", kEstabWeaponMortar, 0.5, 1000, true);
    EstabWeapon* free = w.Weapon("Rifle", kEstabWeaponOther, 0.5, 1000, false);
    ScenRealForce* unit = w.Unit({}, kScenDeploymentTakingCover);
    EstabForce* estab = w.world.builder.GetInfantryBattalion();
    // The HQ case has an assault task to show that an assault does not help that role. The last
    // case keeps the HQ role to show that a weapon which need not deploy is not cut by it.
    const struct
    {
        const char* name;
        std::int32_t role;
        bool assault;
        const EstabWeapon* weapon;
        CPodFloat share;
    } cases[] = {
        {"line machine gun", kEstabRoleLine, false, mg, CPodFloat(0.25)},
        {"line mortar", kEstabRoleLine, false, mortar, CPodFloat()},
        {"line support in an assault", kEstabRoleLineSupport, true, mortar, CPodFloat(0.5)},
        {"HQ", kEstabRoleHQ, true, mg, CPodFloat()},
        {"no deployment needed", kEstabRoleHQ, false, free, CPodFloat(1)},
    };
    ScenTask* assault = w.world.Add<ScenTask>();
    assault->SetType(kEstabTaskAssault);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        estab->SetRole(c.role);
        // Cases without an assault clear the task, or the one set by an earlier case would still
        // raise their share.
        unit->SetTask(c.assault ? assault : nullptr);
        EXPECT_EQ(unit->GetUndeployedFireShare(*c.weapon), c.share);
    }
    unit->SetTask(nullptr);
    // The role is still HQ from the last case, which gives nothing to a weapon that must deploy.
    // Being deployed overrides that and brings the full share.
    unit->SetDeployment(kScenDeploymentDeployed);
    EXPECT_EQ(unit->GetUndeployedFireShare(*mortar), CPodFloat(1));
}

TEST(ScenRealForceDirectFireTest, FiringCountOfWeaponsThatMustDeploy)
{
    DirectFireWorld w;
    EstabWeapon* mortar = w.Weapon("Mortar", kEstabWeaponMortar, 0.5, 1000, true);
    EstabWeapon* atGun = w.Weapon("AT gun", kEstabWeaponGun, 0.5, 1000, true, kEstabFireAntiArmour);
    EstabWeapon* fieldGun = w.Weapon("Field gun", kEstabWeaponGun, 0.5, 1000, true);
    EstabWeapon* smallArm = w.Weapon("Rifle", kEstabWeaponSmallArm, 0.5, 1000, true);
    EstabWeapon* freeMortar = w.Weapon("Light mortar", kEstabWeaponMortar, 0.5, 1000, false);
    ScenRealForce* unit = w.Unit({}, kScenDeploymentTakingCover);
    // The fraction left over when a share is turned into whole weapons is settled by chance, so
    // the seed makes each run give the same count.
    SeedRandom(kDirectFireTestSeed);

    // 10 x 0.4 is held as 3.999: 3 or 4 by chance.
    const std::int32_t coverMortars = unit->GetFiringCount(*mortar, 10);
    EXPECT_TRUE(coverMortars == 3 || coverMortars == 4) << coverMortars;
    // These counts give whole results, so chance has no part: 8 guns at a half are 4, at a quarter
    // 2. Halves and quarters are held exactly in binary, unlike 0.4. The small arm is marked as
    // having to deploy and still fires in full, so its type exempts it.
    const struct
    {
        const char* name;
        std::int32_t deployment;
        const EstabWeapon* weapon;
        std::int32_t count;
        std::int32_t expected;
    } exact[] = {
        {"anti-armour gun taking cover", kScenDeploymentTakingCover, atGun, 8, 4},
        {"anti-armour gun undeployed", kScenDeploymentUndeployed, atGun, 8, 2},
        {"field gun taking cover", kScenDeploymentTakingCover, fieldGun, 8, 2},
        {"small arms all fire", kScenDeploymentUndeployed, smallArm, 8, 8},
        {"weapons that need not deploy all fire", kScenDeploymentUndeployed, freeMortar, 8, 8},
        {"deployed mortars all fire", kScenDeploymentDeployed, mortar, 10, 10},
    };
    for (const auto& c : exact) {
        SCOPED_TRACE(c.name);
        unit->SetDeployment(c.deployment);
        EXPECT_EQ(unit->GetFiringCount(*c.weapon, c.count), c.expected);
    }
    unit->SetDeployment(kScenDeploymentUndeployed);
    const std::int32_t undeployedMortars = unit->GetFiringCount(*mortar, 10);
    // The share of ten mortars lies between one and two, so either whole number is a right answer.
    EXPECT_TRUE(undeployedMortars == 1 || undeployedMortars == 2) << undeployedMortars;
}

TEST(ScenRealForceDirectFireTest, TheWeaponsBestSuitedToTheTargetWeighMost)
{
    DirectFireWorld w;
    EstabWeapon* best = w.Weapon("Best", kEstabWeaponOther, 0.5, 1000);
    EstabWeapon* half = w.Weapon("Half", kEstabWeaponOther, 0.25, 1000);
    ScenRealForce* unit = w.Unit({{best, 1}, {half, 1}});
    // The caller supplies the best value among the weapons, and each weapon is weighed against it.
    // The results below fit 1 + 1.5 x value / best: 0.5 / 0.5 gives 2.5 and 0.25 / 0.5 gives 1.75.
    const CPodFloat bestValue(0.5);
    const ScenRealForce::DirectFireTargetKind men{true, false};
    const ScenRealForce::DirectFireTargetKind vehicles{false, true};
    const ScenRealForce::DirectFireTargetKind both{true, true};
    const ScenRealForce::DirectFireTargetKind nothing{false, false};
    EXPECT_EQ(unit->GetDirectFireWeighting(*best, 100, men, bestValue, bestValue), CPodFloat(2.5));
    EXPECT_EQ(unit->GetDirectFireWeighting(*half, 100, men, bestValue, bestValue), CPodFloat(1.75));
    EXPECT_EQ(unit->GetDirectFireWeighting(*half, 100, vehicles, bestValue, bestValue), CPodFloat(1.75));
    // Against a target with both men and vehicles the two weights are multiplied, 1.75 x 1.75 =
    // 3.0625, not added or averaged.
    EXPECT_EQ(unit->GetDirectFireWeighting(*half, 100, both, bestValue, bestValue), CPodFloat(1.75) * CPodFloat(1.75));
    EXPECT_EQ(unit->GetDirectFireWeighting(*half, 100, nothing, bestValue, bestValue), CPodFloat(1));
    // At its reach the weapon cannot fire and gets a negative weight, which a caller can tell
    // apart from the neutral 1 given when there is nothing to aim at.
    EXPECT_LT(unit->GetDirectFireWeighting(*half, 1000, men, bestValue, bestValue), CPodFloat());
}

// The generator's next draws, without disturbing it.
std::vector<CPodFloat> NextDraws(int seed, std::size_t n)
{
    // Seeding first makes the list start at the seed's first draw, whatever was drawn before.
    SeedRandom(seed);
    std::vector<CPodFloat> draws;
    for (std::size_t i = 0; i < n; ++i)
        draws.push_back(Random());
    // Seeding again puts the generator back, so the code under test meets the very draws just
    // listed. A call for no draws simply seeds.
    SeedRandom(seed);
    return draws;
}

TEST(ScenRealForceDirectFireTest, DrawsRunDepthFirstSmallArmsDrawThenTrialsThenMountedItems)
{
    DirectFireWorld w;
    EstabWeapon* gun = w.Weapon("Gun", kEstabWeaponOther, 0.5, 1000);
    EstabWeapon* mg = w.Weapon("Vehicle MG", kEstabWeaponSmallArm, 0.5, 1000);
    EstabWeapon* coax = w.Weapon("Turret gun", kEstabWeaponOther, 0.5, 1000);
    EstabVehicle* turret = w.world.builder.AddVehicle("Turret", kEstabVehicleDummy, 0, CPodFloat(), CPodFloat());
    turret->SetSubEquipmentCount(coax, 1);
    EstabVehicle* carrier = w.world.builder.AddVehicle("Carrier", kEstabVehicleOther, 2, CPodFloat(10), CPodFloat(1));
    carrier->SetSubEquipmentCount(mg, 2);
    carrier->SetSubEquipmentCount(turret, 1);
    // The walk takes the guns first, then the carrier with its machine guns before its turret.
    // Counted from 0, draws 0 to 2 are the gun trials, 3 the small-arms draw, 4 to 7 the machine
    // gun trials and 8 and 9 the turret guns.
    ScenRealForce* unit = w.Unit({{gun, 3}, {carrier, 2}});
    // Steadiness 0.5 is also every trial's chance: 1 x 1 x 1 x 1 x 0.5.
    unit->SetSuppression(CPodFloat(0.5));
    const CPodFloat p(0.5);

    // A seed whose small-arms draw (the fourth) lets the machine guns fire.
    int seed = kDirectFireTestSeed;
    // A small-arms draw equal to the steadiness still lets the guns fire, so only higher draws are
    // passed over.
    while (NextDraws(seed, 4)[3] > p)
        ++seed;
    const std::vector<CPodFloat> draws = NextDraws(seed, 3 + 1 + 4 + 2);
    // Counts the successes in one stretch of the foretold draws. A trial needs a draw strictly
    // below the chance, unlike the small-arms draw.
    const auto hits = [&](std::size_t first, std::size_t n) {
        std::int32_t shots = 0;
        for (std::size_t i = first; i < first + n; ++i)
            shots += draws[i] < p ? 1 : 0;
        return shots;
    };
    std::vector<ScenFiringWeapon> list;
    // Read after the seed search, so that the draws made while looking ahead are not counted.
    const std::uint64_t before = GetRandomDrawCount();
    unit->DirectFire(list, 100, FireTarget{}, CPodFloat(1));
    EXPECT_EQ(GetRandomDrawCount() - before, 10u) << "3 gun trials, the small-arms draw, 2 x 2 MG trials, 2 x 1 turret";
    EXPECT_EQ(ShotsOf(list, gun), hits(0, 3));
    EXPECT_EQ(ShotsOf(list, mg), hits(4, 4));
    EXPECT_EQ(ShotsOf(list, coax), hits(8, 2));

    // A shaken crew keeps its machine guns silent and makes no trials for
    // them, but the turret under the carrier still fires.
    seed = kDirectFireTestSeed;
    while (NextDraws(seed, 4)[3] <= p)
        ++seed;
    NextDraws(seed, 0);
    const std::uint64_t start = GetRandomDrawCount();
    list.clear();
    unit->DirectFire(list, 100, FireTarget{}, CPodFloat(1));
    // Three gun trials, the failed small-arms draw and two turret trials. The four machine gun
    // trials are left out altogether, so the turret uses draws 4 and 5 here.
    EXPECT_EQ(GetRandomDrawCount() - start, 6u);
    EXPECT_EQ(ShotsOf(list, mg), 0);
}

TEST(ScenRealForceDirectFireTest, WeaponListsMultiplyCountsDownEveryLevel)
{
    DirectFireWorld w;
    EstabWeapon* gun = w.Weapon("Gun", kEstabWeaponGun, 0.5, 1000);
    EstabWeapon* rifle = w.Weapon("Rifle", kEstabWeaponSmallArm, 0.5, 400);
    EstabVehicle* turret = w.world.builder.AddVehicle("Turret", kEstabVehicleDummy, 0, CPodFloat(), CPodFloat());
    turret->SetSubEquipmentCount(gun, 1);
    EstabVehicle* tank = w.world.builder.AddVehicle("Tank", kEstabVehicleTank, 5, CPodFloat(50), CPodFloat(1));
    tank->SetSubEquipmentCount(turret, 2);
    ScenRealForce* unit = w.Unit({{rifle, 20}, {tank, 3}});
    std::vector<WeaponCount> out;
    unit->GetWeaponsForFireTable(kEstabTableAntiPersonnel, out);
    ASSERT_EQ(out.size(), 2u);
    // The list follows the order in which the unit holds its items, with mounted weapons taking
    // their vehicle's place.
    EXPECT_EQ(out[0].weapon.Get(), rifle);
    EXPECT_EQ(out[0].count, 20);
    EXPECT_EQ(out[1].weapon.Get(), gun);
    EXPECT_EQ(out[1].count, 6) << "3 tanks x 2 turrets x 1 gun";
    out.clear();
    unit->GetWeaponsForFireTable(kEstabTableBombard, out);
    EXPECT_TRUE(out.empty()) << "no weapon here can bombard";
}

TEST(ScenRealForceDirectFireTest, HugeOrLoopingMountingsSaturateAndEnd)
{
    DirectFireWorld w;
    EstabWeapon* gun = w.Weapon("Gun", kEstabWeaponOther, 0.5, 1000);
    EstabVehicle* a = w.world.builder.AddVehicle("A", kEstabVehicleOther, 1, CPodFloat(10), CPodFloat(1));
    EstabVehicle* b = w.world.builder.AddVehicle("B", kEstabVehicleOther, 1, CPodFloat(10), CPodFloat(1));
    a->SetSubEquipmentCount(b, 100000);
    b->SetSubEquipmentCount(gun, 100000);
    b->SetSubEquipmentCount(a, 1);
    // 100000 x 100000 x 100000 is 10 to the 15th, far past a 32-bit count, so the product has to
    // be capped and not allowed to wrap.
    ScenRealForce* unit = w.Unit({{a, 100000}});
    std::vector<WeaponCount> out;
    unit->GetWeaponsForFireTable(kEstabTableAntiPersonnel, out);
    ASSERT_EQ(out.size(), 1u) << "b's loop back to a is not walked again";
    EXPECT_EQ(out[0].count, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ScenRealForce::SaturatingCount(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ScenRealForce::SaturatingCount(-5), 0);

    // Fire walks the same loop once.
    EstabVehicle* c = w.world.builder.AddVehicle("C", kEstabVehicleOther, 1, CPodFloat(10), CPodFloat(1));
    EstabVehicle* d = w.world.builder.AddVehicle("D", kEstabVehicleOther, 1, CPodFloat(10), CPodFloat(1));
    // Fire makes a trial for each gun, so this loop uses small counts where the list above could
    // use huge ones.
    c->SetSubEquipmentCount(d, 2);
    d->SetSubEquipmentCount(gun, 1);
    d->SetSubEquipmentCount(c, 1);
    ScenRealForce* looping = w.Unit({{c, 3}});
    std::vector<ScenFiringWeapon> list;
    const std::uint64_t before = GetRandomDrawCount();
    looping->DirectFire(list, 100, FireTarget{}, CPodFloat(1));
    EXPECT_EQ(GetRandomDrawCount() - before, 6u) << "3 x 2 x 1 guns, each one trial";

    // A chain deeper than any real mounting is cut off, not walked.
    std::vector<EstabVehicle*> chain;
    for (int i = 0; i < 20; ++i)
        chain.push_back(w.world.builder.AddVehicle("Link", kEstabVehicleOther, 1, CPodFloat(10), CPodFloat(1)));
    // Stops one short of the end, as the last link has no next one to carry.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->SetSubEquipmentCount(chain[i + 1], 1);
    chain.back()->SetSubEquipmentCount(gun, 1);
    // The gun on the cap's last link is mounted kSubEquipmentDepthCap levels down.
    chain[ScenRealForce::kSubEquipmentDepthCap - 1]->SetSubEquipmentCount(gun, 1);
    // Both guns hang from this one chain, the far one 20 levels down, so the single entry expected
    // shows where the walk stops.
    ScenRealForce* deep = w.Unit({{chain.front(), 1}});
    out.clear();
    deep->GetWeaponsForFireTable(kEstabTableAntiPersonnel, out);
    EXPECT_EQ(out.size(), 1u) << "only the gun within the cap";
}

TEST(ScenRealForceDirectFireTest, RangesBetweenTwoFootprints)
{
    DirectFireWorld w;
    ScenRealForce* unit = w.Unit({});
    unit->SetLocation(FPPoint<std::int32_t>(5000, 5000));
    unit->SetFrontage(300);
    unit->SetDepth(300);
    // Half of the firer's 300 is 150 and half of the target's 200 is 100. At 1000 the gap is 1000
    // - 250 = 750 and the far ends are 1250 apart; at 10 the gap would be negative and is held at
    // 0.
    const struct
    {
        std::int32_t distance;
        ScenFireRanges expected;
    } cases[] = {
        {1000, {750, 1000, 1250}},
        // Inside the firer's footprint: 150 - 10 - 100.
        {10, {0, 10, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        ScenFireRanges out;
        unit->GetFireRanges(0, 0, FPPoint<std::int32_t>(5000 + c.distance, 5000), 200, 200, out);
        EXPECT_EQ(out.nearest, c.expected.nearest);
        EXPECT_EQ(out.typical, c.expected.typical);
        EXPECT_EQ(out.farthest, c.expected.farthest);
    }
}
} // namespace
