/*
 * Checks what Delete() on an establishment record does to the records that refer to it. Each test
 * adds linked records to a database, deletes one, then inspects the survivors through their
 * getters and looks up the deleted ID in the database. Two kinds of clean-up are expected: fixed
 * places such as a weapon's fire tables or a force's radio slots become null, while list entries
 * for ammo, equipment and sub-equipment are removed outright. IDs needed afterwards are read
 * before Delete(), because the deleted pointer is not used again.
 */
#include "EstabTestDatabase.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabRadio.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPImage.h"

#include <gtest/gtest.h>

namespace {

class EstabDeleteTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no records carry over from one test to the
    // next.
    EstabTestDatabase database;
};

TEST_F(EstabDeleteTest, AmmunitionLeavesEveryTableAndForceThatNamesIt)
{
    auto* ammo = AddRecord<EstabAmmo>(database);
    auto* other = AddRecord<EstabAmmo>(database);
    auto* rifle = AddRecord<EstabWeapon>(database);
    auto* gun = AddRecord<EstabWeapon>(database);
    auto* mortar = AddRecord<EstabWeapon>(database);
    rifle->SetTableAmmo(kEstabTableAntiPersonnel, ammo);
    gun->SetTableAmmo(kEstabTableAntiArmour, ammo);
    // A second ammo in another table of the same weapon shows that only the matching table is
    // cleared, not all of the gun's tables.
    gun->SetTableAmmo(kEstabTableAntiPersonnel, other);
    mortar->SetTableAmmo(kEstabTableBombard, ammo);
    // The mortar names the same ammo twice, so a search that stopped at the first match would fail
    // here.
    mortar->SetTableAmmo(kEstabTableSmoke, ammo);
    auto* force = AddRecord<EstabForce>(database);
    force->SetAmmoQuantity(other, 10);
    force->SetAmmoQuantity(ammo, 200);
    auto* untouched = AddRecord<EstabForce>(database);
    untouched->SetAmmoQuantity(other, 5);
    // This force never names the deleted ammo, so its modification count must be the same after
    // the delete. A changed count would mean that unrelated records are being touched.
    const std::int32_t untouchedCount = untouched->GetModificationCount();
    const std::int32_t ammoID = ammo->GetObjectID();

    ammo->Delete();

    EXPECT_FALSE(database.Contains(EstabAmmo::GetStaticClassID(), ammoID));
    EXPECT_EQ(rifle->GetTableAmmo(kEstabTableAntiPersonnel), nullptr);
    EXPECT_EQ(gun->GetTableAmmo(kEstabTableAntiArmour), nullptr);
    EXPECT_EQ(gun->GetTableAmmo(kEstabTableAntiPersonnel), other);
    EXPECT_EQ(mortar->GetTableAmmo(kEstabTableBombard), nullptr);
    EXPECT_EQ(mortar->GetTableAmmo(kEstabTableSmoke), nullptr);
    // Looks at the stored reference in every fire table as well as the resolved pointer. The only
    // ammo a table may still name is the other one.
    for (EstabWeapon* weapon : {rifle, gun, mortar})
        for (std::int32_t kind = 0; kind < kEstabFireTableCount; ++kind)
            EXPECT_TRUE(weapon->GetTable(kind).GetAmmoReference().IsNull() ||
                        weapon->GetTableAmmo(kind) == other);
    // The entry is gone, not left behind with a null reference.
    ASSERT_EQ(force->GetAmmoList().size(), 1u);
    EXPECT_EQ(force->GetAmmoList()[0].GetAmmo(), other);
    EXPECT_EQ(untouched->GetModificationCount(), untouchedCount);

    // Saved and read back, nothing names the deleted record.
    EstabTestFile file;
    // The reopened database is searched by ID, since the pointers held here belong to the first
    // database. For the same reason the surviving ammo is only checked for not being null below.
    const std::int32_t gunID = gun->GetObjectID();
    const std::int32_t mortarID = mortar->GetObjectID();
    auto reopened = file.WriteAndReopen(database);
    EstabWeapon* gun2 = GetRecord<EstabWeapon>(*reopened, gunID);
    EstabWeapon* mortar2 = GetRecord<EstabWeapon>(*reopened, mortarID);
    ASSERT_NE(gun2, nullptr);
    ASSERT_NE(mortar2, nullptr);
    EXPECT_TRUE(gun2->GetTable(kEstabTableAntiArmour).GetAmmoReference().IsNull());
    EXPECT_TRUE(mortar2->GetTable(kEstabTableBombard).GetAmmoReference().IsNull());
    EXPECT_NE(gun2->GetTableAmmo(kEstabTableAntiPersonnel), nullptr);
}

TEST_F(EstabDeleteTest, WeaponLeavesTheArmamentOfEveryVehicle)
{
    auto* gun = AddRecord<EstabWeapon>(database);
    auto* machineGun = AddRecord<EstabWeapon>(database);
    auto* radio = AddRecord<EstabRadio>(database);
    auto* tank = AddRecord<EstabVehicle>(database);
    auto* assaultGun = AddRecord<EstabVehicle>(database);
    tank->SetSubEquipmentCount(machineGun, 2);
    // The gun sits between two other entries, so its removal must close the gap and keep the
    // order: machine gun, gun, radio becomes machine gun, radio.
    tank->SetSubEquipmentCount(gun, 1);
    tank->SetSubEquipmentCount(radio, 1);
    assaultGun->SetSubEquipmentCount(gun, 1);
    // A weapon can carry another (a mounted sight or launcher): that list is walked too.
    machineGun->SetSubEquipmentCount(gun, 1);
    auto* force = AddRecord<EstabForce>(database);
    force->SetEquipmentCount(gun, 4);
    // The tank carries the gun but is not itself deleted, so of the force's two entries only the
    // gun's goes.
    force->SetEquipmentCount(tank, 3);

    gun->Delete();

    ASSERT_EQ(tank->GetSubEquipment().size(), 2u);
    EXPECT_EQ(tank->GetSubEquipment()[0].GetEquipment(), machineGun);
    EXPECT_EQ(tank->GetSubEquipment()[1].GetEquipment(), radio);
    EXPECT_TRUE(assaultGun->GetSubEquipment().empty());
    EXPECT_TRUE(machineGun->GetSubEquipment().empty());
    ASSERT_EQ(force->GetEquipmentList().size(), 1u);
    EXPECT_EQ(force->GetEquipmentList()[0].GetEquipment(), tank);
}

TEST_F(EstabDeleteTest, EquipmentTakesItsPictureAlong)
{
    auto* truck = AddRecord<EstabVehicle>(database);
    auto* picture = AddRecord<FPImage>(database);
    // Belongs to no equipment, so it must survive when the truck takes its own picture along.
    auto* otherPicture = AddRecord<FPImage>(database);
    truck->SetImage(picture);
    const std::int32_t pictureID = picture->GetObjectID();
    auto* force = AddRecord<EstabForce>(database);
    force->SetEquipmentCount(truck, 12);
    const std::int32_t truckID = truck->GetObjectID();

    truck->Delete();

    EXPECT_FALSE(database.Contains(FPImage::GetStaticClassID(), pictureID));
    EXPECT_TRUE(database.Contains(FPImage::GetStaticClassID(), otherPicture->GetObjectID()));
    EXPECT_FALSE(database.Contains(EstabVehicle::GetStaticClassID(), truckID));
    EXPECT_TRUE(force->GetEquipmentList().empty());
}

TEST_F(EstabDeleteTest, RadioLeavesEverySlotThatHoldsIt)
{
    auto* radio = AddRecord<EstabRadio>(database);
    auto* other = AddRecord<EstabRadio>(database);
    auto* force = AddRecord<EstabForce>(database);
    force->SetRadio(0, radio);
    force->SetRadio(1, other);
    // The radio fills slots 0 and 3 with another between them. Slots keep their positions, so both
    // become null and slot 1 stays as it was.
    force->SetRadio(3, radio);
    force->SetEquipmentCount(radio, 2);
    auto* carrier = AddRecord<EstabVehicle>(database);
    carrier->SetSubEquipmentCount(radio, 1);

    radio->Delete();

    EXPECT_EQ(force->GetRadio(0), nullptr);
    EXPECT_EQ(force->GetRadio(1), other);
    EXPECT_EQ(force->GetRadio(3), nullptr);
    EXPECT_TRUE(force->GetEquipmentList().empty());
    // A carried radio leaves the carrier too, as a weapon does.
    EXPECT_TRUE(carrier->GetSubEquipment().empty());
}

TEST_F(EstabDeleteTest, RecordsWithoutReferencesJustLeave)
{
    auto* formation = AddRecord<EstabFormationEffects>(database);
    auto* force = AddRecord<EstabForce>(database);
    const std::int32_t formationID = formation->GetObjectID();
    const std::int32_t forceID = force->GetObjectID();
    formation->Delete();
    force->Delete();
    EXPECT_FALSE(database.Contains(EstabFormationEffects::GetStaticClassID(), formationID));
    EXPECT_FALSE(database.Contains(EstabForce::GetStaticClassID(), forceID));
}

TEST_F(EstabDeleteTest, ARecordOutsideAnyDatabaseIsLeftAlone)
{
    EstabAmmo* ammo = new EstabAmmo();
    // The test holds its own reference, so the object can still be inspected after Delete(). The
    // count must still be 1 then, and the Release() at the end gives that reference up.
    ammo->AddRef();
    ammo->Delete();
    EXPECT_EQ(ammo->GetReferenceCount(), 1);
    ammo->Release();
}

} // namespace
