// The unit establishment record: defaults, stored form at every data version
// it distinguishes, lists, movement, formations and deletion.

#include "EstabForceTestSupport.h"

#include "estab/EstabForce.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"

#include <gtest/gtest.h>

namespace
{
// Serialize works in both directions and the archive decides which, so the force cannot be const
// here. Tests use the bytes both as input for a load and as a fingerprint for comparing two
// records.
std::vector<std::uint8_t> Store(EstabForce& force, std::int32_t version)
{
    EstabVersionArchive out(version);
    force.Serialize(out);
    return out.Bytes();
}

// Byte offsets of the stored form at the current version.
constexpr std::size_t kIconOffset = 8;
// The icon takes 29 bytes: 24 for the colours, four symbol values and one flag. The arm therefore
// starts at 8 + 29 = 37, and the size byte tests below count on from there.
constexpr std::size_t kArmOffset = kIconOffset + 29;

TEST(EstabForceTest, NewRecordHasTheDefaults)
{
    EstabForce force;
    EXPECT_EQ(force.GetIcon().GetValue(2), 22);
    EXPECT_EQ(force.GetIcon().GetValue(3), 14);
    EXPECT_EQ(force.GetSize(), kEstabSizeBattalion);
    EXPECT_EQ(force.GetRole(), kEstabRoleLine);
    EXPECT_EQ(force.GetTargetClass(), kEstabTargetSoft);
    EXPECT_EQ(force.GetMoveType(), kEstabMoveFoot);
    EXPECT_EQ(force.GetFullStrength(), 120);
    EXPECT_EQ(force.GetCommandValue(), 100);
    EXPECT_EQ(force.GetSupplyMultiplier(), CPodFloat(1));
    EXPECT_EQ(force.GetVehicleHoursPerDay(), CPodFloat(12));
    EXPECT_EQ(force.GetUnitFactor(), CPodFloat(1));
    EXPECT_EQ(force.GetService(), nullptr);
    std::vector<std::int32_t> enabled;
    // Each task's capability starts out pointing to the plan and task doctrine of its own number.
    // Collecting the enabled tasks into a list lets one comparison catch both a missing task and
    // one too many.
    for (std::int32_t task = 0; task < kEstabTaskTypeCount; ++task) {
        EXPECT_EQ(force.GetCapability(task).GetPlanDoctrineType(), task);
        EXPECT_EQ(force.GetCapability(task).GetTaskDoctrineType(), task);
        if (force.GetCapability(task).IsEnabled())
            enabled.push_back(task);
    }
    EXPECT_EQ(enabled, (std::vector<std::int32_t>{0, 11, 12, 13, 16, 17, 19}));
    // What the intelligence picture calls an enemy unit of this establishment.
    EXPECT_EQ(std::string(GetForceIconTypeName(force.GetIcon().GetValue(3))) + " " + GetForceSizeName(force.GetSize()),
              "Infantry Battalion");
}

// Crosses for the formations, bars for battalion and company, dots below;
// no size takes the regiment's three bars, and no marker stands for a size
// out of range.
TEST(EstabForceTest, EachSizeTakesTheMarkerOfItsEchelon)
{
    const struct
    {
        std::int32_t size;
        const char* marker;
    } cases[] = {
        {kEstabSizeArmyGroup, "XXXXX"}, {kEstabSizeArmy, "XXXX"},         {kEstabSizeCorps, "XXX"},
        {kEstabSizeDivision, "XX"},     {kEstabSizeBrigade, "X"},         {kEstabSizeBattalion, "II"},
        {kEstabSizeCompany, "I"},       {kEstabSizePlatoon, "\u2022\u2022\u2022"}, {kEstabSizeSection, "\u2022"},
        {-1, ""},                       {kEstabSizeCount, ""},
    };
    // The name is reached in two steps, from size to marker and from marker to name. The sizes -1
    // and kEstabSizeCount lie just outside the range and must come through both steps as an empty
    // string.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EXPECT_STREQ(GetSizeMarkerName(GetSizeMarkerOfSize(c.size)), c.marker);
    }
    EXPECT_STREQ(GetSizeMarkerName(5), "III");
    // The marker count is the first value past the last marker, so the lookup has to answer with
    // an empty name there.
    EXPECT_STREQ(GetSizeMarkerName(EstabForceIcon::kSizeMarkerCount), "");
}

TEST(EstabForceTest, NewRecordStoresItsDefaultsInOrder)
{
    EstabForce force;
    const std::vector<std::uint8_t> bytes = Store(force, kEstabVersionCurrent);
    // The length is asserted first because the slices below use fixed offsets, which would run
    // past the end of a shorter buffer.
    ASSERT_EQ(bytes.size(), 489U);
    // Icon: four black colours, symbol values 7, 0, 22, 14, flag off.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + kIconOffset + 24, bytes.begin() + kArmOffset),
              (std::vector<std::uint8_t>{7, 0, 22, 14, 0}));
    // Arm, sub-type (two bytes), size, role, target class, null service.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + kArmOffset, bytes.begin() + kArmOffset + 10),
              (std::vector<std::uint8_t>{0, 0, 0, 5, 0, 2, 0, 0, 0, 0}));

    EstabForce loaded;
    EstabVersionArchive in(bytes, kEstabVersionCurrent);
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    // Reading must use up exactly what storing wrote. The archive fails when it runs out of bytes
    // but does not object to bytes left over, so the position is checked as well as the failure
    // flag.
    EXPECT_EQ(in.Position(), bytes.size());
    EXPECT_EQ(Store(loaded, kEstabVersionCurrent), bytes);
}

// The size indexes the service's tables of nine entries by size class: a
// file holding another size is refused rather than read past them.
TEST(EstabForceTest, LoadRefusesASizeOutsideArmyGroupToSection)
{
    EstabForce force;
    const std::vector<std::uint8_t> stored = Store(force, kEstabVersionCurrent);
    const std::size_t sizeOffset = kArmOffset + 3; // after the arm and the two sub-type bytes
    // This guards the offset, 37 + 3 = 40. If the layout moves, the test stops here instead of
    // patching some other field and judging the load by it.
    ASSERT_EQ(stored[sizeOffset], kEstabSizeBattalion);
    struct Case
    {
        std::uint8_t size;
        bool fails;
    };
    // Sizes run from 0 to 8, so 8 is the last one accepted and 9 the first refused; 255 is the
    // largest value the byte can hold.
    const Case cases[] = {{0, false}, {8, false}, {9, true}, {255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        std::vector<std::uint8_t> bytes = stored;
        bytes[sizeOffset] = c.size;
        EstabForce loaded;
        EstabVersionArchive in(bytes, kEstabVersionCurrent);
        loaded.Serialize(in);
        EXPECT_EQ(in.HasFailed(), c.fails);
        // The size is compared only after a successful load, as the test makes no promise about
        // what a record holds once its load has failed.
        if (!c.fails) {
            EXPECT_EQ(loaded.GetSize(), c.size);
        }
    }
}

// The engineering value is the pace of bridging work that the planners
// divide by: a file with a negative one is refused; none (0) is a unit
// without engineers.
TEST(EstabForceTest, LoadRefusesANegativeEngineeringValue)
{
    // SetEngineerValue lets -1 through and Store writes it, so the refusal happens on loading. The
    // values are spelled as std::int16_t because a braced list needs one common type for the loop
    // variable to be deduced.
    for (const std::int16_t value : {std::int16_t{0}, std::int16_t{30}, std::int16_t{-1}}) {
        SCOPED_TRACE(value);
        EstabForce force;
        force.SetEngineerValue(value);
        const std::vector<std::uint8_t> bytes = Store(force, kEstabVersionCurrent);
        EstabForce loaded;
        EstabVersionArchive in(bytes, kEstabVersionCurrent);
        loaded.Serialize(in);
        EXPECT_EQ(in.HasFailed(), value < 0);
        if (value >= 0) {
            EXPECT_EQ(loaded.GetEngineerValue(), value);
        }
    }
}

// The sizes are for a record with an empty name. Going down the table, 489 to 485 drops the unit
// factor and 485 to 481 the bombard ammunition. 481 to 448 drops the 32 anti-aircraft bytes and
// the second sub-type byte, 448 to 444 the fuel vehicle count, and 444 to 443 the last sub-type
// byte. Whoever adds a field for a new version has to add a row and adjust the current size.
TEST(EstabForceTest, EachDataVersionStoresItsOwnLayout)
{
    struct Case
    {
        std::int32_t version;
        std::size_t size;
    };
    // 1 sub-type byte, 32 anti-aircraft bytes, 4 each for the fuel vehicle
    // count, bombard ammunition and unit factor come and go with the versions.
    const Case cases[] = {{kEstabVersionCurrent, 489},
                          {kEstabVersionServiceTimeTables - 1, 485},
                          {kEstabVersionBombardAmmunition, 485},
                          {kEstabVersionBombardAmmunition - 1, 481},
                          {kEstabVersionAntiAircraftFirepower, 481},
                          {kEstabVersionFuelVehicleCount, 448},
                          {kEstabVersionSubTypeByte, 444},
                          {kEstabVersionSubTypeByte - 1, 443},
                          {kEstabVersionCurrentSpeeds - 1, 443}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        EstabForce force;
        // These fields are set away from their defaults so that a load which gets out of step with
        // the layout shows up as wrong values.
        force.SetName("Rifle Company");
        force.SetSecondValue(7);
        force.SetSpeed(0, CPodFloat(5));
        force.SetExtraCount(3);
        const std::vector<std::uint8_t> bytes = Store(force, c.version);
        // The 13 extra bytes are the characters of "Rifle Company".
        EXPECT_EQ(bytes.size(), c.size + 13);
        EstabForce loaded;
        EstabVersionArchive in(bytes, c.version);
        loaded.Serialize(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(in.Position(), bytes.size());
        EXPECT_STREQ(loaded.GetName(), "Rifle Company");
        EXPECT_EQ(loaded.GetSecondValue(), 7);
        EXPECT_EQ(loaded.GetBaseSpeed(0), CPodFloat(5));
        EXPECT_EQ(loaded.GetExtraCount(), 3);
    }
}

// Before version 136 the sub-type is not stored, so the loader derives it from the arm: 200 for
// artillery and 300 for logistics, whatever the record held. Versions 136 and 137 have one byte,
// enough for 7 and 105. From 138 on there are two, which 303 needs, since its low byte alone would
// be 47.
TEST(EstabForceTest, SubTypeByDataVersion)
{
    struct Case
    {
        const char* name;
        std::int32_t version;
        std::int32_t arm;
        std::int32_t subType;
        std::int32_t loaded;
    };
    const Case cases[] = {
        {"before 136 it follows the arm", kEstabVersionSubTypeByte - 1, kEstabArmArtillery, 205, 200},
        {"before 136, logistics", kEstabVersionSubTypeByte - 1, kEstabArmLogistics, 302, 300},
        {"136 reads one byte", kEstabVersionSubTypeByte, kEstabArmInfantry, 7, 7},
        {"137 reads one byte", kEstabVersionFuelVehicleCount, kEstabArmArmour, 105, 105},
        {"138 reads two bytes", kEstabVersionAntiAircraftFirepower, kEstabArmLogistics, 303, 303},
        {"only the low 16 bits survive", kEstabVersionCurrent, kEstabArmArtillery, 0x10000 + 205, 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstabForce force;
        force.SetArm(c.arm);
        force.SetSubType(c.subType);
        EstabVersionArchive in(Store(force, c.version), c.version);
        EstabForce loaded;
        loaded.Serialize(in);
        EXPECT_EQ(loaded.GetSubType(), c.loaded);
    }
}

TEST(EstabForceTest, AntiAircraftFirepowerIsNotInFilesBefore138)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    EstabWeapon* flak = builder.AddWeapon("flak", kEstabWeaponGun, kEstabFireAntiAircraft, 4, 900, false);
    EstabSampleBuilder::SetFireTable(*flak, kEstabTableAntiAircraft, nullptr, 0, CPodFloat(10), 0, 0,
                                     {{100, 1.0}, {3000, 0.5}});
    // SetFireTable takes no shell weight, so the table is copied out, changed and put back.
    // Changing the copy alone would leave the weapon as it was.
    EstabFireTable table = flak->GetTable(kEstabTableAntiAircraft);
    table.SetShellWeight(CPodFloat(4));
    flak->SetTable(kEstabTableAntiAircraft, table);
    EstabForce* force = AddRecord<EstabForce>(database);
    force->SetEquipmentCount(flak, 4);
    force->ComputeFirepower();
    // The source must have some anti-aircraft firepower, or the zero expected from the older
    // version would prove nothing.
    ASSERT_GT(force->GetAAirFirepower(1, 100), 0);

    for (std::int32_t version : {kEstabVersionFuelVehicleCount, kEstabVersionAntiAircraftFirepower}) {
        SCOPED_TRACE(version);
        EstabVersionArchive in(Store(*force, version), version);
        EstabForce loaded;
        loaded.Serialize(in);
        // Version 137 has no room for these values, so they load as zero, while 138 brings them
        // back. The anti-personnel value below is compared at both versions, to see that leaving
        // out the block does not disturb it.
        EXPECT_EQ(loaded.GetAAirFirepower(1, 100) != 0, version >= kEstabVersionAntiAircraftFirepower);
        EXPECT_EQ(loaded.GetAPerFirepower(1, 100), force->GetAPerFirepower(1, 100));
    }
}

// The two possible sources are made to differ. ComputeFirepower counts 3 vehicles, and then the
// list is raised to 5 without computing again. A version 136 file has no count, so loading takes 5
// from the list; a version 137 file gives the stored 3.
TEST(EstabForceTest, FuelVehicleCountOfOldFilesFollowsTheList)
{
    for (std::int32_t version : {kEstabVersionSubTypeByte, kEstabVersionFuelVehicleCount}) {
        SCOPED_TRACE(version);
        EstabPodDatabase database;
        EstabSampleBuilder builder(database);
        EstabVehicle* truck = builder.AddVehicle("truck", kEstabVehicleTruck, 1, CPodFloat(), CPodFloat(8));
        EstabForce* force = AddRecord<EstabForce>(database);
        force->SetEquipmentCount(truck, 3);
        force->ComputeFirepower();
        force->SetEquipmentCount(truck, 5); // the stored count is now stale
        // The id is taken before WriteAndReopen closes the database, because the record is found
        // again by id in the reopened one.
        const std::int32_t id = force->GetObjectID();
        // The file object is declared before the reopened database, so it is destroyed after it
        // and the file is removed once the database is gone.
        EstabTempFile file;
        auto reopened = file.WriteAndReopen(database, version);
        EstabForce* loaded = FindRecord<EstabForce>(*reopened, id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetFuelVehicleCount(), version < kEstabVersionFuelVehicleCount ? 5 : 3);
    }
}

TEST(EstabForceTest, RecordReadsBackWithItsListsAndReferences)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    EstabForce* battery = builder.GetArtilleryBattery();
    const std::int32_t id = battery->GetObjectID();
    // The bytes are taken while the original database is still open; WriteAndReopen closes it.
    const std::vector<std::uint8_t> before = Store(*battery, kEstabVersionCurrent);
    EstabTempFile file;
    auto reopened = file.WriteAndReopen(database, kEstabVersionCurrent);
    EstabForce* loaded = FindRecord<EstabForce>(*reopened, id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Store(*loaded, kEstabVersionCurrent), before);
    // Equal bytes show that the stored fields match, but not that a reference leads anywhere. The
    // checks from here on follow the service pointer and the equipment list to the records
    // themselves.
    ASSERT_NE(loaded->GetService(), nullptr);
    EXPECT_STREQ(loaded->GetService()->GetName(), "Estmark Army");
    EXPECT_EQ(loaded->GetEquipmentList().size(), 4U);
    EXPECT_EQ(loaded->CountHowitzers(), 4);
}

// SetSpeed keeps the value it is given and the cap is applied on reading, so GetBaseSpeed still
// returns the full figure. Wheeled 50 reads as 40 at index 0, and tracked 40 as 32 at index 1.
// Half-tracked 30 is under the cap and stays, while foot and horse units are not capped at 50 and
// 45.
TEST(EstabForceTest, VehicleBorneSpeedsAreCapped)
{
    struct Case
    {
        std::int32_t moveType;
        double speed;
        std::int32_t index;
        CPodFloat expected;
    };
    const Case cases[] = {
        {kEstabMoveWheeled, 50, 0, CPodFloat(40)},  {kEstabMoveFoot, 50, 0, CPodFloat(50)},
        {kEstabMoveTracked, 40, 1, CPodFloat(32)},  {kEstabMoveHalfTracked, 30, 1, CPodFloat(30)},
        {kEstabMoveHorse, 45, 1, CPodFloat(45)},
    };
    for (const Case& c : cases) {
        EstabForce force;
        force.SetMoveType(c.moveType);
        force.SetSpeed(c.index, CPodFloat(c.speed));
        EXPECT_EQ(force.GetSpeed(c.index), c.expected) << c.moveType << " " << c.index;
        EXPECT_EQ(force.GetBaseSpeed(c.index), CPodFloat(c.speed));
    }
}

TEST(EstabForceTest, AllowedFormations)
{
    using List = std::vector<std::int32_t>;
    EstabForce infantry;
    EstabForce artillery;
    artillery.SetArm(kEstabArmArtillery);
    EstabForce base;
    base.SetRole(kEstabRoleBase);
    // One list is reused for all the calls without being cleared, so each call must replace what
    // the one before left. The empty result for the secure crossing task, right after three
    // formations, depends on that.
    List formations;
    artillery.GetPlanFormations(kEstabTaskMove, formations);
    EXPECT_EQ(formations, List{1});
    base.GetTaskFormations(kEstabTaskMove, formations);
    EXPECT_EQ(formations, List{1});
    // Planning and carrying out a move allow different sets: formation 2 may be planned but is
    // missing from the task list below. Artillery and base units are held to formation 1 in the
    // two calls above.
    infantry.GetPlanFormations(kEstabTaskMove, formations);
    EXPECT_EQ(formations, (List{1, 2, 5, 6, 7, 8}));
    infantry.GetTaskFormations(kEstabTaskMove, formations);
    EXPECT_EQ(formations, (List{1, 5, 6, 7, 8}));
    // The limit on artillery belongs to the move and not to the arm as a whole: for the fire task
    // it gets 2 to 9, and formation 1 is the one left out.
    artillery.GetTaskFormations(kEstabTaskFire, formations);
    EXPECT_EQ(formations, (List{2, 3, 4, 5, 6, 7, 8, 9}));
    infantry.GetPlanFormations(kEstabTaskConstructBridge, formations);
    EXPECT_EQ(formations, (List{3, 8, 9}));
    infantry.GetTaskFormations(kEstabTaskSecureCrossing, formations);
    EXPECT_TRUE(formations.empty());
    infantry.GetPlanFormations(1, formations);
    EXPECT_TRUE(formations.empty());
}

TEST(EstabForceTest, DeletingLeavesTheServiceAndTheDatabase)
{
    EstabPodDatabase database;
    EstabSampleBuilder builder(database);
    builder.Build();
    EstabService* service = builder.GetService();
    EstabForce* company = builder.GetTankCompany();
    // The id is read before Delete, since the check afterwards asks the database by id and does
    // not touch the deleted record.
    const std::int32_t id = company->GetObjectID();
    // The starting count comes from the sample builder, so adding a force to the sample data means
    // changing both this 5 and the 4 below.
    ASSERT_EQ(service->GetForces().size(), 5U);
    company->Delete();
    EXPECT_EQ(service->GetForces().size(), 4U);
    EXPECT_FALSE(database.Contains(EstabForce::GetStaticClassID(), id));

    // Without a service only the database step is left.
    EstabForce* orphan = AddRecord<EstabForce>(database);
    const std::int32_t orphanID = orphan->GetObjectID();
    orphan->Delete();
    EXPECT_FALSE(database.Contains(EstabForce::GetStaticClassID(), orphanID));
}
} // namespace
