// What a unit keeps after losses: stocks capped by strength, equipment the
// men left cannot man or tow shed in its fixed order and booked as losses the
// enemy inflicted, ammunition following the weapons left.

#include "forces/ForceTestWorld.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabWeapon.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
// Checks how ReconcileWithStrength() fits a unit's equipment, ammunition and supplies to the men
// it has left. Estab() builds an establishment holding the full figures, Unit() builds a unit with
// its own men and holdings, and the tests read what remains after the call; one test reads only
// the crew count. The unit stands on one of two opposed sides, so that what it sheds shows up in
// the other side's loss totals. Several caps also depend on the scenario's start time, which the
// tests move to switch from setup to play.
class ScenRealForceLossesTest : public ::testing::Test
{
protected:
    ScenRealForceLossesTest()
    {
        auto& b = world.builder;
        rifle = b.GetRifle();
        // A crew of 5 here, 4 for the tank and 1 for the truck are the numbers behind every
        // manning row below; changing one of them changes the expected counts.
        gun = b.AddWeapon("Field Gun", kEstabWeaponGun, kEstabFireAntiPersonnel, 5, 500, true);
        EstabSampleBuilder::SetFireTable(*gun, kEstabTableAntiPersonnel, b.GetHighExplosiveAmmo(), 20, CPodFloat(4), 0,
                                         0, {{100, 0.7}, {1000, 0.3}});
        tank = b.AddVehicle("Loss Tank", kEstabVehicleTank, 4, CPodFloat(50), CPodFloat(20));
        truck = b.AddVehicle("Loss Truck", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(8));
        side = world.Add<ScenSide>();
        enemy = world.Add<ScenSide>();
        // Both links are needed: losses are booked to the enemy of the unit's side, and the
        // manning test reads them there.
        side->SetEnemySide(enemy);
        enemy->SetEnemySide(side);
    }

    // Builds the full-strength reference. The counts go in before the two Compute calls, so
    // firepower and supply needs are worked out over the complete list.
    EstabForce* Estab(std::int32_t moveType, std::int32_t fullStrength,
                      std::initializer_list<std::pair<EstabEquipment*, std::int32_t>> items)
    {
        EstabForce* estab = world.builder.AddForce("Loss Unit", kEstabArmInfantry, 1, kEstabSizeCompany,
                                                   kEstabRoleLine, 22, 14, fullStrength, moveType, CPodFloat(4),
                                                   CPodFloat(3));
        for (const auto& [item, count] : items)
            estab->SetEquipmentCount(item, count);
        estab->ComputeFirepower();
        estab->ComputeSupplyNeeds();
        return estab;
    }

    // Builds a unit whose holdings are independent of its establishment, so a test can give it
    // more or fewer items than it is entitled to.
    ScenRealForce* Unit(EstabForce* estab, std::int32_t personnel,
                        std::initializer_list<std::pair<EstabEquipment*, std::int32_t>> items)
    {
        ScenRealForce* unit = world.AddUnit(estab, personnel);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit->SetEquipment(equipment);
        unit->SetSide(side);
        return unit;
    }

    ForceTestWorld world;
    EstabWeapon* rifle = nullptr;
    EstabWeapon* gun = nullptr;
    EstabVehicle* tank = nullptr;
    EstabVehicle* truck = nullptr;
    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
};

// One manning row: the way the unit moves, its men, four starting counts and the four counts
// expected afterwards. The move type matters because only some units have to tow their guns.
struct ManningCase
{
    const char* name;
    std::int32_t moveType;
    std::int32_t personnel;
    std::int32_t rifles;
    std::int32_t tanks;
    std::int32_t guns;
    std::int32_t trucks;
    std::int32_t riflesLeft;
    std::int32_t tanksLeft;
    std::int32_t gunsLeft;
    std::int32_t trucksLeft;
};

TEST_F(ScenRealForceLossesTest, EquipmentTheMenCannotManOrTowIsShedInOrder)
{
    const ManningCase cases[] = {
        // int(100 x 1.1) = 110 < 120: 9 of 120 (10/120 of them), then one more.
        {"rifles beyond what 100 men carry", kEstabMoveFoot, 100, 120, 0, 0, 0, 110, 0, 0, 0},
        {"rifles 100 men can carry", kEstabMoveFoot, 100, 110, 0, 0, 0, 110, 0, 0, 0},
        // 3 tanks need 12 and 14 men have them; the 2 left cannot crew a gun.
        {"tank crews first, the guns get what is left", kEstabMoveTracked, 14, 0, 3, 2, 0, 0, 3, 0, 0},
        // 10 men: one tank goes (8 crew left), the 2 men left crew no gun.
        {"a tank lost, then every gun", kEstabMoveTracked, 10, 0, 3, 2, 0, 0, 2, 0, 0},
        // 6 guns, 4 trucks: 2/6 of 6 is 1 (truncated), then one more.
        {"a motorised unit cannot tow 2 of its guns", kEstabMoveWheeled, 100, 0, 0, 6, 4, 0, 0, 4, 4},
        {"on foot the guns are not towed", kEstabMoveFoot, 100, 0, 0, 6, 4, 0, 0, 6, 4},
        // 30 gun crew + 4 drivers for 32 men: the trucks lose 2 drivers' worth.
        {"soft vehicles come last", kEstabMoveFoot, 32, 0, 0, 6, 4, 0, 0, 6, 2},
        {"a unit without men keeps nothing", kEstabMoveWheeled, 0, 10, 2, 2, 2, 0, 0, 0, 0},
    };
    for (const ManningCase& row : cases) {
        SCOPED_TRACE(row.name);
        // The establishment is the same in each row except for the move type, so the differences
        // come from the unit's men, holdings and movement.
        EstabForce* estab = Estab(row.moveType, 100, {{rifle, 100}, {tank, 3}, {gun, 6}, {truck, 4}});
        ScenRealForce* unit =
            Unit(estab, row.personnel, {{rifle, row.rifles}, {tank, row.tanks}, {gun, row.guns}, {truck, row.trucks}});
        // The enemy side is shared by all rows and its totals keep growing, so each row compares
        // against the values taken just before its own call.
        const std::int32_t gunLossesBefore = enemy->GetGunLosses();
        const std::int32_t vehicleLossesBefore = enemy->GetVehicleLosses();
        unit->ReconcileWithStrength();
        EXPECT_EQ(unit->GetEquipmentCount(rifle), row.riflesLeft);
        EXPECT_EQ(unit->GetEquipmentCount(tank), row.tanksLeft);
        EXPECT_EQ(unit->GetEquipmentCount(gun), row.gunsLeft);
        EXPECT_EQ(unit->GetEquipmentCount(truck), row.trucksLeft);
        // What the unit shed counts as inflicted by its enemy, none on its own side.
        EXPECT_EQ(enemy->GetGunLosses() - gunLossesBefore, row.guns - row.gunsLeft);
        // Only tanks enter this total. In the row "soft vehicles come last" two trucks are shed
        // and the expected difference is still 0.
        EXPECT_EQ(enemy->GetVehicleLosses() - vehicleLossesBefore, row.tanks - row.tanksLeft);
        EXPECT_EQ(side->GetGunLosses(), 0);
        // The aggregate follows the list.
        EXPECT_EQ(unit->GetAFVCount(), row.tanksLeft);
        EXPECT_EQ(unit->GetHeavyWeaponCount(), row.gunsLeft);
    }
}

TEST_F(ScenRealForceLossesTest, CrewRequirementsSumCrewsByKindAndCountInfantryWeapons)
{
    EstabForce* estab = Estab(kEstabMoveFoot, 100, {});
    ScenRealForce* unit = Unit(estab, 100, {{rifle, 40}, {tank, 3}, {gun, 2}, {truck, 5}});
    // 3 tanks x 4 men = 12, 2 guns x 5 = 10 and 5 trucks x 1 = 5. Rifles are counted as weapons,
    // 40 of them, and add no crew.
    const ScenRealForce::CrewRequirements needs = unit->CountCrewRequirements();
    EXPECT_EQ(needs.afvCrews, 12);
    EXPECT_EQ(needs.heavyWeaponCrews, 10);
    EXPECT_EQ(needs.softVehicleCrews, 5);
    EXPECT_EQ(needs.infantryWeapons, 40);
}

TEST_F(ScenRealForceLossesTest, AnAmmunitionWithoutWeaponsGoesToZeroAndOneWithWeaponsFollowsThem)
{
    EstabAmmo* he = world.builder.GetHighExplosiveAmmo();
    EstabForce* estab = Estab(kEstabMoveFoot, 100, {{gun, 4}});
    estab->SetAmmoQuantity(he, 400);
    // The unit is at full strength and lists the gun with a count of 0, so the shells go for want
    // of a gun and not for want of men.
    ScenRealForce* unit = Unit(estab, 100, {{gun, 0}});
    unit->SetAmmo({ScenUnitAmmo(he, 250)});
    unit->ReconcileWithStrength();
    EXPECT_EQ(unit->GetAmmoQuantity(he), 0) << "the last gun using it is gone";

    // 2 guns of 4 during play: 2/4 x 1.1 x 400 = 220.
    ScenRealForce* half = Unit(estab, 100, {{gun, 2}});
    half->SetAmmo({ScenUnitAmmo(he, 400)});
    // A start ten minutes before the current minute puts the scenario in play, which brings in the
    // 1.1 allowance.
    world.scenario->SetStartTime(FPDateTime(ForceTestWorld::kScenarioMinute - 10));
    half->ReconcileWithStrength();
    EXPECT_EQ(half->GetAmmoQuantity(he), 220);
    // A cap never raises what is held.
    half->SetAmmo({ScenUnitAmmo(he, 30)});
    // 30 rounds lie below the cap of 220, so they stay 30.
    half->ReconcileWithStrength();
    EXPECT_EQ(half->GetAmmoQuantity(he), 30);
}

TEST_F(ScenRealForceLossesTest, AnEstablishmentWhoseWeaponsDoNotUseTheAmmunitionLeavesItAsItIs)
{
    EstabAmmo* he = world.builder.GetHighExplosiveAmmo();
    // The establishment lists the shells but no gun; the unit has guns.
    EstabForce* estab = Estab(kEstabMoveFoot, 100, {{rifle, 10}});
    // Set after Estab() has run ComputeSupplyNeeds(), so 100 is the figure that stands.
    estab->SetAmmoQuantity(he, 100);
    ScenRealForce* unit = Unit(estab, 100, {{gun, 2}});
    // 5000 rounds are fifty times the establishment's 100, yet they stay. With no establishment
    // gun to compare the unit's 2 guns with, there is no share to cap by.
    unit->SetAmmo({ScenUnitAmmo(he, 5000)});
    unit->ReconcileWithStrength();
    EXPECT_EQ(unit->GetAmmoQuantity(he), 5000);
}

TEST_F(ScenRealForceLossesTest, SingleShotLaunchersHoldOneRoundEach)
{
    EstabAmmo* rocket = world.builder.AddAmmo("Rocket", CPodFloat(3), 1);
    EstabWeapon* launcher = world.builder.AddWeapon("Launcher", kEstabWeaponRPG, kEstabFireAntiArmour, 1, 100, false);
    EstabSampleBuilder::SetFireTable(*launcher, kEstabTableAntiArmour, rocket, 1, CPodFloat(1), 0, 0,
                                     {{100, 0.5, 100}});
    launcher->SetSingleShot(true);
    EstabForce* estab = Estab(kEstabMoveFoot, 100, {{launcher, 3}});
    estab->SetAmmoQuantity(rocket, 3);
    // The three amounts lie below, at and above one round for each of the 3 launchers. Unlike the
    // ordinary cap, this rule also fills up: 0 becomes 3, just as 12 is cut to 3.
    for (const std::int32_t held : {0, 3, 12}) {
        SCOPED_TRACE(held);
        ScenRealForce* unit = Unit(estab, 100, {{launcher, 3}});
        unit->SetAmmo({ScenUnitAmmo(rocket, held)});
        unit->ReconcileWithStrength();
        EXPECT_EQ(unit->GetAmmoQuantity(rocket), 3);
    }
}

TEST_F(ScenRealForceLossesTest, FillLevelsHoldBeforeTheStartAndLeaveRoomDuringPlay)
{
    EstabForce* estab = Estab(kEstabMoveFoot, 100, {{rifle, 100}});
    estab->SetBasicSupplyNeed(CPodFloat(200));
    ScenRealForce* unit = Unit(estab, 100, {{rifle, 100}});
    // The stock level caps what is held: 0.5 x the need of 200 leaves 100 of the 200 given on the
    // next line.
    unit->SetBasicsStockLevel(CPodFloat(0.5));
    unit->SetBasicsQuantity(CPodFloat(200));
    world.scenario->SetStartTime(FPDateTime(ForceTestWorld::kScenarioMinute));
    unit->ReconcileWithStrength();
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(100)) << "exactly half before the start";

    // During play the fill level counts as at least 1 and the strength as 1.1 of it.
    world.scenario->SetStartTime(FPDateTime(ForceTestWorld::kScenarioMinute - 1));
    // 500 is well above the play limit of 1.1 x 1 x 200 = 220, so the cap has to act. Had the
    // level of 0.5 still counted, only 110 would remain.
    unit->SetBasicsQuantity(CPodFloat(500));
    unit->ReconcileWithStrength();
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(1.1) * CPodFloat(1) * CPodFloat(200));
}
} // namespace
