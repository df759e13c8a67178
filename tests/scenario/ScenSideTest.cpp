// The side record: its stored form at every data version with the
// conversions of older files, its list upkeep with the notifications, the
// start factor's ramp and the side's minute.

#include "../forces/ForceTestWorld.h"

#include "estab/EstabSide.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "foundation/FPObserver.h"
#include "intel/ScenSideIntel.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace V = ScenVersions;

// Hears every notification of a subject on the test's own thread.
class SideRecordingObserver final : public FPObserver
{
public:
    // Notices are kept in the order they arrive, with the data pointer stored as it came and not
    // followed. The list therefore shows both how many notices a call caused and their sequence.
    void Update(int32_t code, void* data) override { notices.emplace_back(code, data); }
    std::vector<std::pair<int32_t, void*>> notices;
};

// Fixture around one scenario database that can be written at a chosen data version and opened
// again. Tests fill a side, send it through Reload and compare what comes back; the tests of
// lists, losses and the start factor work on a side in memory and skip the file.
class ScenSideTest : public ::testing::Test
{
protected:
    // A side whose every stored field differs from its default.
    ScenSide* AddFilledSide()
    {
        ScenSide* side = world.Add<ScenSide>();
        enemy = world.Add<ScenSide>();
        unit = world.Add<ScenRealForce>();
        entryPoint = world.Add<ScenSupplyEntryPoint>();
        task = world.Add<ScenTask>();
        side->SetEstabSide(world.builder.GetSide());
        side->SetBriefing("Hold the bridges");
        // A factor other than 1 is needed for the older versions, which store only a flag: 0.5
        // then has to come back as 0, which tells the flag from the real factor.
        side->SetStartFactor(CPodFloat(0.5), FPDuration(90));
        side->SetTopForce(unit);
        side->AddForce(unit);
        side->AddSideTask(task);
        side->AddOffensiveTask(task);
        side->SetEnemySide(enemy);
        CPodVector<unsigned char> grid;
        grid.assign({0, 1, 2, 3, 4, 0});
        // Six cells for 3 by 2. The sides differ, so a width and height read in the wrong order
        // would show.
        EXPECT_TRUE(side->SetControlGrid(grid, 3, 2));
        // Only the second entry is changed. The first keeps its defaults, so that a reload can be
        // checked for both kinds.
        side->GetAirAvailability().resize(2);
        side->GetAirAvailability()[1].types[2].used[3] = 7;
        side->GetAirSorties().push_back(FPDateTime(500));
        side->GetAirSorties2().push_back(FPDateTime(600));
        // The code passed in is not the index the counters are read with: losses added under 7 are
        // found at index 6, and the tank added under 6 is found at index 7.
        side->AddPersonnelLosses(40, 7);
        side->AddEquipmentLosses(world.builder.GetTank(), 3, 7);
        // The gun goes to the gun losses and not to the vehicle counters, so the totals are 4
        // vehicles and 2 guns.
        side->AddEquipmentLosses(world.builder.GetAntiTankGun(), 2, 0);
        side->AddEquipmentLosses(world.builder.GetTank(), 1, 6);
        side->SetForcesToCome(true);
        side->SetSupplyLevel(ScenSide::kLessSupply);
        // The side keeps two lists, all entry points and those in use. The point goes into both
        // because their storage depends on the version.
        side->AddToAllEntryPoints(entryPoint);
        side->AddEntryPoint(entryPoint);
        side->GetDump().SetAmmo(11);
        side->GetDump2().SetFuel(12);
        side->SetCommanderTexts("Name", "Title", "sig.bmp");
        side->SetResultMessage(4, "Draw");
        side->GetWeaponKills()["Rifle"] = ScenWeaponKillCountEntry(9, 0);
        side->GetWeaponKills()["Gun"] = ScenWeaponKillCountEntry(1, 2);
        // Tests that reload must look these objects up by ID, as the pointers lead nowhere
        // afterwards.
        enemyID = enemy->GetObjectID();
        unitID = unit->GetObjectID();
        return side;
    }

    ScenSide* Reload(const ScenSide* side, std::int32_t version)
    {
        // The ID is read before the reopening, which ends the life of the object passed in.
        // Callers must go on with the returned pointer, and it is null when the record could not
        // be loaded.
        const std::int32_t id = side->GetObjectID();
        world.WriteAndReopen(version);
        return world.Get<ScenSide>(id);
    }

    ForceTestWorld world;
    ScenSide* enemy = nullptr;
    ScenRealForce* unit = nullptr;
    ScenSupplyEntryPoint* entryPoint = nullptr;
    ScenTask* task = nullptr;
    // The objects above are gone once the database is reopened.
    std::int32_t enemyID = 0;
    std::int32_t unitID = 0;
};

TEST_F(ScenSideTest, TheNewestLayoutKeepsEveryStoredField)
{
    ScenSide* side = Reload(AddFilledSide(), V::kScenVersionCurrent);
    ASSERT_NE(side, nullptr);
    // The estab side can be compared by pointer because the reopening leaves the estab objects in
    // place; scenario objects such as the top force are fetched again by ID.
    EXPECT_EQ(side->GetEstabSide(), world.builder.GetSide());
    EXPECT_EQ(side->GetBriefing(), "Hold the bridges");
    EXPECT_EQ(side->GetStartFactorValue(), CPodFloat(0.5));
    EXPECT_EQ(side->GetStartFactorRamp(), FPDuration(90));
    EXPECT_EQ(side->GetTopForce(), world.GetUnit(unitID));
    ASSERT_EQ(side->GetForces().size(), 1U);
    EXPECT_EQ(side->GetSideTasks().size(), 1U);
    EXPECT_EQ(side->GetOffensiveTasks().size(), 1U);
    EXPECT_EQ(side->GetEnemySide(), world.Get<ScenSide>(enemyID));
    EXPECT_EQ(side->GetControlGrid(), (CPodVector<unsigned char>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(side->GetControlGridWidth(), 3);
    ASSERT_EQ(side->GetAirAvailability().size(), 2U);
    EXPECT_EQ(side->GetAirAvailability()[1].types[2].used[3], 7);
    // This entry was never written to, so the factor of 1 is the default coming back through the
    // file.
    EXPECT_EQ(side->GetAirAvailability()[0].types[0].factors[3], CPodFloat(1));
    EXPECT_EQ(side->GetAirSorties().front(), FPDateTime(500));
    EXPECT_EQ(side->GetAirSorties2().front(), FPDateTime(600));
    EXPECT_EQ(side->GetPersonnelLosses(), 40);
    EXPECT_EQ(side->GetPersonnelLossesByCause(6), 40);
    // Three tanks were added under code 7 and one under code 6, which come back at indices 6 and 7
    // in that order.
    EXPECT_EQ(side->GetVehicleLossesByCause(6), 3);
    EXPECT_EQ(side->GetVehicleLossesByCause(7), 1);
    EXPECT_EQ(side->GetGunLosses(), 2);
    EXPECT_TRUE(side->GetForcesToCome());
    EXPECT_EQ(side->GetSupplyLevel(), ScenSide::kLessSupply);
    EXPECT_EQ(side->GetAllEntryPoints().size(), 1U);
    EXPECT_EQ(side->GetEntryPoints().size(), 1U);
    EXPECT_EQ(side->GetDump().GetAmmo(), 11);
    EXPECT_EQ(side->GetDump2().GetFuel(), 12);
    EXPECT_EQ(side->GetCommanderName(), "Name");
    EXPECT_EQ(side->GetResultMessage(4), "Draw");
    // AddFilledSide sets neither of these two, so they are expected at the values a side has
    // without being told.
    EXPECT_EQ(side->GetValueB(), 1);
    EXPECT_EQ(side->GetStrengthRecalc(), -1);
    ASSERT_EQ(side->GetWeaponKills().size(), 2U);
    EXPECT_EQ(side->GetWeaponKills().at("Gun"), ScenWeaponKillCountEntry(1, 2));
    EXPECT_EQ(side->GetWeaponKills().at("Rifle"), ScenWeaponKillCountEntry(9, 0));
}

// At each gate and just below it, a record written at that version reads back
// whole: what the version stores comes back, what it does not takes its
// default or its conversion.
TEST_F(ScenSideTest, EveryGatedVersionReadsBackWhatItStored)
{
    const std::int32_t versions[] = {64,  65,  66,  82,  83,  84,  85,  96,  97,  100, 101, 121, 122,
                                     123, 124, 125, 158, 159, 164, 165, 166, 185, 186, 203, 204, V::kScenVersionCurrent};
    for (const std::int32_t version : versions) {
        SCOPED_TRACE(version);
        // Each version needs a fresh scenario, since the previous pass left the database reopened
        // from a file of another version.
        world.NewScenario();
        ScenSide* side = Reload(AddFilledSide(), version);
        ASSERT_NE(side, nullptr);
        // These fields are expected at each version in the list, so they stand outside the version
        // checks. A field read at the wrong gate would shift the ones after it and tend to show
        // here.
        EXPECT_EQ(side->GetBriefing(), "Hold the bridges");
        EXPECT_EQ(side->GetEnemySide(), world.Get<ScenSide>(enemyID));
        EXPECT_EQ(side->GetControlGridHeight(), 2);
        EXPECT_EQ(side->GetSupplyLevel(), ScenSide::kLessSupply);
        EXPECT_EQ(side->GetPersonnelLosses(), 40);
        // Three generations: the factor with its ramp, then a flag that is read as a one-hour
        // ramp, and before that nothing, which gives a factor of 1 and no ramp.
        if (version >= V::kScenVersionSideStartFactor) {
            EXPECT_EQ(side->GetStartFactorValue(), CPodFloat(0.5));
            EXPECT_EQ(side->GetStartFactorRamp(), FPDuration(90));
        } else if (version >= V::kScenVersionSideStartFlag) {
            // A factor other than 1.0 went out as the flag 0.
            EXPECT_EQ(side->GetStartFactorValue(), CPodFloat(0));
            EXPECT_EQ(side->GetStartFactorRamp(), FPDuration(60));
        } else {
            EXPECT_EQ(side->GetStartFactorValue(), CPodFloat(1));
            EXPECT_EQ(side->GetStartFactorRamp(), FPDuration(0));
        }
        // Older files lack the counters at indices 6 and 7, so these read 0 while the total of 40
        // above survives. The causes need not add up to the total after loading such a file.
        EXPECT_EQ(side->GetPersonnelLossesByCause(6), version >= V::kScenVersionSideLossCauses7 ? 40 : 0);
        EXPECT_EQ(side->GetVehicleLossesByCause(7), version >= V::kScenVersionSideLossCauses7 ? 1 : 0);
        EXPECT_EQ(side->GetAllEntryPoints().size(), version >= V::kScenVersionSideAllEntryPoints ? 1U : 0U);
        // Before the entry points in use were stored they are taken from all.
        EXPECT_EQ(side->GetEntryPoints().size(), version >= V::kScenVersionSideAllEntryPoints ? 1U : 0U);
        EXPECT_EQ(side->GetDump().GetAmmo(), version >= V::kScenVersionSideDumps ? 11 : 0);
        EXPECT_EQ(side->GetForcesToCome(), version >= V::kScenVersionSideForcesToCome);
        EXPECT_EQ(side->GetWeaponKills().size(), version >= V::kScenVersionSideWeaponKills ? 2U : 0U);
        // Files from before the texts get default ones chosen by the name of the estab side; the
        // one used here is not the Axis, so it gets the general default.
        if (version >= V::kScenVersionSideCommanderTexts)
            EXPECT_EQ(side->GetCommanderName(), "Name");
        else
            EXPECT_EQ(side->GetCommanderName(), "General Darian Torvick");
    }
}

// A game saved between two refreshes of a side's control grid refreshes it,
// once opened again, in the minute the game it was saved from would have:
// the grid's last refresh goes into the file with the grid.
TEST_F(ScenSideTest, ASavedSideRefreshesItsControlGridInTheMinuteTheUnsavedOneWould)
{
    constexpr std::int32_t kNow = ForceTestWorld::kScenarioMinute;
    ScenSide* side = AddFilledSide();
    // Four minutes before the clock differs from the minute before it that a new side starts with,
    // so a lost stamp cannot pass unnoticed.
    side->SetControlGridStamp(FPDateTime(kNow - 4));
    side = Reload(side, V::kScenVersionCurrent);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetControlGridStamp(), FPDateTime(kNow - 4));
    std::vector<std::int32_t> refreshed;
    // The refresh needs more than ten minutes since the stamp: from kNow - 4 the first such minute
    // is kNow + 7. A stamp of kNow - 1 would give kNow + 10, still inside the loop, and the next
    // refresh after kNow + 7 falls beyond its end.
    for (std::int32_t minute = kNow; minute <= kNow + 12; ++minute) {
        world.scenario->SetCurrentTime(FPDateTime(minute));
        const FPDateTime before = side->GetControlGridStamp();
        side->UpdateControlGrid();
        // A refresh is recognised by the stamp moving, so the grid's contents do not matter here.
        if (side->GetControlGridStamp() != before)
            refreshed.push_back(minute);
    }
    world.scenario->SetCurrentTime(FPDateTime(kNow));
    // More than ten minutes after the stamp, as in the unsaved game.
    EXPECT_EQ(refreshed, (std::vector<std::int32_t>{kNow + 7}));
}

// Files written before the stamp was stored give a side the stamp it is made
// with: the minute before the scenario's clock at the load.
TEST_F(ScenSideTest, OlderFilesGiveTheControlGridTheStampOfANewSide)
{
    constexpr std::int32_t kNow = ForceTestWorld::kScenarioMinute;
    ScenSide* side = AddFilledSide();
    side->SetControlGridStamp(FPDateTime(kNow - 4));
    side = Reload(side, V::kScenVersionSideControlGridStamp - 1);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->GetControlGridStamp(), FPDateTime(kNow - 1));
    // The grid and the weapon kills still come back whole, so leaving out the stamp does not
    // disturb the fields stored with it.
    EXPECT_EQ(side->GetControlGridWidth(), 3);
    EXPECT_EQ(side->GetWeaponKills().size(), 2U);
}

TEST_F(ScenSideTest, OlderFilesGiveTheAxisSideItsOwnCommanderTexts)
{
    struct Case
    {
        const char* name;
        const char* commander;
        const char* signature;
    };
    // The name is matched exactly, capitals included: "axis" gets the same texts as any other
    // name.
    const Case cases[] = {
        {"Axis", "Generalfeldmarschall Anselm Quellan", "Graphics\\Scenario\\Default\\Quellan's Sig.bmp"},
        {"axis", "General Darian Torvick", "Graphics\\Scenario\\Default\\Torvick's Sig.bmp"},
        {"Western Allies", "General Darian Torvick", "Graphics\\Scenario\\Default\\Torvick's Sig.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.NewScenario();
        // The conversion goes by the estab side's name, so each case gets its own estab side, set
        // before the record is written.
        auto* estabSide = new EstabSide();
        world.estabDatabase.AddObject(estabSide);
        estabSide->SetName(c.name);
        ScenSide* side = world.Add<ScenSide>();
        side->SetEstabSide(estabSide);
        // One version below the texts is the newest file that lacks them, so what is read back
        // must come from the conversion.
        side = Reload(side, V::kScenVersionSideCommanderTexts - 1);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetCommanderName(), c.commander);
        EXPECT_EQ(side->GetSignatureBitmap(), c.signature);
        EXPECT_EQ(side->GetDefaultSignatureBitmap(), c.signature);
        // Made a string so that the characters are compared; two plain character pointers would
        // compare addresses.
        EXPECT_EQ(side->IsAllied(), std::string(c.name) != "Axis");
        for (int i = 0; i < ScenSide::kResultMessageCount; ++i)
            EXPECT_FALSE(side->GetResultMessage(i).empty()) << i;
    }
}

TEST_F(ScenSideTest, TheOldStartFlagBecomesAnHourRamp)
{
    struct Case
    {
        CPodFloat written;
        CPodFloat expected;
    };
    // A factor of exactly 1 is written as the flag 1 and comes back as 1, and 0.25 is written as
    // 0. The ramp of 10 minutes is not stored at this version, so both cases read back 60.
    for (const Case c : {Case{CPodFloat(1), CPodFloat(1)}, Case{CPodFloat(0.25), CPodFloat(0)}}) {
        world.NewScenario();
        ScenSide* side = world.Add<ScenSide>();
        side->SetStartFactor(c.written, FPDuration(10));
        side = Reload(side, 70);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetStartFactorValue(), c.expected);
        EXPECT_EQ(side->GetStartFactorRamp(), FPDuration(60));
    }
}

TEST_F(ScenSideTest, AGridWhoseLengthIsNotItsSizeIsDroppedOnLoading)
{
    ScenSide* side = world.Add<ScenSide>();
    CPodVector<unsigned char> grid;
    grid.assign({1, 2, 3, 4});
    // Four cells do not fill 3 by 2, so the setter refuses them. A mismatched grid can therefore
    // reach the loader here only by changing the stored bytes.
    EXPECT_FALSE(side->SetControlGrid(grid, 3, 2));
    ASSERT_TRUE(side->SetControlGrid(grid, 2, 2));
    const std::int32_t id = side->GetObjectID();
    // The stored width (the int32 after the grid's four bytes) made 3.
    ASSERT_TRUE(world.scenarioDatabase->Create(world.path, V::kScenVersionCurrent, 256));
    // The function is handed the bytes of the stored records together with their class and object
    // IDs, and may change them before they are read. It returns early for the records that are not
    // this side's.
    world.Reopen(V::kScenVersionCurrent,
                 [id](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
        if (classID != ScenSide::GetStaticClassID() || objectID != id)
            return;
        // The bytes searched for are the cell count 4 as a little-endian int32, the four cells,
        // and the width 2. The width starts after 4 + 4 bytes, at index 8; made 3, it asks for 6
        // cells where 4 are stored.
        const std::uint8_t cells[] = {4, 0, 0, 0, 1, 2, 3, 4, 2, 0, 0, 0};
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(cells), std::end(cells));
        ASSERT_NE(at, bytes.end());
        at[8] = 3;
    });
    ScenSide* loaded = world.Get<ScenSide>(id);
    ASSERT_NE(loaded, nullptr);
    // The sizes are cleared along with the cells, so no width or height is left that would index
    // into an empty grid.
    EXPECT_TRUE(loaded->GetControlGrid().empty());
    EXPECT_EQ(loaded->GetControlGridWidth(), 0);
    EXPECT_EQ(loaded->GetControlGridHeight(), 0);
}

TEST_F(ScenSideTest, ATruncatedRecordIsRefused)
{
    ScenSide* side = AddFilledSide();
    const std::int32_t id = side->GetObjectID();
    ASSERT_TRUE(world.scenarioDatabase->Create(world.path, V::kScenVersionCurrent, 256));
    world.Reopen(V::kScenVersionCurrent,
                 [id](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
        // Half a record ends in the middle of its fields. The load must then give no object at
        // all, not a side that is partly filled.
        if (classID == ScenSide::GetStaticClassID() && objectID == id)
            bytes.resize(bytes.size() / 2);
    });
    EXPECT_EQ(world.Get<ScenSide>(id), nullptr);
}

TEST_F(ScenSideTest, AWeaponNamedTwiceInAFileKeepsItsFirstRow)
{
    ScenSide* side = world.Add<ScenSide>();
    side->GetWeaponKills()["Aa"] = ScenWeaponKillCountEntry(1, 2);
    side->GetWeaponKills()["Ab"] = ScenWeaponKillCountEntry(3, 4);
    const std::int32_t id = side->GetObjectID();
    ASSERT_TRUE(world.scenarioDatabase->Create(world.path, V::kScenVersionCurrent, 256));
    // The second row's name made the first's.
    world.Reopen(V::kScenVersionCurrent,
                 [id](std::int32_t classID, std::int32_t objectID, std::vector<std::uint8_t>& bytes) {
        if (classID != ScenSide::GetStaticClassID() || objectID != id)
            return;
        // A row starts with the length of its name, 2, and then the letters, so index 5 is the
        // second letter. The name keeps its length, which leaves the rest of the record readable.
        const std::uint8_t row[] = {2, 0, 0, 0, 'A', 'b'};
        const auto at = std::search(bytes.begin(), bytes.end(), std::begin(row), std::end(row));
        ASSERT_NE(at, bytes.end());
        at[5] = 'a';
    });
    ScenSide* loaded = world.Get<ScenSide>(id);
    ASSERT_NE(loaded, nullptr);
    // The row with 3 and 4 is dropped, neither added to the first nor written over it, and the
    // side still loads.
    ASSERT_EQ(loaded->GetWeaponKills().size(), 1U);
    EXPECT_EQ(loaded->GetWeaponKills().at("Aa"), ScenWeaponKillCountEntry(1, 2));
}

TEST_F(ScenSideTest, SideTasksListEveryAdditionAndNotifyEach)
{
    ScenSide* side = world.Add<ScenSide>();
    task = world.Add<ScenTask>();
    SideRecordingObserver observer;
    side->Attach(&observer);
    side->AddSideTask(task);
    side->AddSideTask(task);
    side->AddOffensiveTask(task);
    side->AddOffensiveTask(task);
    side->AddDelayTask(task);
    side->AddDelayTask(task);
    EXPECT_EQ(side->GetSideTasks().size(), 2U);
    EXPECT_EQ(side->GetOffensiveTasks().size(), 1U);
    EXPECT_EQ(side->GetDelayTasks().size(), 1U);
    // Six additions give two notices, both from the side tasks. The offensive and delay lists take
    // a task once and tell observers nothing.
    ASSERT_EQ(observer.notices.size(), 2U);
    EXPECT_EQ(observer.notices[0].first, ScenSide::kSideTaskAddedCode);

    // Both places go, one notice with the pair.
    side->RemoveSideTask(task);
    EXPECT_TRUE(side->GetSideTasks().empty());
    ASSERT_EQ(observer.notices.size(), 3U);
    EXPECT_EQ(observer.notices[2].first, ScenSide::kSideTaskRemovedCode);
    // The observer is a local while the side lives on in the fixture's world, so it must be
    // detached before the test ends.
    side->Detach(&observer);
}

TEST_F(ScenSideTest, RemovingAnEntryPointNotifiesOnlyWhenAllEntryPointsHeldIt)
{
    ScenSide* side = world.Add<ScenSide>();
    entryPoint = world.Add<ScenSupplyEntryPoint>();
    auto* other = world.Add<ScenSupplyEntryPoint>();
    SideRecordingObserver observer;
    side->Attach(&observer);
    side->AddToAllEntryPoints(entryPoint);
    side->AddEntryPoint(entryPoint);
    // This one is in use without being in the list of all entry points, so its removal below must
    // pass silently.
    side->AddEntryPoint(other);
    side->RemoveEntryPoint(other);
    side->RemoveEntryPoint(entryPoint);
    EXPECT_FALSE(side->HasEntryPoint(entryPoint));
    EXPECT_FALSE(side->HasInAllEntryPoints(entryPoint));
    EXPECT_FALSE(side->HasEntryPoint(other));
    std::vector<int32_t> codes;
    for (const auto& notice : observer.notices)
        codes.push_back(notice.first);
    // Three additions give one notice and two removals give one. Removing the first point took it
    // out of both lists with a single call.
    EXPECT_EQ(codes, (std::vector<int32_t>{ScenSide::kEntryPointAddedCode, ScenSide::kEntryPointRemovedCode}));
    side->Detach(&observer);
}

TEST_F(ScenSideTest, VictoryConditionsKnowTheirSideWhileListed)
{
    ScenSide* side = world.Add<ScenSide>();
    auto* condition = world.Add<ScenVictoryCondition>();
    condition->SetConditional(true);
    condition->SetCounted(true);
    // The side keeps the back reference: adding sets the condition's side and removing empties it,
    // so a condition is not left pointing at a side that no longer lists it.
    side->AddVictoryCondition(condition);
    EXPECT_EQ(condition->GetSide(), side);
    side->ClearConditionalVictoryFlags();
    EXPECT_FALSE(condition->IsCounted());
    side->RemoveVictoryCondition(condition);
    EXPECT_TRUE(side->GetVictoryConditions().empty());
    EXPECT_TRUE(condition->GetSide().IsNull());
}

TEST_F(ScenSideTest, ResettingLossesKeepsTheWeaponKills)
{
    ScenSide* side = AddFilledSide();
    side->ResetLossCounters();
    EXPECT_EQ(side->GetPersonnelLosses(), 0);
    EXPECT_EQ(side->GetVehicleLosses(), 0);
    EXPECT_EQ(side->GetGunLosses(), 0);
    // The counters by cause go back to 0 together with the totals, including those filled at
    // indices 6 and 7.
    for (int i = 0; i < ScenSide::kVehicleLossCauseCount; ++i)
        EXPECT_EQ(side->GetVehicleLossesByCause(i), 0) << i;
    EXPECT_EQ(side->GetWeaponKills().size(), 2U);
}

TEST_F(ScenSideTest, TheStartFactorRampsToOne)
{
    struct Case
    {
        const char* name;
        CPodFloat factor;
        int rampMinutes;
        int minutesAfterStart;
        CPodFloat expected;
    };
    // The factor moves in a straight line to 1: 0.5 + 0.5 * 30 / 60 is 0.75, and 1.5 comes down to
    // 1.25 the same way. Time is held within the ramp, so 30 minutes before the start gives 0.5
    // and not 0.25. A ramp of 0 gives 1 at once.
    const Case cases[] = {
        {"at the start", CPodFloat(0.5), 60, 0, CPodFloat(0.5)},
        {"half way", CPodFloat(0.5), 60, 30, CPodFloat(0.75)},
        {"at the end", CPodFloat(0.5), 60, 60, CPodFloat(1)},
        {"after the end", CPodFloat(0.5), 60, 500, CPodFloat(1)},
        {"before the start", CPodFloat(0.5), 60, -30, CPodFloat(0.5)},
        {"falling from above one", CPodFloat(1.5), 60, 30, CPodFloat(1.25)},
        {"no ramp", CPodFloat(0.5), 0, 0, CPodFloat(1)},
    };
    const std::int32_t start = ForceTestWorld::kScenarioMinute;
    world.scenario->SetStartTime(FPDateTime(start));
    ScenSide* side = world.Add<ScenSide>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        side->SetStartFactor(c.factor, FPDuration(c.rampMinutes));
        world.scenario->SetCurrentTime(FPDateTime(start + c.minutesAfterStart));
        EXPECT_EQ(side->GetStartFactor(), c.expected);
    }
}

TEST_F(ScenSideTest, TheMinuteMovesTheNewPictureInAndStartsAnEmptyOne)
{
    ScenSide* side = world.Add<ScenSide>();
    side->GetSideIntel() = ScenSideIntel(4, 4);
    side->GetSideIntel2() = ScenSideIntel(4, 4);
    // The value is put only in the new picture, so finding it in the current one after the step
    // proves that it was carried over.
    side->GetSideIntel2().SetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(1, 1), 9);
    side->StepMinute();
    EXPECT_EQ(side->GetSideIntel().GetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(1, 1)), 9);
    EXPECT_EQ(side->GetSideIntel2().GetLayerValue(ScenSideIntel::kOwnUnitLayer, GridLoc(1, 1)), 0);
    // The fresh picture keeps the size of the one before it and loses only its contents.
    EXPECT_EQ(side->GetSideIntel2().GetColumnCount(), 4);
}

TEST_F(ScenSideTest, NoScheduleIsChosenWhereNoneMatches)
{
    ScenSide* side = world.Add<ScenSide>();
    // The side has no schedules, so both the value for none and a number that matches nothing must
    // leave the reference null.
    side->ChooseReinforcementSchedule(ScenSide::kNoReinforcementSchedule);
    EXPECT_TRUE(side->GetReinforcementScheduleReference().IsNull());
    side->ChooseReinforcementSchedule(1);
    EXPECT_TRUE(side->GetReinforcementScheduleReference().IsNull());
}

TEST_F(ScenSideTest, TheSupplyLevelSetsTheStockFactor)
{
    ScenSide* side = world.Add<ScenSide>();
    const std::pair<std::int32_t, CPodFloat> cases[] = {
        {ScenSide::kNormalSupply, CPodFloat(1)},
        {ScenSide::kMoreSupply, CPodFloat(2)},
        {ScenSide::kLessSupply, CPodFloat(0.5)}};
    // The levels are set in turn on the same side, so each must replace the last factor: going
    // from more to less gives 0.5, not 2 * 0.5.
    for (const auto& [level, factor] : cases) {
        side->SetSupplyLevel(level);
        EXPECT_EQ(side->GetSupplyLevelFactor(), factor) << level;
    }
}
} // namespace
