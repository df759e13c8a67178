// Values read off a unit: ratios against its establishment, its vehicles by
// category, its crew positions, single-shot weapon counts and the stocks its
// stock levels give it.

#include "forces/ForceTestWorld.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabWeapon.h"
#include "forces/VectorVehicleTarget.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Builds small units from sample equipment and checks the figures they report about themselves.
// The fixture supplies two ammunitions, a launcher that can fire either, a fuelled car and a
// fuelless cart, and gtest makes it anew for each test, so changes to the shared sample
// establishments do not carry over. Tests fill a unit by handing over a complete equipment or
// ammunition list. Where a figure rests on derived totals or on a recorded start value, the test
// calls RecomputeEquipment or the matching Record method before reading it. Several expectations
// compare lists element by element, so the order in which equipment is given matters.
class ScenRealForceAccessorsTest : public ::testing::Test
{
protected:
    ScenRealForceAccessorsTest()
    {
        rocket = world.builder.AddAmmo("Rocket", CPodFloat(3), 1);
        bomb = world.builder.AddAmmo("Bomb", CPodFloat(2), 1);
        // A single-shot launcher that fires rockets or bombs.
        launcher = world.builder.AddWeapon("Launcher", kEstabWeaponRPG, kEstabFireAntiArmour, 1, 100, false);
        // The single-shot flag is what ties the launcher's count to the rounds held for it. The
        // tests of SyncSingleShotWeaponCounts and ApplyStockLevels both depend on it.
        launcher->SetSingleShot(true);
        // Rockets sit in the anti-armour table and bombs in the anti-personnel one, so the
        // launcher has two ammunitions and a test can tell the larger stock from the sum.
        EstabSampleBuilder::SetFireTable(*launcher, kEstabTableAntiArmour, rocket, 1, CPodFloat(1), 0, 0,
                                         {{50, 0.5}, {100, 0.2}});
        EstabSampleBuilder::SetFireTable(*launcher, kEstabTableAntiPersonnel, bomb, 1, CPodFloat(1), 0, 0,
                                         {{50, 0.5}, {100, 0.2}});
        // The last argument separates these two: the car gets 10 and the cart 0, which keeps the
        // cart out of the fuel-using category although both are soft transport.
        car = world.builder.AddVehicle("Staff Car", kEstabVehicleCar, 1, CPodFloat(), CPodFloat(10));
        cart = world.builder.AddVehicle("Cart", kEstabVehicleTruck, 2, CPodFloat(), CPodFloat());
    }

    // Equipment entries keep the order of the items, and an entry with a count of 0 is still
    // added. RecomputeEquipment is not called here, so a test that needs derived totals must call
    // it itself.
    ScenRealForce* UnitWith(EstabForce* estab, std::int32_t personnel,
                            const std::vector<std::pair<EstabEquipment*, std::int32_t>>& items)
    {
        ScenRealForce* unit = world.AddUnit(estab, personnel);
        CPodVector<ScenUnitEquipment> equipment;
        for (const auto& [item, count] : items)
            equipment.emplace_back(item, count);
        unit->SetEquipment(equipment);
        return unit;
    }

    ForceTestWorld world;
    EstabAmmo* rocket = nullptr;
    EstabAmmo* bomb = nullptr;
    EstabWeapon* launcher = nullptr;
    EstabVehicle* car = nullptr;
    EstabVehicle* cart = nullptr;
};

TEST_F(ScenRealForceAccessorsTest, OnlyArtilleryReportsItsShellRatio)
{
    EstabForce* estab = world.builder.GetArtilleryBattery();
    // The battery gets its full establishment of equipment but half of each ammunition, so its
    // ratio is neither zero nor the -1 that stands for no artillery.
    ScenRealForce* battery = world.AddUnit(estab, 100);
    CPodVector<ScenUnitEquipment> equipment;
    for (const EstabUnitEquipment& entry : estab->GetEquipmentList())
        equipment.emplace_back(entry.GetEquipment(), entry.GetCount());
    battery->SetEquipment(equipment);
    CPodVector<ScenUnitAmmo> ammo;
    for (const EstabUnitAmmo& entry : estab->GetAmmoList())
        ammo.emplace_back(entry.GetAmmo(), entry.GetQuantity() / 2);
    battery->SetAmmo(ammo);
    // The recompute comes after both lists are set, so the ratios read below reflect the equipment
    // and ammunition given here.
    battery->RecomputeEquipment();
    // Without this guard the comparison below would also pass if both ratios were zero.
    ASSERT_GT(battery->GetIndirectAmmoRatio(), CPodFloat());
    EXPECT_EQ(battery->GetArtilleryAmmoRatio(), battery->GetIndirectAmmoRatio());
    // The answer for a unit that is not artillery is -1 rather than 0, so callers can tell it from
    // an artillery unit that has run out of shells. A unit with no establishment gives -1 as well.
    EXPECT_EQ(world.AddUnit(world.builder.GetInfantryBattalion(), 600)->GetArtilleryAmmoRatio(), CPodFloat(-1));
    EXPECT_EQ(world.Add<ScenRealForce>()->GetArtilleryAmmoRatio(), CPodFloat(-1));
}

TEST_F(ScenRealForceAccessorsTest, InitialRatiosAreAgainstTheEstablishment)
{
    EstabForce* battalion = world.builder.GetInfantryBattalion();
    // The unit starts with 300 men, half of the battalion's establishment, which gives the ratio
    // of 0.5 expected once the strength is recorded.
    ScenRealForce* unit = world.AddUnit(battalion, 300);
    EXPECT_EQ(unit->GetInitialPersonnelRatio(), CPodFloat()) << "nothing recorded yet";
    EXPECT_EQ(unit->GetInitialElementRatio(), CPodFloat());
    // The ratio reads the recorded strength, not the current one: the 300 men were already there
    // when it was still 0 above.
    unit->RecordInitialPersonnel();
    EXPECT_EQ(unit->GetInitialPersonnelRatio(), CPodFloat(0.5));

    CPodVector<ScenUnitEquipment> equipment;
    for (const EstabUnitEquipment& entry : battalion->GetEquipmentList())
        equipment.emplace_back(entry.GetEquipment(), entry.GetCount());
    unit->SetEquipment(equipment);
    // The elements are counted from the equipment, so the recompute has to run before
    // RecordInitialCounts takes its record.
    unit->RecomputeEquipment();
    unit->RecordInitialCounts();
    ASSERT_GT(unit->GetInitialElementCount(), 0);
    EXPECT_EQ(unit->GetInitialElementRatio(), CPodFloat(1));

    // With 50 men recorded but no establishment to measure them against, the ratio is 0 instead of
    // a division by nothing.
    ScenRealForce* orphan = world.Add<ScenRealForce>();
    orphan->SetPersonnel(50);
    orphan->RecordInitialPersonnel();
    EXPECT_EQ(orphan->GetInitialPersonnelRatio(), CPodFloat());
}

TEST_F(ScenRealForceAccessorsTest, HasEquipmentMayAskForAnyCount)
{
    ScenRealForce* unit = UnitWith(world.builder.GetInfantryBattalion(), 600, {{car, 0}, {cart, 2}});
    struct Row
    {
        EstabEquipment* item;
        bool anyCount;
        bool has;
    };
    // The car is listed with a count of 0, so it is found only when any count will do. The
    // launcher is not listed at all and stays absent even then.
    const Row rows[] = {{car, true, true}, {car, false, false}, {cart, false, true}, {launcher, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item->GetName());
        EXPECT_EQ(unit->HasEquipment(row.item, row.anyCount), row.has);
    }
}

TEST_F(ScenRealForceAccessorsTest, CommandHeadAndUnsetEstablishment)
{
    ScenRealForce* head = world.AddUnit(world.builder.GetHeadquarters(), 100);
    ScenRealForce* other = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
    auto* command = world.Add<ScenCommand>();
    // Heading a command depends on the command naming the unit as its force. Both units below
    // point to the same command, yet only the one it names is its head.
    command->SetForce(head);
    head->SetCommand(command);
    other->SetCommand(command);
    EXPECT_TRUE(head->IsCommandHead());
    EXPECT_FALSE(other->IsCommandHead());
    EXPECT_FALSE(world.Add<ScenRealForce>()->IsCommandHead());

    EXPECT_TRUE(world.Add<ScenRealForce>()->IsEstabUnset());
    EXPECT_FALSE(head->IsEstabUnset());
    // A reference to a deleted establishment is broken, not unset.
    EstabForce* doomed = world.builder.AddForce("Doomed", kEstabArmInfantry, 1, kEstabSizeCompany, kEstabRoleLine,
                                                22, 14, 100, kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    ScenRealForce* broken = world.AddUnit(doomed, 50);
    // The establishment is deleted after the unit has taken its reference. The reference therefore
    // still names something that can no longer be found, which is a different state from never
    // having been set.
    doomed->Delete();
    EXPECT_TRUE(broken->IsEstabMissing());
    EXPECT_FALSE(broken->IsEstabUnset());
}

// Positions come out in equipment order, piece by piece, and their numbers start again at 0 for
// each piece. Two guns with two positions and three rifles with one make 2 x 2 + 3 x 1 = 7
// entries, and the three tanks add none.
TEST_F(ScenRealForceAccessorsTest, CrewPositionsSkipArmourAndGiveEveryPieceOne)
{
    // The anti-tank gun has a crew of 5: two positions a piece; a rifle's one
    // man still makes one.
    EstabWeapon* atGun = world.builder.GetAntiTankGun();
    EstabWeapon* rifle = world.builder.GetRifle();
    ScenRealForce* unit =
        UnitWith(world.builder.GetInfantryBattalion(), 600, {{world.builder.GetTank(), 3}, {atGun, 2}, {rifle, 3}});
    std::vector<ScenRealForce::CrewPosition> positions;
    unit->CollectCrewPositions(positions);
    std::vector<std::pair<const EstabEquipment*, std::int32_t>> seen;
    for (const ScenRealForce::CrewPosition& position : positions) {
        // Newly collected positions start as not hit.
        EXPECT_FALSE(position.hit);
        seen.emplace_back(position.item, position.position);
    }
    const std::vector<std::pair<const EstabEquipment*, std::int32_t>> expected = {
        {atGun, 0}, {atGun, 1}, {atGun, 0}, {atGun, 1}, {rifle, 0}, {rifle, 0}, {rifle, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(ScenRealForceAccessorsTest, VehiclesAreSortedIntoCategories)
{
    EstabVehicle* tank = world.builder.GetTank();
    EstabVehicle* truck = world.builder.GetTruck();
    // A construction vehicle is soft but not transport.
    EstabVehicle* dozer = world.builder.AddVehicle("Dozer", kEstabVehicleConstruction, 1, CPodFloat(), CPodFloat(5));
    ScenRealForce* unit = UnitWith(world.builder.GetInfantryBattalion(), 600,
                                   {{tank, 2}, {world.builder.GetRifle(), 9}, {truck, 4}, {car, 1}, {cart, 3},
                                    {dozer, 1}});
    struct Row
    {
        // A plain integer, because the rows mix the unit's own combined categories with a single
        // establishment vehicle type, as in the last row.
        std::int32_t category;
        std::vector<std::pair<EstabVehicle*, std::int32_t>> vehicles;
    };
    // The rifles appear in no row, since equipment that is not a vehicle is passed over. Within a
    // row the vehicles keep the order in which the unit lists them.
    const Row rows[] = {
        {ScenRealForce::kVehicleCategoryArmoured, {{tank, 2}}},
        {ScenRealForce::kVehicleCategorySoft, {{truck, 4}, {car, 1}, {cart, 3}, {dozer, 1}}},
        {ScenRealForce::kVehicleCategoryTransport, {{truck, 4}, {car, 1}, {cart, 3}}},
        // The cart burns nothing.
        {ScenRealForce::kVehicleCategoryFuelUsing, {{tank, 2}, {truck, 4}, {car, 1}, {dozer, 1}}},
        {ScenRealForce::kVehicleCategoryAll, {{tank, 2}, {truck, 4}, {car, 1}, {cart, 3}, {dozer, 1}}},
        {kEstabVehicleCar, {{car, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.category);
        std::vector<ScenRealForce::VehicleCount> collected;
        // The vector is new for each row, so nothing collected for an earlier category can reach
        // the comparison.
        unit->CollectVehiclesByCategory(row.category, collected);
        std::vector<std::pair<EstabVehicle*, std::int32_t>> seen;
        for (const ScenRealForce::VehicleCount& entry : collected)
            seen.emplace_back(entry.vehicle, entry.count);
        EXPECT_EQ(seen, row.vehicles);
    }
}

TEST_F(ScenRealForceAccessorsTest, VehicleTargetsDrawOncePerVehicleEntryTakenOrNot)
{
    EstabVehicle* tank = world.builder.GetTank();
    ScenRealForce* unit = UnitWith(world.builder.GetInfantryBattalion(), 600,
                                   {{tank, 2}, {world.builder.GetRifle(), 9}, {world.builder.GetTruck(), 4}});
    VectorVehicleTarget armour;
    // Read after the unit is built, so that draws made during the set-up are not counted.
    std::uint64_t draws = GetRandomDrawCount();
    unit->ListVehiclesOfCategory(ScenRealForce::kVehicleCategoryArmoured, armour);
    // The tank and truck entries cost one draw each although the trucks are not taken, and the
    // rifles cost none. The number matters because one draw more or less would shift every later
    // result of a seeded run.
    EXPECT_EQ(GetRandomDrawCount(), draws + 2);
    // An entry of two tanks becomes two targets, one for each vehicle.
    ASSERT_EQ(armour.GetSize(), 2);
    EXPECT_EQ(armour[0].vehicle.Get(), tank);
    EXPECT_EQ(armour[1].vehicle.Get(), tank);

    // Fuel use is not a category targets are listed by.
    VectorVehicleTarget none;
    draws = GetRandomDrawCount();
    // CollectVehiclesByCategory accepts this category, but the target list does not: nothing is
    // added, while both vehicle entries still use up their draw.
    unit->ListVehiclesOfCategory(ScenRealForce::kVehicleCategoryFuelUsing, none);
    EXPECT_EQ(GetRandomDrawCount(), draws + 2);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(ScenRealForceAccessorsTest, SingleShotWeaponsCountAsTheRoundsHeldForThem)
{
    ScenRealForce* unit = UnitWith(world.builder.GetInfantryBattalion(), 600, {{launcher, 9}});
    CPodVector<ScenUnitAmmo> ammo;
    ammo.emplace_back(rocket, 3);
    ammo.emplace_back(bomb, 5);
    unit->SetAmmo(ammo);
    EXPECT_TRUE(unit->SyncSingleShotWeaponCounts());
    // The 9 launchers given at the start are replaced, not capped or added to: max(3, 5) = 5.
    EXPECT_EQ(unit->GetEquipmentCount(launcher), 5) << "the larger of its two ammunitions";
    // The return value tells whether a count changed, so a second call on the same stocks reports
    // false.
    EXPECT_FALSE(unit->SyncSingleShotWeaponCounts());
    unit->SetAmmoQuantity(bomb, 0);
    EXPECT_TRUE(unit->SyncSingleShotWeaponCounts());
    // With the bombs gone the rockets decide: max(3, 0) = 3.
    EXPECT_EQ(unit->GetEquipmentCount(launcher), 3);
}

TEST_F(ScenRealForceAccessorsTest, StockLevelsSetTheStoresAtTheUnitsStrength)
{
    EstabWeapon* gun = world.builder.GetAntiTankGun();
    EstabAmmo* shot = world.builder.GetArmourPiercingAmmo();
    EstabForce* estab = world.builder.AddForce("Anti-Tank Company", kEstabArmInfantry, 1, kEstabSizeCompany,
                                               kEstabRoleLine, 22, 14, 100, kEstabMoveFoot, CPodFloat(4), CPodFloat(3));
    estab->SetEquipmentCount(gun, 2);
    estab->SetEquipmentCount(launcher, 6);
    estab->ComputeFirepower();
    estab->SetBasicSupplyNeed(CPodFloat(1000));
    estab->SetFuelNeed(CPodFloat(400));
    estab->SetAmmoQuantity(shot, 40);
    estab->SetAmmoQuantity(rocket, 6);
    // No fire table names this ammunition, which is what makes it useless to the unit.
    EstabAmmo* flare = world.builder.AddAmmo("Flare", CPodFloat(1), 1);
    estab->SetAmmoQuantity(flare, 10);
    // Half strength, a gun and three launchers left; flares are listed that
    // no weapon fires.
    ScenRealForce* unit = UnitWith(estab, 50, {{gun, 1}, {launcher, 3}});
    // The entries exist but are empty, so any quantity found afterwards was put there by
    // ApplyStockLevels.
    CPodVector<ScenUnitAmmo> ammo;
    ammo.emplace_back(shot, 0);
    ammo.emplace_back(rocket, 0);
    ammo.emplace_back(flare, 0);
    unit->SetAmmo(ammo);
    unit->SetAmmoStockLevel(CPodFloat(1.5));
    unit->SetBasicsStockLevel(CPodFloat(0.5));
    // The expected stocks below are worked out for a strength of 50 men out of 100, so a different
    // ratio should stop the test here.
    ASSERT_EQ(unit->GetPersonnelRatio(), CPodFloat(0.5));

    unit->ApplyStockLevels();
    // Half of the 400 needed. No fuel level is set in this test, and the result matches a level of
    // 1.
    EXPECT_EQ(unit->GetFuelQuantity(), CPodFloat(200));
    // 1000 x 0.5 strength x 0.5 stock level = 250.
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(250));
    // 40 x 0.5 x 1.5 = 30. The unit also has one of its two guns, so its share of the guns is a
    // half too.
    EXPECT_EQ(unit->GetAmmoQuantity(shot), 30);
    // 6 x 0.5 x 1.5 = 4.5, of which 4 whole rockets remain. The launchers then go from 3 to 4 to
    // match, so their count has to be settled after the rockets are.
    EXPECT_EQ(unit->GetAmmoQuantity(rocket), 4);
    EXPECT_EQ(unit->GetEquipmentCount(launcher), 4) << "launchers follow their rockets";
    // By the same sum as the others the flares would come to 7.5, so the 0 shows that they were
    // left out on purpose.
    EXPECT_EQ(unit->GetAmmoQuantity(flare), 0) << "left behind: nothing fires them";
}

TEST_F(ScenRealForceAccessorsTest, IntelligenceOfTheUnitsSideAndItsEnemy)
{
    auto* side = world.Add<ScenSide>();
    auto* enemy = world.Add<ScenSide>();
    // The link is set in one direction only, which is enough: the unit goes to its own side first
    // and from there to the enemy.
    side->SetEnemySide(enemy);
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    // Without a side the getters return null, so callers have to check before using the result.
    EXPECT_EQ(unit->GetSideIntel(), nullptr);
    EXPECT_EQ(unit->GetEnemySideIntel2(), nullptr);
    unit->SetSide(side);
    // The addresses are compared, so the unit must hand out the side's own object and not a copy.
    EXPECT_EQ(unit->GetSideIntel(), &side->GetSideIntel());
    EXPECT_EQ(unit->GetSideIntel2(), &side->GetSideIntel2());
    EXPECT_EQ(unit->GetEnemySideIntel2(), &enemy->GetSideIntel2());
}
} // namespace
