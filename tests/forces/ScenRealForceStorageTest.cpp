// The stored form of a unit at the current data version and at every older
// version the layout gates, the repairs applied to older files, and damaged
// files: bytes outside a value set, counts beyond the data, references to
// objects of the wrong class, and looping chains of command.

#include "ForceTestWorld.h"
#include "ScenForceTestAccess.h"

#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommander.h"
#include "supply/ScenDepot.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
using ScenVersions::kScenVersionCurrent;

// Replaces the first run of `from` in the bytes by `to`; false when absent.
bool ReplaceInt32Pair(std::vector<std::uint8_t>& bytes, std::int32_t first, std::int32_t second,
                      std::int32_t newFirst, std::int32_t newSecond)
{
    // The two numbers are looked for as eight adjacent bytes, laid out as they are in memory. That
    // is how a stored reference appears here: class ID first, then object ID.
    std::uint8_t pattern[8];
    std::memcpy(pattern, &first, 4);
    std::memcpy(pattern + 4, &second, 4);
    const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
    if (found == bytes.end())
        return false;
    // Overwritten in place, so the record keeps its length and whatever follows still starts at
    // the same offset.
    std::memcpy(&*found, &newFirst, 4);
    std::memcpy(&*found + 4, &newSecond, 4);
    return true;
}

// The tests build units in a scenario, write it out, open it again and look at what was loaded.
// Objects are fetched again by ID after a reopening, so IDs are saved beforehand and pointers from
// before it are not followed. The damaged-file tests also pass a callback that changes the stored
// bytes on the way.
class ScenRealForceStorageTest : public ::testing::Test
{
protected:
    EstabForce* Infantry() const { return world.builder.GetInfantryBattalion(); }

    // A base establishment of its own: the sample has none.
    EstabForce* BaseEstab()
    {
        EstabForce* estab = new EstabForce();
        world.estabDatabase.AddObject(estab);
        estab->SetRole(kEstabRoleBase);
        estab->SetFullStrength(200);
        return estab;
    }

    ForceTestWorld world;
};

TEST_F(ScenRealForceStorageTest, EachDataVersionKeepsWhatItStoresAndLeavesTheRestAtTheirInitialValues)
{
    // Most of these come in neighbouring pairs, such as 184 and 183 or 71 and 70, one on each side
    // of a change in the layout. A gate that is off by one version then fails on one of the two.
    const std::int32_t versions[] = {kScenVersionCurrent, 184, 183, 182, 175, 174, 170, 169, 153, 152, 148, 147,
                                     122, 121, 118, 117, 104, 103, 96, 95, 94, 93, 92, 91, 89, 88, 84, 83,
                                     80, 79, 77, 76, 72, 71, 70};
    const auto fields = ScenForceTestAccess::Fields();
    // A unit that was never filled supplies the expected value of a field that the version does
    // not store.
    const ScenRealForce initial;
    for (std::int32_t version : versions) {
        SCOPED_TRACE("data version " + std::to_string(version));
        world.NewScenario();
        ScenRealForce* superior = world.AddUnit(Infantry());
        ScenRealForce* second = world.AddUnit(Infantry());
        ScenRealForce* unit = world.AddUnit(Infantry());
        // Fill gives the fields values of their own; a field left at its initial value would pass
        // whether it was stored or not.
        ScenForceTestAccess::Fill(*unit, {superior, second});
        const std::int32_t id = unit->GetObjectID();
        std::vector<std::string> filled;
        // The values are read as text before writing, because the filled unit is not looked at
        // again after the reopening.
        for (const auto& field : fields)
            filled.push_back(field.read(*unit));

        world.WriteAndReopen(version);
        const ScenRealForce* loaded = world.GetUnit(id);
        ASSERT_NE(loaded, nullptr);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            // The gate includes its own version: a field with fromVersion 148 is expected at 148
            // and absent at 147.
            const bool stored = version >= fields[i].fromVersion;
            EXPECT_EQ(fields[i].read(*loaded), stored ? filled[i] : fields[i].read(initial))
                << fields[i].name << (stored ? " should have been stored" : " is not stored at this version");
        }
    }
}

TEST_F(ScenRealForceStorageTest, ReferencesComeBackToTheSameObjects)
{
    ScenRealForce* superior = world.AddUnit(Infantry());
    ScenRealForce* unit = world.AddUnit(Infantry(), 300);
    auto* commander = world.Add<ScenCommander>();
    auto* entryPoint = world.Add<ScenSupplyEntryPoint>();
    auto* picture = world.Add<ScenIntelEnemyForce>();
    unit->SetSuperior(superior);
    // Superior and subordinate list are stored separately, so both directions are set here and
    // both are checked after loading.
    superior->AddSubordinate(unit);
    unit->SetCommander(commander);
    unit->SetSupplyEntryPoint(entryPoint);
    unit->SetEnemyPicture(picture);
    // The order matters below, where the objects are fetched by position: superior, unit,
    // commander, entry point, picture.
    const std::int32_t ids[] = {superior->GetObjectID(), unit->GetObjectID(), commander->GetObjectID(),
                                entryPoint->GetObjectID(), picture->GetObjectID()};

    world.WriteAndReopen();
    ScenRealForce* loaded = world.GetUnit(ids[1]);
    ASSERT_NE(loaded, nullptr);
    // The establishment is compared by pointer: it lives in the establishment database, which the
    // reopening of the scenario leaves in place.
    EXPECT_EQ(loaded->GetEstab(), Infantry());
    EXPECT_EQ(loaded->GetPersonnel(), 300);
    EXPECT_EQ(loaded->GetSuperior(), world.GetUnit(ids[0]));
    ASSERT_EQ(world.GetUnit(ids[0])->GetSubordinates().size(), 1u);
    EXPECT_TRUE(world.GetUnit(ids[0])->GetSubordinates()[0] == loaded);
    EXPECT_EQ(loaded->GetCommander(), world.Get<ScenCommander>(ids[2]));
    EXPECT_EQ(loaded->GetSupplyEntryPoint(), world.Get<ScenSupplyEntryPoint>(ids[3]));
    EXPECT_EQ(loaded->GetEnemyPicture(), world.Get<ScenIntelEnemyForce>(ids[4]));
}

// A base's depot is stored inside the base's record: a change made through
// the depot after the file was opened is written by the next save, whichever
// part of the depot it changes.
TEST_F(ScenRealForceStorageTest, ADepotChangedAfterOpeningIsWrittenByTheNextSave)
{
    const std::int32_t baseID = world.AddUnit(BaseEstab(), 100)->GetObjectID();
    const std::int32_t unitID = world.AddUnit(Infantry(), 300)->GetObjectID();
    const std::int32_t otherID = world.AddUnit(Infantry(), 200)->GetObjectID();
    // One drawing unit is stored before the first opening, so that the second save has something
    // to remove as well as something to add.
    world.GetUnit(baseID)->GetDepot().AddDrawingUnit(world.GetUnit(otherID));
    world.WriteAndReopen();

    ScenRealForce* base = world.GetUnit(baseID);
    ASSERT_NE(base, nullptr);
    // The four changes touch different parts of the depot, two of them the same list, and no
    // setter of the base itself is called. The change has to reach the base through its depot, or
    // the save below would leave the old record.
    base->GetDepot().AddDrawingUnit(world.GetUnit(unitID));
    base->GetDepot().RemoveDrawingUnit(world.GetUnit(otherID));
    base->GetDepot().GetStock().SetAmmo(1234);
    base->GetDepot().SetTimeLastDeployed(FPDateTime(777));
    ASSERT_TRUE(world.scenarioDatabase->Save());
    world.Reopen();

    const ScenDepot& depot = std::as_const(*world.GetUnit(baseID)).GetDepot();
    // Exactly one is left only if both changes were saved: a lost removal would give 2, and the
    // next line tells which unit stayed.
    ASSERT_EQ(depot.GetDrawingUnitCount(), 1);
    EXPECT_TRUE(depot.HasDrawingUnit(world.GetUnit(unitID)));
    EXPECT_EQ(depot.GetStock().GetAmmo(), 1234);
    EXPECT_EQ(depot.GetTimeLastDeployed(), FPDateTime(777));
}

TEST_F(ScenRealForceStorageTest, OlderFilesGetTheEndOfARetreatRoutOrHaltInProgress)
{
    const FPDateTime nextMinute(ForceTestWorld::kScenarioMinute + 1);
    // Far from the scenario's own minute, so that a time that was stored cannot be mistaken for
    // one filled in by the repair.
    const FPDateTime storedEnd(4000);
    struct Case
    {
        std::int32_t version;
        std::int32_t routStatus;
        FPDateTime routEnd;
        FPDateTime haltEnd;
    };
    // The rout end is stored from version 184 and the halt end from 103. Below these, a unit in
    // the middle of a retreat, rout or halt gets the next minute, so that the state can end soon
    // after loading; a unit in another state gets the zero time. At 102 a halted unit has its halt
    // end repaired but no rout end.
    const Case cases[] = {
        {183, kScenRoutRetreating, nextMinute, storedEnd},
        {183, kScenRoutRouting, nextMinute, storedEnd},
        {183, kScenRoutHalted, FPZeroDateTime, storedEnd},
        {183, kScenRoutNormal, FPZeroDateTime, storedEnd},
        {184, kScenRoutRetreating, storedEnd, storedEnd},
        {103, kScenRoutHalted, FPZeroDateTime, storedEnd},
        {102, kScenRoutHalted, FPZeroDateTime, nextMinute},
        {102, kScenRoutRetreating, nextMinute, FPZeroDateTime},
        {102, kScenRoutNormal, FPZeroDateTime, FPZeroDateTime},
        {102, kScenRoutRoutRecovery, FPZeroDateTime, FPZeroDateTime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", rout status " + std::to_string(c.routStatus));
        world.NewScenario();
        ScenRealForce* unit = world.AddUnit(Infantry());
        unit->SetRoutStatus(c.routStatus);
        // Both times are set whatever the status, so a normal unit in an old file shows that an
        // unstored time comes back as zero.
        unit->SetRoutEndTime(storedEnd);
        unit->SetHaltedSince(storedEnd);
        const std::int32_t id = unit->GetObjectID();
        world.WriteAndReopen(c.version);
        const ScenRealForce* loaded = world.GetUnit(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetRoutEndTime(), c.routEnd);
        EXPECT_EQ(loaded->GetHaltedSince(), c.haltEnd);
    }
}

TEST_F(ScenRealForceStorageTest, TheEditorsPlaceholderHistoryAndSingleCharactersAreCleared)
{
    struct Case
    {
        const char* stored;
        const char* loaded;
    };
    // The placeholder is cleared only when it is the entire text; with words added after it the
    // history counts as written by hand. Length 1 is cleared whatever the character, length 2 is
    // kept.
    const Case cases[] = {{"x", ""}, {"No unit history available.", ""}, {"ab", "ab"}, {"", ""},
                          {"No unit history available. Raised 1940.", "No unit history available. Raised 1940."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        world.NewScenario();
        ScenRealForce* unit = world.AddUnit(Infantry());
        unit->SetHistory(c.stored);
        const std::int32_t id = unit->GetObjectID();
        world.WriteAndReopen();
        ASSERT_NE(world.GetUnit(id), nullptr);
        EXPECT_EQ(world.GetUnit(id)->GetHistory(), c.loaded);
    }
}

TEST_F(ScenRealForceStorageTest, OlderFilesCountTheFuelUsingVehiclesOfTheEquipmentList)
{
    EstabSampleBuilder& builder = world.builder;
    // The expected 12 rests on both vehicles using fuel, so this is checked first; a change to the
    // sample data then fails here and not in the count.
    ASSERT_TRUE(builder.GetTruck()->UsesFuel());
    ASSERT_TRUE(builder.GetTank()->UsesFuel());
    for (std::int32_t version : {146, 147}) {
        SCOPED_TRACE(version);
        world.NewScenario();
        ScenRealForce* unit = world.AddUnit(Infantry());
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(builder.GetTruck(), 10);
        equipment.emplace_back(builder.GetRifle(), 450);
        equipment.emplace_back(builder.GetTank(), 2);
        unit->SetEquipment(equipment);
        // Sets the unit's count to 13, on purpose not the 10 + 2 = 12 that the list gives, so that
        // a stored count and a recount can be told apart.
        ScenForceTestAccess::Fill(*unit, {});
        const std::int32_t id = unit->GetObjectID();
        world.WriteAndReopen(version);
        ASSERT_NE(world.GetUnit(id), nullptr);
        // The filled count (13) survives where it is stored; a weapon never counts.
        EXPECT_EQ(world.GetUnit(id)->GetFuelVehicleCount(), version == 146 ? 12 : 13);
    }
}

TEST_F(ScenRealForceStorageTest, OlderFilesRecomputeTheWeaponRatioFromTheEquipment)
{
    EstabSampleBuilder& builder = world.builder;
    for (std::int32_t version : {147, 148}) {
        SCOPED_TRACE(version);
        world.NewScenario();
        ScenRealForce* unit = world.AddUnit(Infantry());
        CPodVector<ScenUnitEquipment> equipment;
        equipment.emplace_back(builder.GetRifle(), 225);
        equipment.emplace_back(builder.GetMachineGun(), 15);
        equipment.emplace_back(builder.GetTruck(), 10);
        unit->SetEquipment(equipment);
        // A ratio that this equipment does not produce: it must survive at version 148, where it
        // is stored, and be replaced at 147.
        unit->SetWeaponRatio(CPodFloat(0.125));
        // Computed on the original unit before writing, as the figure the loaded unit should
        // arrive at from the same equipment.
        const CPodFloat recomputed = unit->ComputeLegacyWeaponRatio();
        ASSERT_GT(recomputed, CPodFloat());
        // If the two were equal, the comparison at the end would pass at both versions without
        // showing anything.
        ASSERT_NE(recomputed, CPodFloat(0.125));
        const std::int32_t id = unit->GetObjectID();
        world.WriteAndReopen(version);
        ASSERT_NE(world.GetUnit(id), nullptr);
        EXPECT_EQ(world.GetUnit(id)->GetWeaponRatio(), version == 147 ? recomputed : CPodFloat(0.125));
    }
}

TEST_F(ScenRealForceStorageTest, OnlyBasesOfTheEarliestDepotVersionsStoreADepot)
{
    EstabForce* baseEstab = BaseEstab();
    struct Case
    {
        std::int32_t version;
        bool base;
        CPodFloat expectedLevel;
    };
    // Before the depot belonged to its base the loaded base is reset to a new
    // base's levels; from then on the stored levels stay.
    const Case cases[] = {
        {70, true, CPodFloat(0.5)},  {75, true, CPodFloat(1)},  {75, false, CPodFloat(0.5)},
        {88, true, CPodFloat(1)},    {89, true, CPodFloat(0.5)}, {118, true, CPodFloat(0.5)},
        {kScenVersionCurrent, true, CPodFloat(0.5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.base ? ", base" : ", line unit"));
        world.NewScenario();
        ScenRealForce* unit = world.AddUnit(c.base ? baseEstab : Infantry());
        unit->GetDepot().SetInitialLevels(CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.5));
        // Cleared before writing, so that the owner found after loading can only have been set by
        // the load.
        unit->GetDepot().SetOwner(nullptr);
        // The name is stored behind the depot. If a version read too many or too few depot bytes,
        // the name would come out wrong.
        unit->SetName("after the depot");
        const std::int32_t id = unit->GetObjectID();
        world.WriteAndReopen(c.version);
        ScenRealForce* loaded = world.GetUnit(id);
        ASSERT_NE(loaded, nullptr);
        // What follows the depot still reads right.
        EXPECT_EQ(loaded->GetName(), "after the depot");
        // From version 77 a line unit stores a depot as well; from 71 to 76 only a base does, and
        // before 71 neither.
        const bool depotStored = c.version >= 77 || (c.version >= 71 && c.base);
        EXPECT_EQ(loaded->GetDepot().GetInitialAmmoLevel(), depotStored ? c.expectedLevel : CPodFloat(1));
        EXPECT_EQ(loaded->GetDepot().GetOwner(), loaded);
    }
}

TEST_F(ScenRealForceStorageTest, ADepotOfAUnitThatIsNoBaseIsEmptiedOnLoad)
{
    ScenRealForce* lineUnit = world.AddUnit(Infantry());
    ScenRealForce* base = world.AddUnit(BaseEstab());
    // Both start with the same stock, so the role of the establishment is the only thing that can
    // explain the different results.
    for (ScenRealForce* unit : {lineUnit, base})
        unit->GetDepot().GetStock().SetAmmo(500);
    const std::int32_t lineID = lineUnit->GetObjectID();
    const std::int32_t baseID = base->GetObjectID();
    world.WriteAndReopen();
    EXPECT_EQ(world.GetUnit(lineID)->GetDepot().GetStock().GetAmmo(), 0);
    EXPECT_EQ(world.GetUnit(baseID)->GetDepot().GetStock().GetAmmo(), 500);
}

// ----- Damaged files -----

TEST_F(ScenRealForceStorageTest, AnEnumerationByteOutsideItsValueSetMakesTheUnitUnreadable)
{
    // Offsets in the stored unit, after its establishment reference (8 bytes).
    struct Case
    {
        const char* member;
        // Counted from the start of the record with the reference included, so 8 is the first byte
        // behind it.
        std::size_t offset;
        std::uint8_t byte;
        bool readable;
    };
    // The cases pair the last accepted value with the first refused one: status 7 loads, status 8
    // does not. The 255 for the rout status also covers a byte that would be negative if read as
    // signed.
    const Case cases[] = {
        {"status", 8, 7, true},       {"status", 8, 8, false},     {"removal reason", 9, 3, true},
        {"removal reason", 9, 4, false}, {"deployment", 30, 5, true}, {"deployment", 30, 6, false},
        {"formation", 31, 12, true},  {"formation", 31, 13, false}, {"rout status", 41, 5, true},
        {"rout status", 41, 6, false}, {"rout status", 41, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " byte " + std::to_string(c.byte));
        world.NewScenario();
        ScenRealForce* unit = world.AddUnit(Infantry());
        unit->SetDeployment(kScenDeploymentDugIn);
        const std::int32_t id = unit->GetObjectID();
        world.WriteAndReopen(kScenVersionCurrent,
                             [&](std::int32_t classID, std::int32_t, std::vector<std::uint8_t>& bytes) {
                                 // The callback sees records of other classes too, so the class is
                                 // checked, and the size as well, to keep the write inside the
                                 // record.
                                 if (classID == ScenRealForce::GetStaticClassID() && bytes.size() > c.offset)
                                     bytes[c.offset] = c.byte;
                             });
        // A refused unit is simply absent: GetUnit gives null, and the reopening itself goes
        // through.
        EXPECT_EQ(world.GetUnit(id) != nullptr, c.readable);
    }
}

TEST_F(ScenRealForceStorageTest, AListCountBeyondTheDataLeftMakesTheUnitUnreadable)
{
    ScenRealForce* unit = world.AddUnit(Infantry());
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(world.builder.GetRifle(), 12345);
    unit->SetEquipment(equipment);
    const std::int32_t id = unit->GetObjectID();
    // The list is stored as count 1, then the rifle's reference and 12345.
    const std::int32_t rifleClass = EstabWeapon::GetStaticClassID();
    world.WriteAndReopen(kScenVersionCurrent, [&](std::int32_t classID, std::int32_t, std::vector<std::uint8_t>& bytes) {
        if (classID != ScenRealForce::GetStaticClassID())
            return;
        // The count and the class ID of the first entry stand side by side, which makes the
        // pattern of 1 and the rifle's class a way to find the list without knowing its offset.
        std::uint8_t pattern[8];
        const std::int32_t one = 1;
        std::memcpy(pattern, &one, 4);
        std::memcpy(pattern + 4, &rifleClass, 4);
        const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
        // Without a match there is nothing to overwrite, and the copy below would go through the
        // end iterator. Being fatal, this leaves the callback at once.
        ASSERT_NE(found, bytes.end());
        // The largest positive 32-bit number. The reader has to hold the count against the bytes
        // that are left, since far fewer follow than so many entries need.
        const std::int32_t huge = 0x7FFFFFFF;
        std::memcpy(&*found, &huge, 4);
    });
    EXPECT_EQ(world.GetUnit(id), nullptr);
}

TEST_F(ScenRealForceStorageTest, EveryTruncationOfAStoredUnitReadsAsAbsent)
{
    ScenRealForce* unit = world.AddUnit(Infantry());
    ScenForceTestAccess::Fill(*unit, {world.AddUnit(Infantry())});
    const std::int32_t id = unit->GetObjectID();
    world.WriteAndReopen();
    std::vector<std::uint8_t> stored;
    // Shows that the record can be read before any cut is made. The qualified name calls
    // ScenPodDatabase's own version and bypasses an override.
    ASSERT_TRUE(world.scenarioDatabase->ScenPodDatabase::ReadObjectData(ScenRealForce::GetStaticClassID(), id, stored));
    // Node chains are whole nodes; the unit's own bytes end well inside.
    for (std::size_t length = 0; length < 200; length += 7) {
        SCOPED_TRACE(length);
        world.Reopen(kScenVersionCurrent, [&](std::int32_t classID, std::int32_t objectID,
                                              std::vector<std::uint8_t>& bytes) {
            // Only this unit is cut, not the second one it refers to. The minimum keeps resize
            // from lengthening a short record with zeros.
            if (classID == ScenRealForce::GetStaticClassID() && objectID == id)
                bytes.resize(std::min(length, bytes.size()));
        });
        EXPECT_EQ(world.GetUnit(id), nullptr);
    }
}

TEST_F(ScenRealForceStorageTest, AReferenceToAnObjectOfTheWrongClassReadsAsAbsent)
{
    ScenRealForce* superior = world.AddUnit(Infantry());
    auto* picture = world.Add<ScenIntelEnemyForce>();
    auto* commander = world.Add<ScenCommander>();
    ScenRealForce* unit = world.AddUnit(Infantry());
    unit->SetSuperior(superior);
    unit->SetCommander(commander);
    const std::int32_t id = unit->GetObjectID();
    const std::int32_t superiorID = superior->GetObjectID();
    const std::int32_t pictureID = picture->GetObjectID();
    const std::int32_t commanderID = commander->GetObjectID();
    world.WriteAndReopen(kScenVersionCurrent, [&](std::int32_t classID, std::int32_t objectID,
                                                  std::vector<std::uint8_t>& bytes) {
        if (classID != ScenRealForce::GetStaticClassID() || objectID != id)
            return;
        // The superior now names the picture, the commander names a unit.
        EXPECT_TRUE(ReplaceInt32Pair(bytes, ScenRealForce::GetStaticClassID(), superiorID,
                                     ScenIntelEnemyForce::GetStaticClassID(), pictureID));
        // This comes after the superior has been replaced. It writes a new pair of unit class and
        // superior ID into the record, which a later search for the superior could find in its
        // place.
        EXPECT_TRUE(ReplaceInt32Pair(bytes, ScenCommander::GetStaticClassID(), commanderID,
                                     ScenRealForce::GetStaticClassID(), superiorID));
    });
    const ScenRealForce* loaded = world.GetUnit(id);
    // The unit itself must still load: a reference of the wrong class costs only that reference,
    // unlike a bad enumeration byte or list count.
    ASSERT_NE(loaded, nullptr);
    // The picture exists and can be loaded, so the missing superior below is due to the class and
    // not to an ID that leads nowhere.
    ASSERT_NE(world.Get<ScenIntelEnemyForce>(pictureID), nullptr);
    EXPECT_EQ(loaded->GetSuperior(), nullptr);
    EXPECT_EQ(loaded->GetCommander(), nullptr);
}

TEST_F(ScenRealForceStorageTest, ALoopOfSuperiorsReadFromAFileEndsTheWalk)
{
    ScenRealForce* a = world.AddUnit(Infantry());
    ScenRealForce* b = world.AddUnit(Infantry());
    ScenRealForce* c = world.AddUnit(Infantry());
    a->SetSuperior(b);
    b->SetSuperior(c);
    c->SetSuperior(a);
    const std::int32_t ids[] = {a->GetObjectID(), b->GetObjectID(), c->GetObjectID()};
    world.WriteAndReopen();
    std::vector<std::int32_t> visited;
    world.GetUnit(ids[0])->ForEachSuperior([&](ScenRealForce* superior) {
        visited.push_back(superior->GetObjectID());
        // Returning false asks the walk to go on, so only the loop itself can end it.
        return false;
    });
    // From the first unit the walk visits the second and third and stops on coming back to its
    // start, which is not reported as its own superior.
    EXPECT_EQ(visited, (std::vector<std::int32_t>{ids[1], ids[2]}));
}

TEST_F(ScenRealForceStorageTest, AChainOfSuperiorsIsWalkedNoDeeperThanTheCap)
{
    std::vector<ScenRealForce*> chain;
    // Twenty units more than the cap allows, so that the walk ends at the cap and not because the
    // chain runs out.
    for (int i = 0; i < ScenRealForce::kMaxCommandDepth + 20; ++i)
        chain.push_back(world.AddUnit(Infantry()));
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        chain[i]->SetSuperior(chain[i + 1]);
    int visited = 0;
    // The comma expression counts the visit and then yields false, so the callback never stops the
    // walk.
    chain[0]->ForEachSuperior([&](ScenRealForce*) { return ++visited, false; });
    EXPECT_EQ(visited, ScenRealForce::kMaxCommandDepth);
    visited = 0;
    // Here the callback yields true on its third call, and the walk ends at once, well short of
    // the cap.
    chain[0]->ForEachSuperior([&](ScenRealForce*) { return ++visited == 3; });
    EXPECT_EQ(visited, 3);
}

TEST_F(ScenRealForceStorageTest, LoopingSubordinateListsAreCollectedAndDeletedOnce)
{
    ScenRealForce* a = world.AddUnit(Infantry());
    ScenRealForce* b = world.AddUnit(Infantry());
    ScenRealForce* c = world.AddUnit(Infantry());
    a->AddSubordinate(b);
    b->AddSubordinate(c);
    c->AddSubordinate(a);
    // The third unit now leads back both to the root and to the second unit, so the collection has
    // to recognise the start of the walk as well as a unit it has already found.
    c->AddSubordinate(b);
    const std::int32_t ids[] = {a->GetObjectID(), b->GetObjectID(), c->GetObjectID()};
    world.WriteAndReopen();
    ScenRealForce* loaded = world.GetUnit(ids[0]);
    ASSERT_NE(loaded, nullptr);
    const std::vector<ScenRealForce*> subtree = loaded->CollectSubtree();
    // The root is not part of its own subtree, so two units are left, in the order of the links:
    // second, then third.
    ASSERT_EQ(subtree.size(), 2u);
    EXPECT_EQ(subtree[0]->GetObjectID(), ids[1]);
    EXPECT_EQ(subtree[1]->GetObjectID(), ids[2]);

    // The root goes together with its collected subtree, so loaded must not be used after this.
    // The IDs saved before the reopening serve to check that none of the three is left.
    loaded->Delete();
    for (std::int32_t id : ids)
        EXPECT_FALSE(world.scenarioDatabase->Contains(ScenRealForce::GetStaticClassID(), id)) << id;
}
} // namespace

namespace
{
TEST(ScenIntelEnemyForceStorageTest, APictureComesBackWithItsEstimatesAndItsUnit)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
    auto* picture = world.Add<ScenIntelEnemyForce>();
    picture->SetRealForce(unit);
    // The estimate differs from the real unit on purpose: a tank company of 40 men against an
    // infantry battalion of 600. A getter that answered from the unit would be caught below.
    picture->SetEstab(world.builder.GetTankCompany());
    picture->SetPersonnel(40);
    picture->SetIdentified(false);
    picture->SetKind(3);
    picture->SetQuality(CPodFloat(0.6));
    picture->SetLastSeenTime(FPDateTime(59990));
    picture->SetReportingInterval(FPDuration::FromMinutes(120));
    picture->SetLastKnownLocation({50, 60});
    picture->SetDeployment(kScenDeploymentFortified);
    const std::int32_t unitID = unit->GetObjectID();
    const std::int32_t pictureID = picture->GetObjectID();

    world.WriteAndReopen();
    const ScenIntelEnemyForce* loaded = world.Get<ScenIntelEnemyForce>(pictureID);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetRealForce(), world.GetUnit(unitID));
    EXPECT_EQ(loaded->GetEstab(), world.builder.GetTankCompany());
    EXPECT_EQ(loaded->GetPersonnel(), 40);
    EXPECT_EQ(loaded->GetKind(), 3);
    // The task type is answered from the stored kind, so both read 3.
    EXPECT_EQ(loaded->GetTaskType(), 3);
    EXPECT_EQ(loaded->GetIntelQuality(), CPodFloat(0.6));
    EXPECT_EQ(loaded->GetLastSeenTime(), FPDateTime(59990));
    EXPECT_EQ(loaded->GetReportingInterval(), FPDuration::FromMinutes(120));
    EXPECT_EQ(loaded->GetLastKnownLocation(), FPPoint<std::int32_t>(50, 60));
    EXPECT_EQ(loaded->GetDeployment(), kScenDeploymentFortified);
}
} // namespace
