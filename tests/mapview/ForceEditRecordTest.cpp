// The force edit record: what it loads from a unit, how an edit is
// reconciled with the establishment, and the write-back.
#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "forces/ForceTestWorld.h"
#include "mapview/ForceEditRecord.h"
#include "scenario/ScenCommander.h"

#include <gtest/gtest.h>

namespace
{
// The quotient is a CPodFloat, whose whole part ends at 524287, so operands beyond that have to be
// scaled down before dividing. Scaling both keeps 1048576 / 2097152 at 0.5. A denominator that
// shrinks to 0 on the way gives the largest whole value, while one that is 0 from the start gives
// 0.
TEST(RatioOfTest, QuotientsWithinAndBeyondTheFixedPointRange)
{
    struct Case
    {
        std::int32_t numerator;
        std::int32_t denominator;
        CPodFloat expected;
    };
    const Case cases[] = {
        {3, 4, CPodFloat(0.75)},
        {1048576, 1, CPodFloat(524287)}, // the denominator is halved to 0
        {1048576, 2097152, CPodFloat(0.5)},
        {5, 0, CPodFloat()},
        {-6, 3, CPodFloat(-2)},
        {0, 7, CPodFloat()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numerator) + "/" + std::to_string(c.denominator));
        EXPECT_EQ(RatioOf(c.numerator, c.denominator), c.expected);
    }
}

// A company establishment of 40 with three trucks and seven rounds of small
// arms ammunition, and a unit of it at full strength.
class ForceEditRecordTest : public ::testing::Test
{
protected:
    ForceEditRecordTest()
    {
        estab = world.builder.AddForce("Record Company", 0, 0, kEstabSizeCompany, kEstabRoleLine, 1, 1, 40, 0,
                                       CPodFloat(4), CPodFloat(4));
        estab->SetEquipmentCount(world.builder.GetTruck(), 3);
        estab->SetAmmoQuantity(world.builder.GetSmallArmsAmmo(), 7);
        unit = world.AddUnit(estab, 40);
        unit->SetName("D Company");
        CPodVector<ScenUnitEquipment> items;
        items.emplace_back(world.builder.GetTruck(), 3);
        unit->SetEquipment(items);
        CPodVector<ScenUnitAmmo> rounds;
        rounds.emplace_back(world.builder.GetSmallArmsAmmo(), 7);
        unit->SetAmmo(rounds);
        // At a stock level of 1 the seven rounds are the full supply, so a later level of 1.0
        // counts as unedited.
        unit->SetAmmoStockLevel(CPodFloat(1));
        record.Load(unit);
        // Reconcile compares the record with this snapshot, so it must be taken after Load and
        // before an edit.
        record.Snapshot();
    }

    // Declared first and so destroyed last, because the record below points to objects of this
    // world.
    ForceTestWorld world;
    EstabForce* estab = nullptr;
    ScenRealForce* unit = nullptr;
    ForceEditRecord record;
};

// The text UNKNOWN and the number -1 stand for a missing commander in the record. Apply must not
// turn these placeholders into a real commander, but still writes the unit's own values, such as
// its history.
TEST_F(ForceEditRecordTest, AUnitWithoutACommanderLoadsUnknownsAndApplyingLeavesItWithoutOne)
{
    ASSERT_EQ(unit->GetCommander(), nullptr);
    EXPECT_EQ(record.name, "D Company");
    EXPECT_EQ(record.personnel, 40);
    EXPECT_EQ(record.commanderName, "UNKNOWN");
    EXPECT_EQ(record.biography, "UNKNOWN");
    EXPECT_EQ(record.commanderRank, -1);
    for (const CPodFloat rating : record.commanderRatings)
        EXPECT_EQ(rating, CPodFloat(-1));
    EXPECT_EQ(record.commandName, "UNKNOWN");

    record.unitHistory = "Raised in the spring";
    record.Apply();
    EXPECT_EQ(unit->GetCommander(), nullptr);
    EXPECT_EQ(unit->GetHistory(), "Raised in the spring");
}

TEST_F(ForceEditRecordTest, ApplyingWritesTheCommandersValuesWhenTheUnitHasOne)
{
    auto* commander = world.Add<ScenCommander>();
    commander->SetName("Major Arlen");
    commander->SetLeadership(CPodFloat(0.6));
    unit->SetCommander(commander);
    // The fixture loaded the record while the unit had no commander, so it has to be loaded again.
    record.Load(unit);
    EXPECT_EQ(record.commanderName, "Major Arlen");
    // The first rating is the leadership.
    EXPECT_EQ(record.commanderRatings[0], CPodFloat(0.6));
    record.commanderRatings[0] = CPodFloat(0.9);
    record.biography = "Served at the river";
    record.Apply();
    EXPECT_EQ(commander->GetLeadership(), CPodFloat(0.9));
    EXPECT_EQ(commander->GetBio(), "Served at the river");
}

// Reconcile works on the record alone. An edited share recomputes personnel, equipment and
// ammunition from the establishment, whereas an edited ammunition level touches only the supplies.
// As nothing is applied, the unit stays at full strength and can be loaded afresh for each case.
TEST_F(ForceEditRecordTest, AnEditedShareOrUnitLevelRebuildsTheListsFromTheEstablishment)
{
    struct Case
    {
        const char* name;
        double percent;
        double ammoLevel;
        std::int32_t personnel;
        std::int32_t trucks;
        std::int32_t rounds;
    };
    // Half of 3 trucks is 1.5, giving 2, and half of 7 rounds is 3.5, giving 4. A quarter gives
    // 0.75 and 1.75, so 1 and 2. With only the ammunition level halved, the same 3.5 rounds become
    // 3.
    const Case cases[] = {
        // Rebuilt from the establishment: counts round up.
        {"half the establishment", 0.5, 1.0, 20, 2, 4},
        {"a quarter", 0.25, 1.0, 10, 1, 2},
        // Only the supplies rebuilt: ammunition rounds down.
        {"half the ammunition level", 1.0, 0.5, 40, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record.Load(unit);
        record.Snapshot();
        // Both values are assigned in each case, but the one equal to 1.0 matches the snapshot and
        // so does not count as an edit.
        record.percentOfEstab = CPodFloat(c.percent);
        record.unitAmmoLevel = CPodFloat(c.ammoLevel);
        EXPECT_TRUE(record.Reconcile());
        EXPECT_EQ(record.personnel, c.personnel);
        ASSERT_EQ(record.equipment.size(), 1u);
        EXPECT_EQ(record.equipment[0].item, world.builder.GetTruck());
        EXPECT_EQ(record.equipment[0].count, c.trucks);
        ASSERT_EQ(record.ammo.size(), 1u);
        EXPECT_EQ(record.ammo[0].count, c.rounds);
    }
    // None of it reached the unit.
    EXPECT_EQ(unit->GetPersonnel(), 40);
    EXPECT_EQ(unit->GetEquipment()[0].GetCount(), 3);
}

// Reconcile returns whether a compared value differs from the snapshot, which is not the same as
// having recomputed something. The depot level is compared, but the personnel and lists do not
// depend on it.
TEST_F(ForceEditRecordTest, ADepotLevelAloneIsAChangeThatRecomputesNothing)
{
    EXPECT_FALSE(record.Reconcile()); // nothing edited since the snapshot
    record.personnel = 99;            // not a compared value: left as typed
    const auto equipment = record.equipment;
    const CPodFloat fullness = record.supplyFullness;
    record.depotFuelLevel = CPodFloat(0.5);
    EXPECT_TRUE(record.Reconcile());
    // A recomputation from the establishment would have put 40 here.
    EXPECT_EQ(record.personnel, 99);
    EXPECT_EQ(record.equipment, equipment);
    EXPECT_EQ(record.supplyFullness, fullness);
    record.Snapshot();
    // The new snapshot includes the edited depot level, so the same edit is not reported twice.
    EXPECT_FALSE(record.Reconcile());
}

// The commander's rank follows the command value of the chosen establishment. Bridges survive a
// change to one with an engineer value of 2 and are dropped for one with 0.
TEST_F(ForceEditRecordTest, ANewEstablishmentSetsItsCommanderRankAndDropsBridgesItCannotCarry)
{
    EstabForce* bridging = world.builder.AddForce("Bridging Company", 0, 0, kEstabSizeCompany, kEstabRoleSupport, 1,
                                                  1, 40, 0, CPodFloat(4), CPodFloat(4));
    bridging->SetCommandValue(3);
    bridging->SetEngineerValue(2);
    EstabForce* plain = world.builder.AddForce("Plain Company", 0, 0, kEstabSizeCompany, kEstabRoleLine, 1, 1, 40, 0,
                                               CPodFloat(4), CPodFloat(4));
    plain->SetCommandValue(2);
    plain->SetEngineerValue(0);

    record.bridgeCount = 2;
    record.establishment = bridging;
    EXPECT_TRUE(record.Reconcile());
    EXPECT_EQ(record.commanderRank, 3);
    EXPECT_EQ(record.bridgeCount, 2);
    EXPECT_TRUE(record.equipment.empty()); // its list is empty
    // Makes the bridging company the state that the next change is compared with.
    record.Snapshot();
    record.establishment = plain;
    EXPECT_TRUE(record.Reconcile());
    EXPECT_EQ(record.commanderRank, 2);
    EXPECT_EQ(record.bridgeCount, 0);
}

// A weapon's count follows the ammunition it fires. The rifle goes from 12 to 5, the count of the
// small arms rounds, although the high explosive has 9, because that is not its ammunition.
TEST_F(ForceEditRecordTest, AWeaponTakesTheLargestCountOfItsAmmunitionWhenTheSuppliesAreRebuilt)
{
    EstabWeapon* rifle = world.builder.GetRifle();
    record.equipment.push_back({rifle, 12});
    record.ammo = {{world.builder.GetHighExplosiveAmmo(), 9}, {world.builder.GetSmallArmsAmmo(), 5}};
    EXPECT_TRUE(record.RefreshWeaponAmmoLinks());
    EXPECT_EQ(record.equipment.back().count, 5);
    EXPECT_EQ(record.equipment.front().count, 3); // a truck has no ammunition
    // The counts already agree, so a second pass changes nothing and says so.
    EXPECT_FALSE(record.RefreshWeaponAmmoLinks());
}

TEST_F(ForceEditRecordTest, ApplyingAnEditedShareWritesTheRebuiltUnit)
{
    record.percentOfEstab = CPodFloat(0.5);
    // Turns the share into counts within the record: 40 * 0.5 = 20 men, and 1.5 trucks rounded up
    // to 2. Apply then carries them to the unit.
    ASSERT_TRUE(record.Reconcile());
    // Set after Reconcile, as the status takes no part in the rebuilding and is simply written by
    // Apply.
    record.status = kScenForceInactive;
    record.Apply();
    EXPECT_EQ(unit->GetPersonnel(), 20);
    ASSERT_EQ(unit->GetEquipment().GetSize(), 1);
    EXPECT_EQ(unit->GetEquipment()[0].GetCount(), 2);
    EXPECT_EQ(unit->GetStatus(), kScenForceInactive);
}
} // namespace
