// What a side has lost, by kind and cause, and what its weapons have
// destroyed, by weapon name.

#include "../forces/ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Exercises a side's loss and kill bookkeeping against a small world of equipment records built in
// the constructor. Tests feed losses or kills into the one side, then compare its totals, its
// per-cause counters and its modification count with worked figures. Losses and kills differ in
// one respect that runs through the tests: a loss raises the modification count, a kill leaves it
// alone. Counters accumulate, so a test that tries several cases on the same side has to reset
// them in between. The last test also writes the side to storage and reads it back.
class ScenSideLossesTest : public ::testing::Test
{
public:
    ScenSideLossesTest()
    {
        side = world.Add<ScenSide>();
        // Self-propelled artillery carrying two guns and a small arm.
        selfPropelledGun = world.builder.AddVehicle("SP Howitzer", kEstabVehicleSelfPropelledArtillery, 5,
                                                    CPodFloat(20), CPodFloat(20));
        // Two guns per vehicle make the multiplication visible: losing 3 of these must add 6 to
        // the gun counter. The rifle is there to show that a small arm on the same vehicle adds
        // nothing.
        selfPropelledGun->SetSubEquipmentCount(world.builder.GetHowitzer(), 2);
        selfPropelledGun->SetSubEquipmentCount(world.builder.GetRifle(), 1);
        armouredCar = world.builder.AddVehicle("Scout Car", kEstabVehicleArmouredCar, 3, CPodFloat(10), CPodFloat(9));
        dummy = world.builder.AddVehicle("Placeholder", kEstabVehicleDummy, 0, CPodFloat(), CPodFloat());
        rockets = world.builder.AddWeapon("Rocket Projector", kEstabWeaponRocketLauncher, kEstabFireAntiPersonnel, 4,
                                          300, true);
    }

    // The equipment counters taken together, so that a case can check that a loss moved the right
    // one and left the others still.
    struct Totals
    {
        std::int32_t vehicles;
        std::array<std::int32_t, ScenSide::kVehicleLossCauseCount> vehiclesByCause;
        std::int32_t guns;
    };

    Totals Read() const
    {
        // The empty braces zero the array before the loop fills it slot by slot.
        Totals totals{side->GetVehicleLosses(), {}, side->GetGunLosses()};
        for (int i = 0; i < ScenSide::kVehicleLossCauseCount; ++i)
            totals.vehiclesByCause[i] = side->GetVehicleLossesByCause(i);
        return totals;
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    EstabVehicle* selfPropelledGun = nullptr;
    EstabVehicle* armouredCar = nullptr;
    EstabVehicle* dummy = nullptr;
    EstabWeapon* rockets = nullptr;
};

// Each loss on a fresh side: which counters move and by how much. The
// vehicle by-cause counters hold causes 0-5, then 7, then 6.
TEST_F(ScenSideLossesTest, EquipmentLossesCountByKindAndCause)
{
    using Causes = std::array<std::int32_t, ScenSide::kVehicleLossCauseCount>;
    struct Case
    {
        const char* name;
        // A plain function pointer cannot capture, so the fixture comes in as an argument. The
        // lambdas spell out EstabEquipment* as their return type because they return pointers to
        // derived records and would not convert to this pointer type otherwise.
        EstabEquipment* (*equipment)(ScenSideLossesTest&);
        std::int32_t count;
        std::int32_t cause;
        std::int32_t vehicles;
        // Indexed by counter slot, not by cause: the 4 armoured cars lost to cause 7 stand at
        // index 6, and the tank lost to cause 6 at index 7. An empty initialiser expects zero in
        // every slot.
        Causes byCause;
        std::int32_t guns;
    };
    const Case cases[] = {
        {"tank, cause 0", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetTank(); }, 2, 0, 2,
         {2, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"tank, cause 5", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetTank(); }, 1, 5, 1,
         {0, 0, 0, 0, 0, 1, 0, 0}, 0},
        {"armoured car, cause 7 in the seventh",
         [](ScenSideLossesTest& t) -> EstabEquipment* { return t.armouredCar; }, 4, 7, 4, {0, 0, 0, 0, 0, 0, 4, 0}, 0},
        {"tank, cause 6 in the eighth",
         [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetTank(); }, 1, 6, 1,
         {0, 0, 0, 0, 0, 0, 0, 1}, 0},
        {"tank, cause 8 to the total only",
         [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetTank(); }, 3, 8, 3, {}, 0},
        {"tank, cause -1 to the total only",
         [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetTank(); }, 1, -1, 1, {}, 0},
        {"self-propelled artillery counts its guns",
         [](ScenSideLossesTest& t) -> EstabEquipment* { return t.selfPropelledGun; }, 3, 2, 0, {}, 6},
        {"truck counts nothing", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetTruck(); },
         5, 0, 0, {}, 0},
        {"dummy vehicle counts nothing", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.dummy; }, 1, 0, 0,
         {}, 0},
        {"towed gun", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetAntiTankGun(); }, 2, 0,
         0, {}, 2},
        {"mortar", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetMortar(); }, 1, 3, 0, {},
         1},
        {"rocket launcher", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.rockets; }, 3, 3, 0, {}, 3},
        {"small arm counts nothing", [](ScenSideLossesTest& t) -> EstabEquipment* { return t.world.builder.GetRifle(); },
         9, 0, 0, {}, 0},
        {"no record counts nothing", [](ScenSideLossesTest&) -> EstabEquipment* { return nullptr; }, 1, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side->ResetLossCounters();
        // Taken after the reset, so that only the call under test can account for the difference.
        const std::int32_t before = side->GetModificationCount();
        side->AddEquipmentLosses(c.equipment(*this), c.count, c.cause);
        const Totals totals = Read();
        EXPECT_EQ(totals.vehicles, c.vehicles);
        EXPECT_EQ(totals.vehiclesByCause, c.byCause);
        EXPECT_EQ(totals.guns, c.guns);
        // One step for each call, even when no counter moves, as with the truck, the rifle or a
        // null record.
        EXPECT_EQ(side->GetModificationCount(), before + 1);
        EXPECT_EQ(side->GetPersonnelLosses(), 0);
    }
}

// Personnel has one slot fewer than vehicles: cause 7 again goes to slot 6, but cause 6 has
// nowhere to go and reaches the total alone, as do causes outside the range such as 8 and -3.
TEST_F(ScenSideLossesTest, PersonnelLossesCountByCauseWithoutACounterForCauseSix)
{
    struct Case
    {
        std::int32_t cause;
        int counter; // -1: the total only
    };
    const Case cases[] = {{0, 0}, {1, 1}, {4, 4}, {5, 5}, {7, 6}, {6, -1}, {8, -1}, {-3, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        side->ResetLossCounters();
        const std::int32_t before = side->GetModificationCount();
        side->AddPersonnelLosses(12, c.cause);
        EXPECT_EQ(side->GetPersonnelLosses(), 12);
        // Checks the other slots for zero as well, so a loss booked under a wrong or a second
        // cause fails here.
        for (int i = 0; i < ScenSide::kPersonnelLossCauseCount; ++i)
            EXPECT_EQ(side->GetPersonnelLossesByCause(i), i == c.counter ? 12 : 0) << i;
        EXPECT_EQ(side->GetModificationCount(), before + 1);
    }
}

// A bombardment (cause 2) and an air strike (cause 3) on one side, then the
// unit's own losses (cause 0 and 7); the figures add up across causes.
TEST_F(ScenSideLossesTest, ARecordedSequenceOfLossesAddsUp)
{
    side->AddPersonnelLosses(25, 2);
    side->AddEquipmentLosses(world.builder.GetTank(), 1, 2);
    // Trucks fall under neither vehicles nor guns, so these 3 must leave no trace in the sums
    // below.
    side->AddEquipmentLosses(world.builder.GetTruck(), 3, 2);
    side->AddEquipmentLosses(world.builder.GetHowitzer(), 1, 2);
    side->AddPersonnelLosses(8, 3);
    side->AddEquipmentLosses(selfPropelledGun, 2, 3);
    side->AddEquipmentLosses(armouredCar, 2, 3);
    side->AddPersonnelLosses(40, 0);
    side->AddPersonnelLosses(5, 7);
    side->AddEquipmentLosses(world.builder.GetTank(), 2, 7);
    side->AddPersonnelLosses(3, 6);

    // 25 + 8 + 40 + 5 + 3 = 81. The slots below add up to only 78, because the 3 men lost to cause
    // 6 have no slot.
    EXPECT_EQ(side->GetPersonnelLosses(), 81);
    const std::array<std::int32_t, ScenSide::kPersonnelLossCauseCount> personnel = {40, 0, 25, 8, 0, 0, 5};
    for (int i = 0; i < ScenSide::kPersonnelLossCauseCount; ++i)
        EXPECT_EQ(side->GetPersonnelLossesByCause(i), personnel[i]) << i;
    const Totals totals = Read();
    // 1 tank, 2 armoured cars and 2 more tanks. The self-propelled guns are left out here and
    // appear only as guns.
    EXPECT_EQ(totals.vehicles, 5);
    // Slot 2 holds the bombarded tank, slot 3 the two armoured cars, and slot 6 the two tanks lost
    // to cause 7.
    EXPECT_EQ(totals.vehiclesByCause, (std::array<std::int32_t, 8>{0, 0, 1, 2, 0, 0, 2, 0}));
    // One howitzer, plus two self-propelled vehicles with two guns each.
    EXPECT_EQ(totals.guns, 1 + 4);
}

TEST_F(ScenSideLossesTest, CountersStopAtTheirLimitInsteadOfWrapping)
{
    // One below the limit, so adding 5 would pass it by 4. Total and cause counter must each stop
    // at the limit.
    side->AddPersonnelLosses(std::numeric_limits<std::int32_t>::max() - 1, 0);
    side->AddPersonnelLosses(5, 0);
    EXPECT_EQ(side->GetPersonnelLosses(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(side->GetPersonnelLossesByCause(0), std::numeric_limits<std::int32_t>::max());
    // Two self-propelled guns times a huge count overflow 32 bits on the way.
    side->AddEquipmentLosses(selfPropelledGun, std::numeric_limits<std::int32_t>::max(), 0);
    // The product is 2 x 2147483647 = 4294967294, which cut to 32 bits would read as -2. It has to
    // be formed in a wider type and limited before it is stored.
    EXPECT_EQ(side->GetGunLosses(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(ScenSideLossesTest, KillsAreCreditedToTheWeaponByNameWithoutMarkingTheSide)
{
    EstabWeapon* gun = world.builder.GetAntiTankGun();
    const std::int32_t before = side->GetModificationCount();
    side->AddVehicleKill(gun, 1);
    // The entry's first figure is personnel killed, the second vehicles destroyed.
    EXPECT_EQ(side->GetWeaponKills().at(gun->GetName()), ScenWeaponKillCountEntry(0, 1));
    side->AddVehicleKill(gun, 1);
    EXPECT_EQ(side->GetWeaponKills().at(gun->GetName()), ScenWeaponKillCountEntry(0, 2));
    side->AddPersonnelKills(gun, 5);
    EXPECT_EQ(side->GetWeaponKills().at(gun->GetName()), ScenWeaponKillCountEntry(5, 2));

    // A second record of the same name shares the entry.
    EstabWeapon* twin = world.builder.AddWeapon(gun->GetName(), kEstabWeaponGun, kEstabFireAntiArmour, 5, 790, true);
    side->AddPersonnelKills(twin, 3);
    side->AddPersonnelKills(world.builder.GetRifle(), 7);
    // A kill without a weapon is dropped: the map still has two entries afterwards, and no vehicle
    // count changes.
    side->AddVehicleKill(nullptr, 4);
    ASSERT_EQ(side->GetWeaponKills().size(), 2U);
    // 5 from the gun and 3 from its namesake; the vehicle figure stays at 2.
    EXPECT_EQ(side->GetWeaponKills().at(gun->GetName()), ScenWeaponKillCountEntry(8, 2));
    EXPECT_EQ(side->GetWeaponKills().at("Rifle"), ScenWeaponKillCountEntry(7, 0));
    EXPECT_EQ(side->GetModificationCount(), before);
}

// The stored rows follow the names' order, whatever order the kills came in,
// so two machines write the same bytes.
TEST_F(ScenSideLossesTest, TheKillMapIsStoredInNameOrder)
{
    // Entered in an order that is not the names' order, so rows stored as they arrived would fail.
    side->AddPersonnelKills(world.builder.GetRifle(), 9);
    side->AddVehicleKill(world.builder.GetAntiTankGun(), 1);
    side->AddPersonnelKills(world.builder.GetMortar(), 2);
    // Kept because the side is looked up again by its id after reopening, not through the
    // fixture's pointer.
    const std::int32_t id = side->GetObjectID();
    ASSERT_TRUE(world.scenarioDatabase->Create(world.path, ScenVersions::kScenVersionCurrent, 256));
    std::vector<std::uint8_t> stored;
    // The callback copies out the raw bytes of this one side, so the test can look at the stored
    // order itself and not only at the map rebuilt from it.
    world.Reopen(ScenVersions::kScenVersionCurrent,
                 [id, &stored](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
        if (classID == ScenSide::GetStaticClassID() && objectID == id)
            stored = bytes;
    });
    ASSERT_NE(world.Get<ScenSide>(id), nullptr);
    // Gives the offset of the first match, or the size of the data when the name is absent.
    const auto find = [&stored](const std::string& name) {
        return std::search(stored.begin(), stored.end(), name.begin(), name.end()) - stored.begin();
    };
    const auto gunAt = find("75mm Anti-Tank Gun");
    const auto mortarAt = find("81mm Mortar");
    const auto rifleAt = find("Rifle");
    // With the two comparisons below, this one check proves that all three names were found, since
    // a missing name would sit at the size itself.
    ASSERT_LT(rifleAt, static_cast<std::ptrdiff_t>(stored.size()));
    EXPECT_LT(gunAt, mortarAt);
    EXPECT_LT(mortarAt, rifleAt);
    EXPECT_EQ(world.Get<ScenSide>(id)->GetWeaponKills().at("81mm Mortar"), ScenWeaponKillCountEntry(2, 0));
}
} // namespace
