/*
 * Pins the rules that equipment records keep: how a carrier's list of carried items changes, how
 * far a vehicle can drive, how good its best anti-armour weapon is, and what a weapon answers for
 * a range, an armour thickness or a table kind. Carriers and the items they carry are created in
 * the fixture's database and linked by pointer, while tests of a single record use a local object.
 * Unknown kinds and types are tried beside valid ones, and the lookups must answer them with zero,
 * null or an empty string.
 */
#include "EstabTestDatabase.h"

#include "estab/EstabRadio.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <gtest/gtest.h>

namespace {

class EstabEquipmentTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so this member starts afresh every
    // time.
    EstabTestDatabase database;
};

TEST_F(EstabEquipmentTest, SetSubEquipmentCountAddsChangesAndRemovesInPlace)
{
    auto* carrier = AddRecord<EstabVehicle>(database);
    auto* a = AddRecord<EstabWeapon>(database);
    auto* b = AddRecord<EstabWeapon>(database);
    auto* c = AddRecord<EstabRadio>(database);

    std::int32_t marks = carrier->GetModificationCount();
    // Zero for an item that is not in the list must leave no empty entry and must not count as a
    // modification.
    carrier->SetSubEquipmentCount(a, 0);
    EXPECT_TRUE(carrier->GetSubEquipment().empty());
    EXPECT_EQ(carrier->GetModificationCount(), marks);

    carrier->SetSubEquipmentCount(a, 1);
    carrier->SetSubEquipmentCount(b, 2);
    carrier->SetSubEquipmentCount(c, 3);
    // The count is absolute and the item is already listed: entry 0 goes from 1 to 4, and the list
    // stays at three entries instead of gaining a fourth.
    carrier->SetSubEquipmentCount(a, 4);
    ASSERT_EQ(carrier->GetSubEquipment().size(), 3u);
    EXPECT_EQ(carrier->GetSubEquipment()[0].GetCount(), 4);

    marks = carrier->GetModificationCount();
    carrier->SetSubEquipmentCount(b, 0);
    EXPECT_NE(carrier->GetModificationCount(), marks);
    ASSERT_EQ(carrier->GetSubEquipment().size(), 2u);
    // Removal closes the gap and keeps the order: a, b, c becomes a, c, so c moves from index 2 to
    // 1 with its count intact.
    EXPECT_EQ(carrier->GetSubEquipment()[0].GetEquipment(), a);
    EXPECT_EQ(carrier->GetSubEquipment()[1].GetEquipment(), c);
    EXPECT_EQ(carrier->GetSubEquipment()[1].GetCount(), 3);

    int seen = 0;
    for (auto it = carrier->GetSubEquipmentIterator(); !it.AtEnd(); it.Next())
        seen += it.Current().GetCount();
    // 4 of a and 3 of c; the 2 of b went with its entry.
    EXPECT_EQ(seen, 7);
}

TEST_F(EstabEquipmentTest, VehicleRangeByMode)
{
    EstabVehicle vehicle;
    vehicle.SetFuelCapacity(CPodFloat(100));
    vehicle.SetFuelUsage(1, CPodFloat(20));
    vehicle.SetSpeed(1, 0, CPodFloat(30));
    vehicle.SetSpeed(0, 0, CPodFloat(50));
    // Capacity over usage times speed of the same mode: 100 / 20 x 30 = 150.
    EXPECT_EQ(vehicle.GetRange(1), 150);
    // Mode 0 has a speed but was given no fuel usage, so there is nothing to divide by and the
    // range is 0.
    EXPECT_EQ(vehicle.GetRange(0), 0);
    EXPECT_EQ(vehicle.GetRange(2), 0);
    // The plain formula would give 100 / -5 x 30 = -600; a negative usage has to end in 0 as well.
    vehicle.SetFuelUsage(1, CPodFloat(-5));
    EXPECT_EQ(vehicle.GetRange(1), 0);
}

TEST_F(EstabEquipmentTest, ArmouredFightingVehiclesAreTypesOneToSix)
{
    EstabVehicle vehicle;
    for (std::int32_t type = -1; type <= 12; ++type) {
        SCOPED_TRACE(type);
        vehicle.SetVehicleType(type);
        EXPECT_EQ(vehicle.IsAFV(), type >= 1 && type <= 6);
    }
    EXPECT_STREQ(GetVehicleTypeName(kEstabVehicleConstruction), "Construction Vehicle");
    // EXPECT_STREQ tells a null pointer from an empty string, so an unnamed type must return real,
    // empty text.
    EXPECT_STREQ(GetVehicleTypeName(11), "");
    EXPECT_STREQ(GetVehicleTypeName(255), "");
}

TEST_F(EstabEquipmentTest, FuelUseDependsOnModeOneOnly)
{
    EstabVehicle vehicle;
    vehicle.SetFuelUsage(0, CPodFloat(30));
    // Usage in mode 0 alone does not make a vehicle a fuel user. The 0.5 set next in mode 1 also
    // shows that a fraction is not cut to zero.
    EXPECT_FALSE(vehicle.UsesFuel());
    vehicle.SetFuelUsage(1, CPodFloat(0.5));
    EXPECT_TRUE(vehicle.UsesFuel());
}

TEST_F(EstabEquipmentTest, BestAntiArmourAccuracyOfTheCarriedWeapons)
{
    auto* truck = AddRecord<EstabVehicle>(database);
    truck->SetVehicleType(kEstabVehicleTruck);
    auto* radio = AddRecord<EstabRadio>(database);
    // A radio has no accuracy to offer, so the truck falls back to the floor of 0.01 at every
    // range tried.
    truck->SetSubEquipmentCount(radio, 1);
    for (std::int32_t range : {0, 500, 5000})
        EXPECT_EQ(truck->GetBestAntiArmourAccuracy(range), CPodFloat(0.01));

    auto* tank = AddRecord<EstabVehicle>(database);
    auto* gun = AddRecord<EstabWeapon>(database);
    EstabFireTable table;
    table.SetPoint(0, {100, CPodFloat(0.9), CPodFloat(100)});
    table.SetPoint(1, {500, CPodFloat(0.5), CPodFloat(60)});
    for (std::int32_t i = 2; i < EstabFireTable::kPointCount; ++i)
        table.SetPoint(i, {0, CPodFloat(), CPodFloat()});
    gun->SetTable(kEstabTableAntiArmour, table);
    auto* machineGun = AddRecord<EstabWeapon>(database);
    // This weapon is listed first and gets no anti-armour table, so the search has to go on to the
    // second entry to find the best value.
    tank->SetSubEquipmentCount(machineGun, 1);
    tank->SetSubEquipmentCount(gun, 1);
    EXPECT_EQ(tank->GetBestAntiArmourAccuracy(500), gun->GetAntiArmourAccuracy(500));
    // The point at 500 m gives accuracy 0.5, scaled by penetration 60 over 80: 0.5 x 0.75 = 0.375.
    EXPECT_EQ(gun->GetAntiArmourAccuracy(500), CPodFloat(0.5) * (CPodFloat(60) / 80 * 10 / 10));
    // 600 m lies past the gun's last used point, where its accuracy is 0, so the floor applies
    // again.
    EXPECT_EQ(tank->GetBestAntiArmourAccuracy(600), CPodFloat(0.01));
}

EstabWeapon WorkedWeapon()
{
    EstabWeapon weapon;
    EstabFireTable table;
    table.SetPoint(0, {100, CPodFloat(0.9), CPodFloat(100)});
    table.SetPoint(1, {500, CPodFloat(0.5), CPodFloat(60)});
    for (std::int32_t i = 2; i < EstabFireTable::kPointCount; ++i)
        table.SetPoint(i, {0, CPodFloat(), CPodFloat()});
    table.SetRate(1, CPodFloat(6));
    weapon.SetTable(kEstabTableAntiArmour, table);
    return weapon;
}

TEST_F(EstabEquipmentTest, WeaponArmourAdjustments)
{
    const EstabWeapon weapon = WorkedWeapon();
    EXPECT_EQ(weapon.GetAccuracyAt(kEstabTableAntiArmour, 300).GetRaw(), 2867);
    EXPECT_EQ(weapon.GetPenetrationAt(kEstabTableAntiArmour, 300), CPodFloat(80));
    // 80 mm pierces 80 mm fully and 160 mm half.
    EXPECT_EQ(weapon.GetArmourAdjustedAccuracy(300, CPodFloat(80)).GetRaw(), 2867);
    EXPECT_EQ(weapon.GetArmourAdjustedAccuracy(300, CPodFloat(160)), CPodFloat::FromRaw(2867) * CPodFloat(0.5));
    // Zero armour means no adjustment, not a division by zero.
    EXPECT_EQ(weapon.GetArmourAdjustedAccuracy(300, CPodFloat()).GetRaw(), 2867);
    EXPECT_EQ(weapon.GetArmourAdjustedAccuracy(600, CPodFloat(50)), CPodFloat());
    EXPECT_EQ(weapon.GetArmourAdjustedValue(300, CPodFloat(160), CPodFloat(10)), CPodFloat(5));
    EXPECT_EQ(weapon.GetArmourAdjustedValue(300, CPodFloat(), CPodFloat(10)), CPodFloat(10));
    EXPECT_EQ(weapon.GetArmourAdjustedValue(600, CPodFloat(160), CPodFloat(10)), CPodFloat());
    // With the fixed 60 mm threshold the 0.33 plays no part. The 500 m point has exactly 60 mm,
    // which is not below it, so the full 500 m counts.
    EXPECT_EQ(weapon.GetAntiArmourEffectiveRange(CPodFloat(0.33), true), 500);
}

TEST_F(EstabEquipmentTest, WeaponTablesByKindAreGuarded)
{
    EstabWeapon weapon = WorkedWeapon();
    EXPECT_EQ(weapon.GetFireValue(kEstabTableAntiArmour, 300, 1),
              weapon.GetTable(kEstabTableAntiArmour).GetFireValue(kEstabTableAntiArmour, 300, 1, kEstabWeaponGun, 0));
    for (std::int32_t kind : {-1, 5, 200}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(weapon.GetFireValue(kind, 0, 1), CPodFloat());
        EXPECT_EQ(weapon.GetMaxRange(kind), 0);
        EXPECT_EQ(weapon.GetTableAmmo(kind), nullptr);
        EXPECT_EQ(weapon.GetTableFactor(kind, 1), CPodFloat());
    }
    std::array<EstabFireTable, kEstabFireTableCount> tables;
    EstabFireTable misfiled;
    // The table brings its own kind number, but the slot it is stored under decides: each table
    // read back must report its slot's index.
    misfiled.SetKind(3);
    weapon.SetTable(kEstabTableSmoke, misfiled);
    weapon.GetFireTables(tables);
    for (std::int32_t kind = 0; kind < kEstabFireTableCount; ++kind)
        EXPECT_EQ(tables[static_cast<std::size_t>(kind)].GetKind(), kind);
    EXPECT_EQ(tables[kEstabTableAntiArmour].GetPoints(), weapon.GetTable(kEstabTableAntiArmour).GetPoints());
}

TEST_F(EstabEquipmentTest, ScalePenetrationMarksTheWeaponOnce)
{
    EstabWeapon weapon = WorkedWeapon();
    const std::int32_t marks = weapon.GetModificationCount();
    weapon.ScalePenetration(CPodFloat(1.09));
    // Two points change, yet the count rises by one.
    EXPECT_EQ(weapon.GetModificationCount(), marks + 1);
    // The expected value repeats the fixed-point product, so both sides round alike.
    EXPECT_EQ(weapon.GetTable(kEstabTableAntiArmour).GetPoints()[1].penetration, CPodFloat(60) * CPodFloat(1.09));
}

TEST_F(EstabEquipmentTest, WeaponKinds)
{
    EstabWeapon weapon;
    EXPECT_EQ(weapon.GetWeaponType(), kEstabWeaponGun);
    EXPECT_STREQ(weapon.GetKindName(), "Weapon");
    EXPECT_STREQ(EstabRadio().GetKindName(), "Radio");
    for (std::int32_t type = -1; type <= 7; ++type) {
        SCOPED_TRACE(type);
        weapon.SetWeaponType(type);
        EXPECT_EQ(weapon.IsMortarGunOrRocket(), type == 2 || type == 3 || type == 4);
    }
    EXPECT_STREQ(GetWeaponTypeName(kEstabWeaponRocketLauncher), "Rocket Launcher");
    EXPECT_STREQ(GetWeaponTypeName(6), "");
    EXPECT_STREQ(GetFireTypeName(kEstabFireAntiAircraft), "Anti Aircraft");
    EXPECT_STREQ(GetFireTypeName(3), "");
    EXPECT_STREQ(GetRadioNetTypeName(2), "Naval");
    EXPECT_STREQ(GetRadioFrequencyTypeName(3), "");
}

} // namespace
