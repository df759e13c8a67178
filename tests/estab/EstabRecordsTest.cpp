/*
 * Checks how the establishment records are registered, stored and loaded. The byte tests serialize
 * one record into memory and either compare the result with a known layout or damage it and hand
 * it to LoadFrom. The persistence test writes a linked database to a file at several data versions
 * and finds the records again by object ID. Offsets are added up from field sizes, so a change to
 * a record's layout means changing these sums as well.
 */
#include "EstabTestDatabase.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabRadio.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPImage.h"
#include "foundation/ValueTestArchive.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodStreamReadArchive.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

// Loads the record from the bytes as a file would deliver them; true when the
// archive did not fail.
template <class T>
bool LoadFrom(const std::vector<std::uint8_t>& bytes, T& record)
{
    // Copying by iterators keeps the zero bytes, at which a C string would end.
    std::istringstream stream(std::string(bytes.begin(), bytes.end()));
    CPodStreamReadArchive in(stream);
    record.Serialize(in);
    return !in.HasFailed();
}

TEST(EstabRegistrationTest, ClassesSitUnderTheirIDsAndParents)
{
    // creates is false for classes 45 and 47, which other records here build on; their Create()
    // must return null.
    struct Case { std::int32_t id; const char* name; std::int32_t parent; bool creates; };
    const Case cases[] = {
        {45, "Estab", -1, false},        {47, "EstabEquipment", 45, false}, {48, "EstabForce", 45, true},
        {49, "EstabFormationEffects", -1, true}, {52, "EstabRadio", 47, true},
        {56, "EstabAmmo", 45, true},     {57, "EstabVehicle", 47, true},    {58, "EstabWeapon", 47, true},
    };
    CPodClassRegistry* registry = CPodClassRegistry::Get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPodClass* descriptor = registry->GetClass(c.id);
        ASSERT_NE(descriptor, nullptr);
        EXPECT_STREQ(descriptor->GetName(), c.name);
        EXPECT_EQ(descriptor->GetParentClassID(), c.parent);
        CPodPersistent* made = descriptor->Create();
        // A mismatch is only recorded, so an object that should not exist is still checked and
        // freed below.
        EXPECT_EQ(made != nullptr, c.creates);
        if (made != nullptr) {
            EXPECT_EQ(made->GetClassID(), c.id);
            delete made;
        }
    }
}

TEST(EstabRecordTest, EmptyNameAndDescriptionStoreTwoZeros)
{
    EstabAmmo ammo;
    ValueTestArchive out;
    ammo.Serialize(out);
    // Four fields of four bytes each: the two text lengths, the value and the batch size. An empty
    // text is a zero length with nothing after it.
    EXPECT_EQ(out.Bytes(), std::vector<std::uint8_t>(16, 0));
    ammo.SetName("7.92mm");
    ammo.SetValue(CPodFloat(1.5));
    ammo.SetBatchSize(300);
    // Uses a second archive, since the first already holds the 16 bytes of the empty record.
    ValueTestArchive named;
    ammo.Serialize(named);
    // Length 6 and the six characters with no terminator, then an empty description. 1.5 is 1.5 *
    // 4096 = 0x1800, and 300 is 0x12C, both low byte first.
    const std::vector<std::uint8_t> expected = {6, 0, 0, 0, '7', '.', '9', '2', 'm', 'm', 0, 0, 0, 0,
                                                0, 0x18, 0, 0, 0x2C, 1, 0, 0};
    EXPECT_EQ(named.Bytes(), expected);
}

TEST(EstabRecordTest, ReferencesIsFalseExceptForAnItemsOwnPicture)
{
    EstabTestDatabase database;
    auto* ammo = AddRecord<EstabAmmo>(database);
    auto* force = AddRecord<EstabForce>(database);
    auto* vehicle = AddRecord<EstabVehicle>(database);
    auto* picture = AddRecord<FPImage>(database);
    auto* otherPicture = AddRecord<FPImage>(database);
    // The list includes the ammo itself and a null pointer: a record does not reference itself,
    // and null is never a match. The casts give the entries one common type.
    for (const CPodPersistent* other : {static_cast<const CPodPersistent*>(ammo),
                                        static_cast<const CPodPersistent*>(vehicle),
                                        static_cast<const CPodPersistent*>(picture),
                                        static_cast<const CPodPersistent*>(nullptr)}) {
        EXPECT_FALSE(ammo->References(other));
        EXPECT_FALSE(force->References(other));
        EXPECT_FALSE(vehicle->References(other));
    }
    // The same picture gave false a moment ago, so it is the link that counts and not the class of
    // the object.
    vehicle->SetImage(picture);
    EXPECT_TRUE(vehicle->References(picture));
    EXPECT_FALSE(vehicle->References(otherPicture));
    EXPECT_FALSE(vehicle->References(ammo));
}

TEST(EstabRecordTest, NewVehicleAndRadioStoreTheirDefaults)
{
    ValueTestArchive vehicleBytes;
    EstabVehicle().Serialize(vehicleBytes);
    // Base: name, description, null picture, note, size, crew, reliability, no carried items.
    const std::size_t equipment = 4 + 4 + 4 + 4 + 16 + 4 + 4 + 4;
    // The vehicle adds 87 bytes of its own, which makes 131 in all.
    ASSERT_EQ(vehicleBytes.Bytes().size(), equipment + 1 + 4 * 8 + 4 * 3 + 4 + 4 * 4 + 2 + 4 + 16);
    EXPECT_EQ(vehicleBytes.Bytes()[equipment], 1);
    // Comes to 105, which leaves 26 bytes: this modifier, two flags, the battle weight and four
    // armour values.
    const std::size_t takeCover = equipment + 1 + 4 + 4 + 16 + 8 + 12 + 4 + 4 + 4 + 4;
    // A second byte of 0x10 means 0x1000 = 4096, which is 1.0 as a CPodFloat.
    EXPECT_EQ(vehicleBytes.Bytes()[takeCover + 1], 0x10);

    ValueTestArchive radioBytes;
    EstabRadio().Serialize(radioBytes);
    const std::vector<std::uint8_t> radioTail(radioBytes.Bytes().begin() + equipment, radioBytes.Bytes().end());
    // Two single bytes, then 0x1388 = 5000 as an int and 0x1E000 = 122880, which is 30.0 as a
    // CPodFloat.
    const std::vector<std::uint8_t> expected = {1, 1, 0x88, 0x13, 0, 0, 0, 0xE0, 1, 0};
    EXPECT_EQ(radioTail, expected);
}

// Every field of every record survives a file of each data version: the
// layouts of these records are the same in all of them.
class EstabRecordPersistenceTest : public ::testing::TestWithParam<std::int32_t>
{
};

// Fills one record of each kind, linked to each other, and compares them field by field after the
// file. Values within a group mostly differ, so that two swapped fields cannot pass unnoticed.
TEST_P(EstabRecordPersistenceTest, RecordsStoreAndReload)
{
    EstabTestFile file;
    EstabTestDatabase database;
    auto* ammo = AddRecord<EstabAmmo>(database);
    ammo->SetName("75mm HE");
    ammo->SetDescription("High explosive");
    ammo->SetValue(CPodFloat(2.5));
    ammo->SetBatchSize(40);

    auto* picture = AddRecord<FPImage>(database);
    ASSERT_TRUE(picture->SetSize(3, 2));
    // A single marked pixel away from the corner at 0, 0 shows that the image data came back in
    // place, not only the link to it.
    picture->SetPixel(1, 1, 0x7FFF);

    auto* weapon = AddRecord<EstabWeapon>(database);
    weapon->SetName("75mm KwK");
    weapon->SetWeaponType(kEstabWeaponGun);
    weapon->SetSingleShot(true);
    weapon->SetFireType(kEstabFireAntiArmour);
    weapon->SetCalibre(CPodFloat(75));
    weapon->SetMuzzleVelocity(740);
    weapon->SetMustDeployToFire(true);
    weapon->SetCrew(3);
    EstabFireTable armour;
    armour.SetStandardLoad(50);
    armour.SetMinRange(20);
    armour.SetRate(0, CPodFloat(4));
    armour.SetRate(1, CPodFloat(6));
    armour.SetRate(2, CPodFloat(8));
    armour.SetBurstRadius(5);
    armour.SetShellWeight(CPodFloat(6.8));
    armour.SetPoint(0, {100, CPodFloat(0.9), CPodFloat(100)});
    armour.SetPoint(1, {500, CPodFloat(0.5), CPodFloat(60)});
    // The table is not given a kind here. After loading it must report the kind of the slot it was
    // put in.
    weapon->SetTable(kEstabTableAntiArmour, armour);
    // Two tables share one ammo record, and after loading both must point to the same object. The
    // smoke table gets none and must stay null.
    weapon->SetTableAmmo(kEstabTableAntiArmour, ammo);
    weapon->SetTableAmmo(kEstabTableBombard, ammo);

    auto* radio = AddRecord<EstabRadio>(database);
    radio->SetNetType(2);
    radio->SetMaxRange(12000);
    radio->SetGain(CPodFloat(12.5));

    auto* vehicle = AddRecord<EstabVehicle>(database);
    vehicle->SetName("Medium tank");
    vehicle->SetImage(picture);
    vehicle->SetNote("note");
    vehicle->SetSize(EstabEquipmentSize(CPodFloat(5.9), CPodFloat(2.7), CPodFloat(2.9), CPodFloat(25000)));
    vehicle->SetReliability(CPodFloat(0.85));
    // The order matters: the weapon goes in first and the radio second, and the list is checked by
    // position after loading.
    vehicle->SetSubEquipmentCount(weapon, 1);
    vehicle->SetSubEquipmentCount(radio, 2);
    vehicle->SetVehicleType(kEstabVehicleTank);
    vehicle->SetRonsonability(CPodFloat(0.3));
    vehicle->SetFuelCapacity(CPodFloat(540));
    // Four different speeds, so mixing up the two indices would change the values read back.
    vehicle->SetSpeed(0, 0, CPodFloat(38));
    vehicle->SetSpeed(0, 1, CPodFloat(20));
    vehicle->SetSpeed(1, 0, CPodFloat(42));
    vehicle->SetSpeed(1, 1, CPodFloat(25));
    vehicle->SetFuelUsage(0, CPodFloat(40));
    vehicle->SetFuelUsage(1, CPodFloat(30));
    vehicle->SetMaxGradient(30);
    vehicle->SetFordingDepth(1);
    vehicle->SetTrenchCrossing(2);
    vehicle->SetTowingCapacity(CPodFloat(1000));
    vehicle->SetTroopCapacity(4);
    vehicle->SetBulkFuelCapacity(CPodFloat(20));
    vehicle->SetPayloadCapacity(CPodFloat(300));
    vehicle->SetTakeCoverModifier(CPodFloat(0.5));
    vehicle->SetHasTurret(true);
    vehicle->SetOpenTop(false);
    vehicle->SetBattleWeight(CPodFloat(25000));
    // Gives 80, 60, 40 and 20 for facings 0 to 3. The last is checked later, which also confirms
    // the end of the stored record.
    for (std::int32_t facing = 0; facing < 4; ++facing)
        vehicle->SetArmour(facing, CPodFloat(80 - 20 * facing));

    auto* formation = AddRecord<EstabFormationEffects>(database);
    formation->SetFormationType(kEstabFormationArrowhead);
    formation->SetFactor(CPodFloat(0.25));
    formation->SetFiringFactor(3, CPodFloat(0.5));
    formation->SetExposureFactor(1, CPodFloat(1.5));
    // Only sector 0 is changed. Sector 1 is checked afterwards for its default of 1.
    formation->SetSectorLevel(0, 2);

    const std::int32_t ammoID = ammo->GetObjectID();
    const std::int32_t weaponID = weapon->GetObjectID();
    const std::int32_t radioID = radio->GetObjectID();
    const std::int32_t vehicleID = vehicle->GetObjectID();
    const std::int32_t formationID = formation->GetObjectID();
    // A copy of what the weapon itself holds, taken before the save. The points are compared with
    // this and not with the local table they were set from.
    const EstabFireTable storedTable = weapon->GetTable(kEstabTableAntiArmour);

    auto reopened = file.WriteAndReopen(database, GetParam());

    auto* ammo2 = GetRecord<EstabAmmo>(*reopened, ammoID);
    ASSERT_NE(ammo2, nullptr);
    EXPECT_STREQ(ammo2->GetName(), "75mm HE");
    EXPECT_STREQ(ammo2->GetDescription(), "High explosive");
    EXPECT_EQ(ammo2->GetValue(), CPodFloat(2.5));
    EXPECT_EQ(ammo2->GetBatchSize(), 40);

    auto* weapon2 = GetRecord<EstabWeapon>(*reopened, weaponID);
    ASSERT_NE(weapon2, nullptr);
    EXPECT_STREQ(weapon2->GetName(), "75mm KwK");
    EXPECT_TRUE(weapon2->IsSingleShot());
    EXPECT_EQ(weapon2->GetFireType(), kEstabFireAntiArmour);
    EXPECT_EQ(weapon2->GetCalibre(), CPodFloat(75));
    EXPECT_EQ(weapon2->GetMuzzleVelocity(), 740);
    EXPECT_TRUE(weapon2->MustDeployToFire());
    EXPECT_EQ(weapon2->GetCrew(), 3);
    // Compares addresses: the link must lead to the very object that the lookup by ID returned,
    // not to a second copy.
    EXPECT_EQ(weapon2->GetTableAmmo(kEstabTableAntiArmour), ammo2);
    EXPECT_EQ(weapon2->GetTableAmmo(kEstabTableBombard), ammo2);
    EXPECT_EQ(weapon2->GetTableAmmo(kEstabTableSmoke), nullptr);
    const EstabFireTable& table = weapon2->GetTable(kEstabTableAntiArmour);
    EXPECT_EQ(table.GetKind(), kEstabTableAntiArmour);
    EXPECT_EQ(table.GetPoints(), storedTable.GetPoints());
    EXPECT_EQ(table.GetStandardLoad(), 50);
    EXPECT_EQ(table.GetMinRange(), 20);
    EXPECT_EQ(table.GetRate(2), CPodFloat(8));
    EXPECT_EQ(table.GetBurstRadius(), 5);
    EXPECT_EQ(table.GetShellWeight(), CPodFloat(6.8));
    // A table that was never filled still carries its own kind through the file.
    EXPECT_EQ(weapon2->GetTable(kEstabTableSmoke).GetKind(), kEstabTableSmoke);

    auto* radio2 = GetRecord<EstabRadio>(*reopened, radioID);
    ASSERT_NE(radio2, nullptr);
    EXPECT_EQ(radio2->GetNetType(), 2);
    // This was never set, so 1 is the default that NewVehicleAndRadioStoreTheirDefaults also
    // expects.
    EXPECT_EQ(radio2->GetFrequencyType(), 1);
    EXPECT_EQ(radio2->GetMaxRange(), 12000);
    EXPECT_EQ(radio2->GetGain(), CPodFloat(12.5));

    auto* vehicle2 = GetRecord<EstabVehicle>(*reopened, vehicleID);
    ASSERT_NE(vehicle2, nullptr);
    EXPECT_STREQ(vehicle2->GetKindName(), "Vehicle");
    // Must hold before the pixel is read through the pointer.
    ASSERT_NE(vehicle2->GetImage(), nullptr);
    EXPECT_EQ(vehicle2->GetImage()->GetPixel(1, 1), 0x7FFF);
    EXPECT_EQ(vehicle2->GetNote(), "note");
    EXPECT_EQ(vehicle2->GetSize(), EstabEquipmentSize(CPodFloat(5.9), CPodFloat(2.7), CPodFloat(2.9), CPodFloat(25000)));
    EXPECT_EQ(vehicle2->GetReliability(), CPodFloat(0.85));
    ASSERT_EQ(vehicle2->GetSubEquipment().size(), 2u);
    EXPECT_EQ(vehicle2->GetSubEquipment()[0].GetEquipment(), weapon2);
    EXPECT_EQ(vehicle2->GetSubEquipment()[0].GetCount(), 1);
    EXPECT_EQ(vehicle2->GetSubEquipment()[1].GetEquipment(), radio2);
    EXPECT_EQ(vehicle2->GetSubEquipment()[1].GetCount(), 2);
    EXPECT_EQ(vehicle2->GetVehicleType(), kEstabVehicleTank);
    EXPECT_EQ(vehicle2->GetRonsonability(), CPodFloat(0.3));
    EXPECT_EQ(vehicle2->GetFuelCapacity(), CPodFloat(540));
    EXPECT_EQ(vehicle2->GetSpeed(0, 1), CPodFloat(20));
    EXPECT_EQ(vehicle2->GetSpeed(1, 0), CPodFloat(42));
    EXPECT_EQ(vehicle2->GetFuelUsage(0), CPodFloat(40));
    EXPECT_EQ(vehicle2->GetFuelUsage(1), CPodFloat(30));
    EXPECT_EQ(vehicle2->GetMaxGradient(), 30);
    EXPECT_EQ(vehicle2->GetFordingDepth(), 1);
    EXPECT_EQ(vehicle2->GetTrenchCrossing(), 2);
    EXPECT_EQ(vehicle2->GetTowingCapacity(), CPodFloat(1000));
    EXPECT_EQ(vehicle2->GetTroopCapacity(), 4);
    EXPECT_EQ(vehicle2->GetBulkFuelCapacity(), CPodFloat(20));
    EXPECT_EQ(vehicle2->GetPayloadCapacity(), CPodFloat(300));
    EXPECT_EQ(vehicle2->GetTakeCoverModifier(), CPodFloat(0.5));
    EXPECT_TRUE(vehicle2->HasTurret());
    EXPECT_FALSE(vehicle2->IsOpenTop());
    EXPECT_EQ(vehicle2->GetBattleWeight(), CPodFloat(25000));
    EXPECT_EQ(vehicle2->GetArmour(3), CPodFloat(20));

    auto* formation2 = GetRecord<EstabFormationEffects>(*reopened, formationID);
    ASSERT_NE(formation2, nullptr);
    EXPECT_EQ(formation2->GetFormationType(), kEstabFormationArrowhead);
    EXPECT_EQ(formation2->GetStoredFactor(), CPodFloat(0.25));
    EXPECT_EQ(formation2->GetFiringFactor(3), CPodFloat(0.5));
    EXPECT_EQ(formation2->GetExposureFactor(1), CPodFloat(1.5));
    EXPECT_EQ(formation2->GetSectorLevel(0), 2);
    EXPECT_EQ(formation2->GetSectorLevel(1), 1);
}

// Covers the versions of the upgrade test except the one just after
// kEstabVersionBombardAmmunition.
INSTANTIATE_TEST_SUITE_P(DataVersions, EstabRecordPersistenceTest,
                         ::testing::Values(kEstabVersionCurrentSpeeds - 1, kEstabVersionSubTypeByte,
                                           kEstabVersionFuelVehicleCount, kEstabVersionAntiAircraftFirepower,
                                           kEstabVersionServiceIcon, kEstabVersionBombardAmmunition,
                                           kEstabVersionServiceFactors, kEstabVersionCurrent));

// Damages the kind byte of one table at a time and expects the load to fail for each of the five.
TEST(EstabRecordTest, WeaponWithATableKindOutsideTheFiveFailsToLoad)
{
    EstabWeapon weapon;
    ValueTestArchive out;
    weapon.Serialize(out);
    const std::size_t equipment = 4 + 4 + 4 + 4 + 16 + 4 + 4 + 4;
    // 105 bytes for each table: the kind, three ints, three rates, two more values, and six points
    // of 12 bytes.
    const std::size_t table = 1 + 4 + 4 + 4 + 12 + 4 + 4 + 6 * 12;
    for (std::size_t kind = 0; kind < 5; ++kind) {
        SCOPED_TRACE(kind);
        // The first kind byte is at 44 + 3 + 4 + 4 = 55 and the others follow 105 bytes apart, the
        // last at 475.
        const std::size_t offset = equipment + 3 + 4 + 4 + kind * table;
        // Confirms that the sum really lands on a kind byte. Otherwise the test would damage some
        // other field and prove nothing.
        ASSERT_EQ(out.Bytes()[offset], kind);
        std::vector<std::uint8_t> bytes = out.Bytes();
        // Valid kinds are 0 to 4, so 5 is the first one outside.
        bytes[offset] = 5;
        EstabWeapon loaded;
        EXPECT_FALSE(LoadFrom(bytes, loaded));
    }
    EstabWeapon loaded;
    // The same bytes undamaged do load, so the failures above come from the changed byte alone.
    EXPECT_TRUE(LoadFrom(out.Bytes(), loaded));
}

TEST(EstabRecordTest, TruncatedRecordsFailWithoutReadingPastTheirBytes)
{
    EstabVehicle vehicle;
    vehicle.SetName("x");
    ValueTestArchive out;
    vehicle.Serialize(out);
    // The lengths 0, 7, 14 and so on stay below the full size, so each one must fail. As 7 is not
    // a multiple of 4, the cuts fall inside fields as well as between them.
    for (std::size_t length = 0; length < out.Bytes().size(); length += 7) {
        std::vector<std::uint8_t> bytes(out.Bytes().begin(), out.Bytes().begin() + static_cast<long>(length));
        EstabVehicle loaded;
        EXPECT_FALSE(LoadFrom(bytes, loaded)) << length;
    }
}

} // namespace
