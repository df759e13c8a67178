// The unit base record: value words, clamped setters, the modified mark,
// notifications, and the establishment-derived answers.

#include "ForceTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "foundation/RecordingObserver.h"
#include "map/Map.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Each lookup is tried at chosen values and, for all five functions, just past its last value,
// where the answer is an empty string and not a null pointer. EXPECT_STREQ tells the two apart.
TEST(ScenForceTypesTest, EveryValueHasItsWordAndNothingOutsideTheSetDoes)
{
    struct Case
    {
        // A plain function pointer lets one table drive all the lookups, since they share the same
        // signature.
        const char* (*name)(std::int32_t);
        std::int32_t value;
        const char* word;
    };
    // Words are not unique: statuses 1 and 5 both read Destroyed, so a status can't be recovered
    // from its word. Status 3 has a word of its own although that word calls it a bad value, while
    // 8 and -1 give an empty one.
    const Case cases[] = {
        {GetForceStatusName, 0, "On Map"},        {GetForceStatusName, 1, "Destroyed"},
        {GetForceStatusName, 3, "WITHDRAWAL - BAD VALUE"},
        {GetForceStatusName, 5, "Destroyed"},     {GetForceStatusName, 6, "Surrendered"},
        {GetForceStatusName, 7, "Disbanded"},     {GetForceStatusName, 8, ""},
        {GetForceStatusName, -1, ""},             {GetRoutStatusName, 4, "Retreat Recovery"},
        {GetRoutStatusName, 5, "Rout Recovery"},  {GetRoutStatusName, 6, ""},
        {GetReactionStatusName, 0, "Not Reacting"}, {GetReactionStatusName, 5, "Refueling"},
        {GetReactionStatusName, 6, ""},           {GetDeploymentName, 1, "Taking Cover"},
        {GetDeploymentName, 5, "Fortified"},      {GetDeploymentName, 6, ""},
        {GetFormationTypeName, kScenFormationAllRoundDefense, "All Round Defense"},
        {GetFormationTypeName, kScenFormationNone, "None"},
        {GetFormationTypeName, kScenFormationTypeCount, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.name(c.value), c.word) << c.value;
}

class ScenBaseForceTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so units and databases don't carry over. The
    // world is made with its default kind, a game document, which the tests that expect silence
    // from SetStatus rely on.
    ForceTestWorld world;
};

TEST_F(ScenBaseForceTest, ANewUnitHasTheInitialValues)
{
    // This unit stands outside any database and has no establishment, so the values below come
    // from construction alone.
    const ScenRealForce unit;
    EXPECT_EQ(unit.GetStatus(), kScenForceInactive);
    EXPECT_EQ(unit.GetRemovalReason(), kScenRemovalNone);
    EXPECT_FALSE(unit.GetStatusTime().IsSet());
    EXPECT_EQ(unit.GetDeployment(), kScenDeploymentDeployed);
    EXPECT_EQ(unit.GetFormation(), kScenFormationNone);
    EXPECT_EQ(unit.GetFrontage(), 300);
    EXPECT_EQ(unit.GetDepth(), 200);
    EXPECT_EQ(unit.GetMorale(), CPodFloat(0.5));
    // The ratio starts at 1 although no personnel have been set. It is worked out against the
    // establishment once SetPersonnel is called, and a unit without one then drops to 0.
    EXPECT_EQ(unit.GetPersonnelRatio(), CPodFloat(1));
    EXPECT_EQ(unit.GetAmmoStockLevel(), CPodFloat(1));
    EXPECT_TRUE(unit.IsAnimRefreshPending());
    // Construction leaves the count at zero, which lets later tests read a count of 1 on a new
    // unit as the mark of a single setter.
    EXPECT_EQ(unit.GetModificationCount(), 0);
}

// Out-of-range values are pulled to the nearest limit instead of being refused, and the call still
// counts as a modification.
TEST_F(ScenBaseForceTest, SettersClampWhereTheRecordKeepsALimit)
{
    struct Case
    {
        const char* name;
        std::function<void(ScenRealForce&)> set;
        // The getter is chosen per case because fatigue can be read in two ways, as points or as a
        // fraction.
        std::function<CPodFloat(const ScenRealForce&)> get;
        CPodFloat expected;
    };
    // Fatigue is kept in points, a thousand to the whole, with a cap of 900: 0.25 becomes 250,
    // while 0.95 would be 950, is cut to 900 and reads back as 0.9. Morale stays within 0.05 and
    // 1, so it can't reach zero. Cohesion has no limit in its setter, so 1.5 is kept and its range
    // is up to the caller.
    const Case cases[] = {
        {"morale 0", [](ScenRealForce& u) { u.SetMorale(CPodFloat(0)); }, &ScenRealForce::GetMorale, CPodFloat(0.05)},
        {"morale 2", [](ScenRealForce& u) { u.SetMorale(CPodFloat(2)); }, &ScenRealForce::GetMorale, CPodFloat(1)},
        {"morale 0.3", [](ScenRealForce& u) { u.SetMorale(CPodFloat(0.3)); }, &ScenRealForce::GetMorale,
         CPodFloat(0.3)},
        {"fatigue 0.95", [](ScenRealForce& u) { u.SetFatigue(CPodFloat(0.95)); }, &ScenRealForce::GetFatiguePoints,
         CPodFloat(900)},
        {"fatigue 0.95 read", [](ScenRealForce& u) { u.SetFatigue(CPodFloat(0.95)); }, &ScenRealForce::GetFatigue,
         CPodFloat(0.9)},
        {"fatigue 0.25", [](ScenRealForce& u) { u.SetFatigue(CPodFloat(0.25)); }, &ScenRealForce::GetFatiguePoints,
         CPodFloat(250)},
        {"fatigue points -5", [](ScenRealForce& u) { u.SetFatiguePoints(CPodFloat(-5)); },
         &ScenRealForce::GetFatiguePoints, CPodFloat(0)},
        {"fatigue points 901", [](ScenRealForce& u) { u.SetFatiguePoints(CPodFloat(901)); },
         &ScenRealForce::GetFatiguePoints, CPodFloat(900)},
        {"editor factor 1.5", [](ScenRealForce& u) { u.SetEditorFactor(CPodFloat(1.5)); },
         &ScenRealForce::GetEditorFactor, CPodFloat(1)},
        {"editor factor -1", [](ScenRealForce& u) { u.SetEditorFactor(CPodFloat(-1)); },
         &ScenRealForce::GetEditorFactor, CPodFloat(0)},
        {"cohesion is the caller's", [](ScenRealForce& u) { u.SetCohesion(CPodFloat(1.5)); },
         &ScenRealForce::GetCohesion, CPodFloat(1.5)},
    };
    for (const Case& c : cases) {
        // A new unit per case keeps the modification count at 1, however many cases ran before.
        ScenRealForce unit;
        c.set(unit);
        EXPECT_EQ(c.get(unit), c.expected) << c.name;
        EXPECT_EQ(unit.GetModificationCount(), 1) << c.name;
    }
}

// The count goes up once per call, not once per field: SetPersonnel also updates the ratio, yet
// adds one. Clearing calls count too, even on a unit where nothing was set beforehand. A new
// setter that marks the unit modified belongs in this table.
TEST_F(ScenBaseForceTest, EverySetterMarksTheUnitModifiedOnceAndNotifiesNobody)
{
    using Setter = std::function<void(ScenRealForce&)>;
    // The lambdas that use these two values capture them by reference, so both must outlive the
    // table and the loop that runs it.
    const CPodFloat half(0.5);
    const FPDateTime time(10);
    const std::vector<std::pair<const char*, Setter>> setters = {
        {"SetRemovalReason", [](ScenRealForce& u) { u.SetRemovalReason(1); }},
        {"SetStatusTime", [&](ScenRealForce& u) { u.SetStatusTime(time); }},
        {"SetLocation", [](ScenRealForce& u) { u.SetLocation({10, 20}); }},
        {"SetFacing", [&](ScenRealForce& u) { u.SetFacing(half); }},
        {"SetMoveRate", [&](ScenRealForce& u) { u.SetMoveRate(half); }},
        {"SetDeployment", [](ScenRealForce& u) { u.SetDeployment(3); }},
        {"SetFormation", [](ScenRealForce& u) { u.SetFormation(2); }},
        {"SetFrontage", [](ScenRealForce& u) { u.SetFrontage(10); }},
        {"SetDepth", [](ScenRealForce& u) { u.SetDepth(10); }},
        {"SetRoutStatus", [](ScenRealForce& u) { u.SetRoutStatus(2); }},
        {"SetStaffQuality", [&](ScenRealForce& u) { u.SetStaffQuality(half); }},
        {"SetPersonnel", [](ScenRealForce& u) { u.SetPersonnel(10); }},
        {"SetExperience", [&](ScenRealForce& u) { u.SetExperience(half); }},
        {"SetTraining", [&](ScenRealForce& u) { u.SetTraining(half); }},
        {"SetFitness", [&](ScenRealForce& u) { u.SetFitness(half); }},
        {"SetAggression", [&](ScenRealForce& u) { u.SetAggression(half); }},
        {"SetStubbornness", [&](ScenRealForce& u) { u.SetStubbornness(half); }},
        {"SetAfvRatio", [&](ScenRealForce& u) { u.SetAfvRatio(half); }},
        {"SetOtherVehicleRatio", [&](ScenRealForce& u) { u.SetOtherVehicleRatio(half); }},
        {"SetHeavyWeaponRatio", [&](ScenRealForce& u) { u.SetHeavyWeaponRatio(half); }},
        {"SetInfantryWeaponRatio", [&](ScenRealForce& u) { u.SetInfantryWeaponRatio(half); }},
        {"SetWeaponRatio", [&](ScenRealForce& u) { u.SetWeaponRatio(half); }},
        {"SetAmmoLevel", [&](ScenRealForce& u) { u.SetAmmoLevel(half); }},
        {"SetFuelLevel", [&](ScenRealForce& u) { u.SetFuelLevel(half); }},
        {"SetBasicsLevel", [&](ScenRealForce& u) { u.SetBasicsLevel(half); }},
        {"SetAmmoStockLevel", [&](ScenRealForce& u) { u.SetAmmoStockLevel(half); }},
        {"SetFuelStockLevel", [&](ScenRealForce& u) { u.SetFuelStockLevel(half); }},
        {"SetBasicsStockLevel", [&](ScenRealForce& u) { u.SetBasicsStockLevel(half); }},
        {"SetStatus (game)", [](ScenRealForce& u) { u.SetStatus(kScenForceOnMap); }},
        {"SetName", [](ScenRealForce& u) { u.SetName("A"); }},
        {"SetHistory", [](ScenRealForce& u) { u.SetHistory("A"); }},
        {"SetReactionStatus", [](ScenRealForce& u) { u.SetReactionStatus(4); }},
        {"SetAmmoInTransit", [](ScenRealForce& u) { u.SetAmmoInTransit(4); }},
        {"SetBasicsInTransit", [](ScenRealForce& u) { u.SetBasicsInTransit(4); }},
        {"SetFuelInTransit", [](ScenRealForce& u) { u.SetFuelInTransit(4); }},
        {"SetBombardedMark", [](ScenRealForce& u) { u.SetBombardedMark(true); }},
        {"SetTaskTypeHint", [](ScenRealForce& u) { u.SetTaskTypeHint(9); }},
        {"ClearThreatFlags", [](ScenRealForce& u) { u.ClearThreatFlags(); }},
        {"SetThreatFlag2", [](ScenRealForce& u) { u.SetThreatFlag2(); }},
        {"SetThreatFlag3", [](ScenRealForce& u) { u.SetThreatFlag3(true); }},
        {"SetPlayerOrdersFlag", [](ScenRealForce& u) { u.SetPlayerOrdersFlag(true); }},
        {"SetRetreatDestination", [](ScenRealForce& u) { u.SetRetreatDestination({5, 5}); }},
        {"MarkRoutStart", [](ScenRealForce& u) { u.MarkRoutStart(); }},
        {"ClearRoutStart", [](ScenRealForce& u) { u.ClearRoutStart(); }},
        {"RecordInitialCounts", [](ScenRealForce& u) { u.RecordInitialCounts(); }},
        {"RecordInitialPersonnel", [](ScenRealForce& u) { u.RecordInitialPersonnel(); }},
        {"RecordInitialMorale", [](ScenRealForce& u) { u.RecordInitialMorale(); }},
        {"SetArrivalTime", [&](ScenRealForce& u) { u.SetArrivalTime(time); }},
        {"SetActionTime", [&](ScenRealForce& u) { u.SetActionTime(time); }},
        {"SetLastMoveTime", [&](ScenRealForce& u) { u.SetLastMoveTime(time); }},
        {"SetRoutEndTime", [&](ScenRealForce& u) { u.SetRoutEndTime(time); }},
        {"SetUpdateTime", [&](ScenRealForce& u) { u.SetUpdateTime(time); }},
        {"SetSupplyRunTime", [&](ScenRealForce& u) { u.SetSupplyRunTime(time); }},
        {"SetLastResupplyTime", [&](ScenRealForce& u) { u.SetLastResupplyTime(time); }},
        {"SetLastFireTime", [&](ScenRealForce& u) { u.SetLastFireTime(time); }},
        {"SetLastBombardedTime", [&](ScenRealForce& u) { u.SetLastBombardedTime(time); }},
        {"SetBridgeCount", [](ScenRealForce& u) { u.SetBridgeCount(1); }},
        {"SetEditorFactor", [&](ScenRealForce& u) { u.SetEditorFactor(half); }},
        {"SetSecondName", [](ScenRealForce& u) { u.SetSecondName("B"); }},
        {"ClearRoute", [](ScenRealForce& u) { u.ClearRoute(); }},
    };
    for (const auto& [name, set] : setters) {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion());
        // Adding the unit and giving it an establishment may already have moved the count, so the
        // test compares with the value read here and not with zero.
        const std::int32_t before = unit->GetModificationCount();
        RecordingObserver observer;
        unit->Attach(&observer);
        set(*unit);
        EXPECT_EQ(unit->GetModificationCount(), before + 1) << name;
        EXPECT_TRUE(observer.heard.empty()) << name;
        // The unit lives on in the world's database, while the observer ends with this pass of the
        // loop. Without the detach the unit would keep a pointer to a dead observer.
        unit->Detach(&observer);
    }
    // The two anim setters are the exception to the rule above: they change the unit without
    // marking it modified.
    ScenRealForce unit;
    unit.SetAnimRefreshPending(false);
    unit.SetAnimForce(nullptr);
    EXPECT_EQ(unit.GetModificationCount(), 0);
}

// In a game the new status is stored silently. In an editing document the same call also sends one
// notification that carries the unit itself.
TEST_F(ScenBaseForceTest, SettingTheStatusIsAnnouncedOnlyInAnEditingDocument)
{
    for (ScenarioDocument::Kind kind : {ScenarioDocument::Kind::Game, ScenarioDocument::Kind::Editor}) {
        // The document is handed to nobody, so SetStatus has to find its kind through shared
        // state. This one must take over from the fixture's game document, which is still alive,
        // or the editor pass would hear nothing.
        ScenarioDocument document(kind);
        ScenRealForce* unit = world.AddUnit(nullptr);
        RecordingObserver observer;
        unit->Attach(&observer);
        unit->SetStatus(kScenForceReinforcement);
        EXPECT_EQ(unit->GetStatus(), kScenForceReinforcement);
        // The whole list is compared, so a second notification or a different argument would fail
        // as well as a missing one.
        if (kind == ScenarioDocument::Kind::Editor)
            EXPECT_EQ(observer.heard, (std::vector<RecordingObserver::Heard>{{ScenBaseForce::kStatusSetCode, unit}}));
        else
            EXPECT_TRUE(observer.heard.empty());
        unit->Detach(&observer);
    }
}

// Observers hear of a deletion while the unit can still be looked up, so they can let go of it in
// good order. Removing it from the database first would break that.
TEST_F(ScenBaseForceTest, DeletingAnnouncesItBeforeTheUnitLeavesItsDatabase)
{
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion());
    // This pointer keeps the unit alive after the database lets it go. The checks after Delete,
    // and the final Detach, still use the object.
    CPtr<ScenRealForce> keep(unit);
    // The ID is read before the deletion, since both lookups need it and the second one runs after
    // the unit has left the database.
    const std::int32_t id = unit->GetObjectID();
    RecordingObserver observer;
    // Starting from false means the test also fails if the deleting code is never sent.
    bool inDatabaseWhenHeard = false;
    // The callback runs inside Delete, which makes it the one place where the order of announcing
    // and removing can be seen.
    observer.onUpdate = [&](std::int32_t code, void*) {
        if (code == ScenBaseForce::kDeletingCode)
            inDatabaseWhenHeard = world.scenarioDatabase->Contains(ScenRealForce::GetStaticClassID(), id);
    };
    unit->Attach(&observer);
    unit->Delete();
    EXPECT_EQ(observer.Codes(), std::vector<std::int32_t>{ScenBaseForce::kDeletingCode});
    EXPECT_TRUE(inDatabaseWhenHeard);
    EXPECT_FALSE(world.scenarioDatabase->Contains(ScenRealForce::GetStaticClassID(), id));
    // Deleting also drops the unit's reference to its establishment, so code that still holds the
    // unit must expect none.
    EXPECT_TRUE(unit->GetEstabReference().IsNull());
    unit->Detach(&observer);
}

TEST_F(ScenBaseForceTest, PersonnelSetsItsRatioAgainstTheEstablishment)
{
    EstabForce* estab = world.builder.GetInfantryBattalion();
    // The ratios below are worked from this strength: 300 / 600 gives 0.5 and 900 / 600 gives 1.5.
    // A change to the sample data stops the test here instead of failing them with no clear cause.
    ASSERT_EQ(estab->GetFullStrength(), 600);
    ScenRealForce* unit = world.AddUnit(estab);
    unit->SetPersonnel(300);
    EXPECT_EQ(unit->GetPersonnelRatio(), CPodFloat(0.5));
    unit->SetPersonnel(900);
    // An overstrength unit keeps a ratio above 1; nothing caps it.
    EXPECT_EQ(unit->GetPersonnelRatio(), CPodFloat(1.5));

    // With no establishment there is no strength to divide by. The men are still stored, and the
    // ratio falls to 0.
    ScenRealForce* withoutEstab = world.AddUnit(nullptr);
    withoutEstab->SetPersonnel(300);
    EXPECT_EQ(withoutEstab->GetPersonnel(), 300);
    EXPECT_EQ(withoutEstab->GetPersonnelRatio(), CPodFloat(0));
    EXPECT_TRUE(withoutEstab->IsEstabMissing());
}

TEST_F(ScenBaseForceTest, TheRangeBandOfADistance)
{
    // The pairs sit on both sides of each boundary. A band starts at its lower bound, so 299 is in
    // band 2 and 300 in band 3, but the last band also includes its upper end, 3000. Anything
    // beyond that, or negative, gives -1, which callers must check before using the band as an
    // index.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {0, 0},    {99, 0},   {100, 1},  {199, 1},  {200, 2},  {299, 2},  {300, 3},    {599, 3},
        {600, 4},  {1099, 4}, {1100, 5}, {1599, 5}, {1600, 6}, {2099, 6}, {2100, 7},   {3000, 7},
        {3001, -1}, {-1, -1},
    };
    for (const auto& [range, band] : cases)
        EXPECT_EQ(ScenBaseForce::GetRangeBand(range), band) << range;
}

TEST_F(ScenBaseForceTest, FootprintRadiusAndMovementType)
{
    ScenRealForce unit;
    unit.SetFrontage(500);
    unit.SetDepth(301);
    // A quarter of frontage plus depth, 801 / 4, rounded down to 200.
    EXPECT_EQ(unit.GetRadius(), 200);
    unit.SetFormation(kScenFormationRoadColumn);
    // In road column the frontage no longer counts: the radius is half the depth, 301 / 2, rounded
    // down to 150.
    EXPECT_EQ(unit.GetRadius(), 150);

    // A unit without an establishment falls back to moving on foot.
    EXPECT_EQ(unit.GetMoveType(), kEstabMoveFoot);
    ScenRealForce* tanks = world.AddUnit(world.builder.GetTankCompany());
    // Tracked establishment, but no vehicles held: on foot.
    EXPECT_EQ(tanks->GetMoveType(), kEstabMoveFoot);
}

TEST_F(ScenBaseForceTest, AnInactiveUnitKeepsTheLocationItIsGivenEvenWithoutAMap)
{
    // The world creates no map, so there is nothing to fit a location to. Both statuses must store
    // the point exactly as given, and an on-map unit must not fail for want of a map.
    for (std::int32_t status : {kScenForceInactive, kScenForceOnMap}) {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion());
        unit->SetStatus(status);
        unit->SetLocation({12345, 67890});
        EXPECT_EQ(unit->GetLocation(), FPPoint<std::int32_t>(12345, 67890)) << status;
    }
}
} // namespace
