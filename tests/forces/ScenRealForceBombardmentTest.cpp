// The firing side of a bombardment, the armoured vehicles a unit shows to
// enemy fire, the weight of recent bombardments and air strikes on it and
// the fading of its fire counters, with seeded draws of the generator.

#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTestAccess.h"

#include "estab/EstabFireTable.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceQueries.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"
#include "scenario/ScenBlastEffect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks how a unit turns its guns into bombardment records, which of its armoured vehicles it
// exposes, and how hits on it become rates that later fade. Each test makes its own world with
// purpose-built equipment, so mountings and target classes can be changed without touching another
// test. The firing and exposure results depend on the unit's ratings and suppression, while the
// rates depend on hit counts, men, experience and the establishment's target class. The seed is
// set where chance rounding could affect a result.
constexpr int kBombardTestSeed = 5151;

struct BombardWorld
{
    BombardWorld()
    {
        gun = world.builder.AddWeapon("Test Gun", kEstabWeaponGun, kEstabFireAntiPersonnel, 4, 500, true);
        // The gun has a bombard table and the rifle below only an anti-personnel one, so a unit
        // holding both should produce a record for the gun alone.
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableBombard, nullptr, 10, CPodFloat(2), 0, 20,
                                         {{500, 0.5}, {8000, 0.5}});
        rifle = world.builder.AddWeapon("Test Rifle", kEstabWeaponSmallArm, kEstabFireAntiPersonnel, 1, 800, false);
        EstabSampleBuilder::SetFireTable(*rifle, kEstabTableAntiPersonnel, nullptr, 10, CPodFloat(1), 0, 0,
                                         {{0, 0.5}, {400, 0.5}});
        // The half-track has a general type but a non-zero fourth value, and the exposure test
        // expects it among the armoured vehicles. The truck's fourth value is zero and it is left
        // out.
        halfTrack = world.builder.AddVehicle("Test Half-track", kEstabVehicleOther, 2, CPodFloat(8), CPodFloat(1));
        tank = world.builder.AddVehicle("Test Tank", kEstabVehicleTank, 5, CPodFloat(80), CPodFloat(1));
        truck = world.builder.AddVehicle("Test Truck", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(1));
    }

    // One rating is used for cohesion, training and experience, so 1 gives a fully ready unit and
    // 0 a green one. The strength is fixed at 100 men, which the rate tests use as their divisor.
    ScenRealForce* Unit(std::initializer_list<std::pair<EstabEquipment*, std::int32_t>> items, CPodFloat rating)
    {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit->SetEquipment(equipment);
        unit->SetCohesion(rating);
        unit->SetTraining(rating);
        unit->SetExperience(rating);
        unit->SetSuppression(CPodFloat());
        return unit;
    }

    ForceTestWorld world;
    EstabWeapon* gun = nullptr;
    EstabWeapon* rifle = nullptr;
    EstabVehicle* halfTrack = nullptr;
    EstabVehicle* tank = nullptr;
    EstabVehicle* truck = nullptr;
};

TEST(ScenRealForceBombardFireTest, AFullyReadyUnitFiresEveryGunAndASuppressedOneNone)
{
    BombardWorld w;
    ScenRealForce* ready = w.Unit({{w.gun, 6}, {w.rifle, 30}}, CPodFloat(1));
    SeedRandom(kBombardTestSeed);
    std::vector<ScenBlastEffect> list;
    ready->PrepareBombardment(list);
    ASSERT_EQ(list.size(), 1u) << "the rifles cannot bombard";
    EXPECT_EQ(list[0].weapon.Get(), w.gun);
    EXPECT_EQ(list[0].rounds, 6);
    // Preparing fills in the weapon and the rounds and leaves effect and area at zero.
    EXPECT_EQ(list[0].effect, CPodFloat());
    EXPECT_EQ(list[0].area, FPFixed64());

    ScenRealForce* suppressed = w.Unit({{w.gun, 6}}, CPodFloat(1));
    suppressed->SetSuppression(CPodFloat(1));
    // The list is emptied first so that the check sees only what the suppressed unit adds.
    list.clear();
    suppressed->PrepareBombardment(list);
    EXPECT_TRUE(list.empty()) << "k = 0 fires nothing, and a top-level weapon firing none is not listed";
}

TEST(ScenRealForceBombardFireTest, MountedGunsCountWithTheirCarriersAndTheMiddleItemsOwnCount)
{
    BombardWorld w;
    // A gun on each of 4 half-tracks: one record of 4.
    w.halfTrack->SetSubEquipmentCount(w.gun, 1);
    ScenRealForce* unit = w.Unit({{w.halfTrack, 4}}, CPodFloat(1));
    std::vector<ScenBlastEffect> list;
    unit->PrepareBombardment(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].weapon.Get(), w.gun);
    EXPECT_EQ(list[0].rounds, 4);

    // Two turrets on each of 3 tanks, a gun on each turret: the gun counts
    // with the turrets of one tank only (2), not all six.
    EstabVehicle* turret = w.world.builder.AddVehicle("Test Turret", kEstabVehicleDummy, 0, CPodFloat(), CPodFloat());
    // The gun now sits two levels down, on a turret that is itself mounted on the tank, so the
    // walk has to go through a carrier that is not in the unit's own equipment list.
    turret->SetSubEquipmentCount(w.gun, 1);
    w.tank->SetSubEquipmentCount(turret, 2);
    ScenRealForce* tanks = w.Unit({{w.tank, 3}}, CPodFloat(1));
    list.clear();
    tanks->PrepareBombardment(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].rounds, 2);

    // A suppressed crew still lists its mounted guns, with no rounds.
    unit->SetSuppression(CPodFloat(1));
    list.clear();
    unit->PrepareBombardment(list);
    // A mounted gun keeps its record even when it fires nothing, unlike a top-level one. Code that
    // reads the list must therefore accept records with 0 rounds.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].rounds, 0);
}

TEST(ScenRealForceBombardFireTest, LoopingMountingsEndTheWalk)
{
    BombardWorld w;
    // Bad data: each vehicle carries the other.
    w.halfTrack->SetSubEquipmentCount(w.gun, 1);
    w.halfTrack->SetSubEquipmentCount(w.truck, 1);
    w.truck->SetSubEquipmentCount(w.halfTrack, 1);
    ScenRealForce* unit = w.Unit({{w.halfTrack, 2}}, CPodFloat(1));
    std::vector<ScenBlastEffect> list;
    unit->PrepareBombardment(list);
    // The gun is reached once through the two half-tracks, giving 2 x 1 = 2. Meeting the
    // half-track again through the truck must neither add a second record nor raise the count, and
    // a walk that followed the loop would not come back at all.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].rounds, 2);
}

TEST(ScenRealForceBombardFireTest, ExposureShowsAllArmourOfAGreenUnitAndAboutHalfOfAVeteranOne)
{
    BombardWorld w;
    ScenRealForce* green = w.Unit({{w.tank, 10}, {w.truck, 5}, {w.halfTrack, 3}}, CPodFloat());
    VectorVehicleTarget out;
    const std::uint64_t before = GetRandomDrawCount();
    green->AddExposedVehicleTargets(out, CPodFloat(1));
    // With all ratings at 0 nothing is hidden: 10 tanks and 3 half-tracks are exposed.
    EXPECT_EQ(out.GetSize(), 13) << "tanks and half-tracks are armoured, trucks are not";
    // The truck entry costs no draw here, whereas ListVehiclesOfCategory draws for vehicle entries
    // it does not take.
    EXPECT_EQ(GetRandomDrawCount() - before, 2u) << "one draw per armoured entry";
    EXPECT_EQ(out[0].vehicle.Get(), w.tank);
    // Targets follow the equipment order, with tanks at 0 to 9 and half-tracks at 10 to 12.
    EXPECT_EQ(out[12].vehicle.Get(), w.halfTrack);

    // 0.8 x 0.8 x 0.8 of 100 tanks: 51.2 chance-rounded to 51 or 52.
    ScenRealForce* veteran = w.Unit({{w.tank, 100}}, CPodFloat(1));
    VectorVehicleTarget shown;
    SeedRandom(kBombardTestSeed);
    veteran->AddExposedVehicleTargets(shown, CPodFloat(1));
    // The fraction of 0.2 may add one more tank, so both whole numbers are accepted and the test
    // does not depend on the particular draw.
    EXPECT_GE(shown.GetSize(), 51);
    EXPECT_LE(shown.GetSize(), 52);
}

TEST(ScenRealForceBombardFireTest, RatesShareTheHitsOverTheMen)
{
    BombardWorld w;
    // A soft target is not weighed by its armour, which keeps that factor out of the sums below.
    w.world.builder.GetInfantryBattalion()->SetTargetClass(kEstabTargetSoft);
    ScenRealForce* unit = w.Unit({}, CPodFloat());
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), CPodFloat());
    EXPECT_EQ(unit->GetIncomingStrikeRate(), CPodFloat());

    // 10 hits x shelter 1 x inexperience 1.5 over 100 men.
    ScenForceTestAccess::SetBombardCount(*unit, 10);
    unit->AddStrikeCount(20);
    // 10 x 1.5 / 100 = 0.15, and 0.3 for the 20 strikes. The expected value is worked out in
    // CPodFloat as well, because the comparison is exact.
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), CPodFloat(10) * CPodFloat(1.5) / CPodFloat(100));
    EXPECT_EQ(unit->GetIncomingStrikeRate(), CPodFloat(20) * CPodFloat(1.5) / CPodFloat(100));
    // The query picks the rate by number: 1 is bombardment, 2 is strikes, and 3 yields zero.
    EXPECT_EQ(ScenForceQueries::GetRate(*unit, 1), unit->GetIncomingBombardmentRate());
    EXPECT_EQ(ScenForceQueries::GetRate(*unit, 2), unit->GetIncomingStrikeRate());
    EXPECT_EQ(ScenForceQueries::GetRate(*unit, 3), CPodFloat());

    unit->SetExperience(CPodFloat(1));
    // Full experience takes the factor from 1.5 down to 1, leaving 10 / 100 = 0.1.
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), CPodFloat(10) / CPodFloat(100));

    unit->SetPersonnel(0);
    // Without men there is nothing to divide by, so the rate is a flat 20. It is the same for 10
    // bombardment hits and 20 strikes, which shows that the count no longer matters.
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), CPodFloat(20));
    EXPECT_EQ(unit->GetIncomingStrikeRate(), CPodFloat(20));
    ScenRealForce* unhit = w.Unit({}, CPodFloat());
    unhit->SetPersonnel(0);
    EXPECT_EQ(unhit->GetIncomingBombardmentRate(), CPodFloat()) << "no hits, no rate, even without men";
}

TEST(ScenRealForceBombardFireTest, ArmourWeighsBombardmentOfHardTargets)
{
    BombardWorld w;
    EstabForce* estab = w.world.builder.GetTankCompany();
    ScenRealForce* unit = w.world.AddUnit(estab, 100);
    unit->SetExperience(CPodFloat(1));
    ScenForceTestAccess::SetBombardCount(*unit, 10);
    const CPodFloat bare = CPodFloat(10) / CPodFloat(100);

    // The target class belongs to the establishment, so changing it here alters the unit's rate at
    // once without touching the unit.
    estab->SetTargetClass(kEstabTargetSoft);
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), bare);
    estab->SetTargetClass(kEstabTargetHard);
    ScenForceTestAccess::SetAfvCount(*unit, 0);
    // 0.1 x 0.25 = 0.025.
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), bare * CPodFloat(0.25)) << "no armour: the top of 0.15..0.25";
    // Armour 25 a vehicle: above 20, a flat 0.05.
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(w.world.builder.AddVehicle("Test Heavy Tank", kEstabVehicleTank, 3, CPodFloat(200),
                                                      CPodFloat(1)),
                           4);
    unit->SetEquipment(equipment);
    // The armour per vehicle is a derived value, and the count was forced to 0 above, so it must
    // be recomputed from the new tanks before the rate is read.
    unit->RecomputeEquipment();
    ASSERT_EQ(unit->GetArmourPerAFV(), CPodFloat(25));
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), bare * CPodFloat(0.05));
    // A mixed target is weighed only while it is not deployed.
    estab->SetTargetClass(kEstabTargetMixed);
    unit->SetDeployment(kScenDeploymentDeployed);
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), bare);
    unit->SetDeployment(kScenDeploymentUndeployed);
    EXPECT_EQ(unit->GetIncomingBombardmentRate(), bare * CPodFloat(0.05));
}

TEST(ScenRealForceBombardFireTest, DecayTakesAFifthAndDropsTheFraction)
{
    BombardWorld w;
    ScenRealForce* unit = w.Unit({}, CPodFloat());
    ScenForceTestAccess::SetBombardCount(*unit, 4);
    unit->AddStrikeCount(1);
    unit->AddIncomingAntiPersonnelFire(2, 100);
    unit->AddIncomingAntiArmourFire(5, 255);
    unit->DecayFireCounters();
    // 4 x 0.8 = 3.2 becomes 3, and the single strike's 0.8 becomes 0. Dropping the fraction makes
    // any counter above zero lose at least one at each step, so it does reach zero.
    EXPECT_EQ(unit->GetBombardCount(), 3);
    EXPECT_EQ(unit->GetStrikeCount(), 0);
    EXPECT_EQ(unit->GetIncomingFireVsPersonnel()[2], 80);
    EXPECT_EQ(unit->GetIncomingFireVsPersonnel()[1], 16) << "the neighbour's 20 falls to 16";
    // 255 x 0.8 = 204 exactly, so no fraction is lost.
    EXPECT_EQ(unit->GetIncomingFireVsVehicles()[5], 204);
    EXPECT_EQ(unit->GetIncomingFireVsVehicles()[0], 0);
}
} // namespace
