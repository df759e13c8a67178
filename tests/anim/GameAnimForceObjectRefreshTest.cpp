// The refresh of a unit's display record copies again only the parts of the
// record the model says changed, and the whole record after any other change.

#include "anim/GameAnimForceObject.h"

#include "anim/ForceDataRecordCompare.h"
#include "anim/GameAnimManager.h"
#include "combat/ScenFireEvent.h"
#include "forces/ForceTestWorld.h"
#include "forces/ScenForceTestAccess.h"
#include "forces/StaffTestWorld.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenReceiveOrdersEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

class RefreshedUnitObject final : public GameAnimForceObject
{
public:
    using GameAnimForceObject::GameAnimForceObject;
    ~RefreshedUnitObject() override { DetachFromUnit(); }
    void DrawAtModelLocation(GameAnimRefreshContext&, bool) override {}

protected:
    void DrawSymbol(GameAnimRefreshContext&, int, int, bool) override {}
    void DrawMarker(GameAnimRefreshContext&) override {}
};

// A tank company of the enemy's on the map and the side's picture of it,
// identified, 40 men strong, with the quality and the minutes since it was
// last seen given.
ScenIntelEnemyForce* AddSightedTankCompany(ForceTestWorld& world, CPodFloat quality, std::int32_t minutesAgo)
{
    ScenRealForce* enemy = world.AddUnit(world.builder.GetTankCompany(), 90);
    enemy->SetStatus(GameAnimForceData::kOnMap);
    auto* picture = world.Add<ScenIntelEnemyForce>();
    picture->SetRealForce(enemy);
    picture->SetStatus(GameAnimForceData::kOnMap);
    picture->SetEstab(world.builder.GetTankCompany());
    picture->SetPersonnel(40);
    picture->SetIdentified(true);
    picture->SetQuality(quality);
    picture->SetLastSeenTime(FPDateTime(ForceTestWorld::kScenarioMinute - minutesAgo));
    return picture;
}

// Each row changes the unit through one of the game's writers after the
// record was copied whole. Beforehand, one field of each part was changed
// behind the model's counts: the refresh shows such a field only when it
// copied that field's part.
TEST(GameAnimForceObjectRefreshTest, EachKindOfChangeCopiesItsPartOfTheRecordAndNoOther)
{
    struct Case {
        const char* what;
        std::function<void(ScenRealForce&, ScenEvent&)> write;
        bool stateCopied;
        bool activityCopied;
        bool queueCopied;
        bool wholeCopied;
    };
    const Case cases[] = {
        {"moved", [](ScenRealForce& u, ScenEvent&) { u.SetFacing(CPodFloat(2)); }, true, false, false, false},
        {"tired", [](ScenRealForce& u, ScenEvent&) { u.SetFatigue(CPodFloat(0.5)); }, true, false, false, false},
        {"redeployed", [](ScenRealForce& u, ScenEvent&) { u.SetDeployment(3); }, true, false, false, false},
        {"supplied", [](ScenRealForce& u, ScenEvent&) { u.SetBasicsQuantity(CPodFloat(5)); }, true, false, false,
         false},
        {"event queued", [](ScenRealForce& u, ScenEvent& e) { u.AddEvent(&e); }, false, true, true, false},
        // The queue (the orders waiting in it) is not read again for the
        // action the unit carries out.
        {"current event", [](ScenRealForce& u, ScenEvent& e) { u.SetCurrentEvent(&e); }, false, true, false, false},
        {"step clock", [](ScenRealForce& u, ScenEvent&) { u.SetActionTime(FPDateTime(ForceTestWorld::kScenarioMinute)); },
         false, false, false, false},
        {"last move",
         [](ScenRealForce& u, ScenEvent&) { u.SetLastMoveTime(FPDateTime(ForceTestWorld::kScenarioMinute)); }, false,
         false, false, false},
        // The stores' part reads the common part again, which they feed.
        {"figures worked out again", [](ScenRealForce& u, ScenEvent&) { u.RecomputeEquipment(); }, true, false, false,
         false},
        {"vehicles lost", [](ScenRealForce& u, ScenEvent&) { u.SetAfvRatio(CPodFloat(0.5)); }, true, false, false,
         false},
        {"threat marks cleared", [](ScenRealForce& u, ScenEvent&) { u.ClearThreatFlags(); }, false, false, false,
         false},
        {"renamed", [](ScenRealForce& u, ScenEvent&) { u.SetName("Renamed"); }, true, true, true, true},
        {"moved and renamed",
         [](ScenRealForce& u, ScenEvent&) {
             u.SetFacing(CPodFloat(2));
             u.SetExperience(CPodFloat(0.9));
         },
         true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForceTestWorld world;
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        unit->SetStatus(GameAnimForceData::kOnMap);
        unit->SetName("Before");
        unit->SetLocation(FPPoint<int32_t>(1000, 1000));
        unit->SetCohesion(CPodFloat(1));
        // Orders wait for the unit.
        auto* orders = world.Add<ScenReceiveOrdersEvent>();
        orders->SetRecipient(unit);
        GameAnimManager manager;
        RefreshedUnitObject object(unit, &manager, nullptr, {});
        object.SyncFromModelLocked(false, true);
        ASSERT_EQ(object.GetData().GetShortName(), "Before");
        ASSERT_EQ(object.GetData().GetCurrentActionType(), GameAnimForceData::kBlankTask);
        ASSERT_TRUE(object.GetData().HasPendingOrders());

        auto* fire = world.Add<ScenFireEvent>();
        ScenForceTestAccess::SetNameUncounted(*unit, "After");
        ScenForceTestAccess::SetLocationUncounted(*unit, FPPoint<int32_t>(2000, 3000));
        ScenForceTestAccess::SetCohesionUncounted(*unit, CPodFloat(0.25));
        ScenForceTestAccess::SetCurrentEventUncounted(*unit, fire);
        ScenForceTestAccess::UnqueueEventUncounted(*unit, orders);
        c.write(*unit, *fire);
        object.SyncFromModelLocked(false, true);

        const GameAnimForceData& data = object.GetData();
        EXPECT_EQ(data.GetShortName() == "After" || data.GetShortName() == "Renamed", c.wholeCopied);
        // The unit's own header (its location among it) is read again on
        // any change the display sees.
        EXPECT_EQ(data.GetLocation() == FPPoint<int32_t>(2000, 3000), c.stateCopied || c.activityCopied);
        EXPECT_EQ(data.GetCohesion() == CPodFloat(0.25), c.stateCopied);
        // The current action is read with the activity, and with the rest
        // of the state (the posture follows both).
        EXPECT_EQ(data.GetCurrentActionType() == 11, c.activityCopied || c.stateCopied);
        // The orders left the queue behind the counts: only a copy that
        // read the queue again shows none waiting.
        EXPECT_EQ(!data.HasPendingOrders(), c.queueCopied);
        // Whatever was copied, the record holds the unit's values.
        if (c.stateCopied) {
            EXPECT_EQ(data.GetFacing(), unit->GetFacing());
            EXPECT_EQ(data.GetFatigue(), unit->GetFatigue());
            EXPECT_EQ(data.GetDeployment(), unit->GetDeployment());
            EXPECT_EQ(data.GetBasicsLevel(), unit->GetBasicsLevel());
        }
        ScenForceTestAccess::SetCurrentEventUncounted(*unit, nullptr);
        unit->RemoveEvent(fire);
    }
}

// A record the panes read whole (a selected unit's, one a window keeps)
// takes at each minute's refresh what moved behind the unit's back, even in
// a minute the unit itself did not change; once let go, an unchanged unit
// leaves its record as it is.
TEST(GameAnimForceObjectRefreshTest, ARecordAWindowHoldsOrASelectionReadsIsCopiedWholeEveryMinute)
{
    enum class Reader { kNone, kWindow, kTwoWindows, kSelection };
    struct Case {
        const char* what;
        Reader reader;
        bool copied;
    };
    const Case cases[] = {
        {"read by no window", Reader::kNone, false},
        {"held by a window", Reader::kWindow, true},
        {"held by two windows, one let go", Reader::kTwoWindows, true},
        {"selected", Reader::kSelection, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForceTestWorld world;
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        unit->SetStatus(GameAnimForceData::kOnMap);
        unit->SetName("Before");
        GameAnimManager manager;
        RefreshedUnitObject object(unit, &manager, nullptr, {});
        object.SyncFromModelLocked(false, true);
        ASSERT_EQ(object.GetData().GetShortName(), "Before");
        switch (c.reader) {
        case Reader::kNone:
            break;
        case Reader::kWindow:
            object.HoldForWindow();
            break;
        case Reader::kTwoWindows:
            object.HoldForWindow();
            object.HoldForWindow();
            object.ReleaseForWindow();
            break;
        case Reader::kSelection:
            object.SetSelected(true);
            break;
        }
        // Stands for what the record reads elsewhere: no count of the unit moves.
        ScenForceTestAccess::SetNameUncounted(*unit, "After");
        object.SyncFromModelLocked(false, true);
        EXPECT_EQ(object.GetData().GetShortName() == "After", c.copied);

        // Let go, the record waits again for a change of the unit.
        object.ReleaseForWindow();
        object.ReleaseForWindow();
        object.SetSelected(false);
        object.SyncFromModelLocked(false, true);
        ScenForceTestAccess::SetNameUncounted(*unit, "Later");
        object.SyncFromModelLocked(false, true);
        EXPECT_NE(object.GetData().GetShortName(), "Later");
    }
}

// A refresh the simulation asks for without a change of the unit (it
// changed something the record reads elsewhere) copies the whole record.
TEST(GameAnimForceObjectRefreshTest, ARefreshAskedForWithoutAChangeOfTheUnitCopiesTheWholeRecord)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetName("Before");
    GameAnimManager manager;
    RefreshedUnitObject object(unit, &manager, nullptr, {});
    object.SyncFromModelLocked(false, true);
    ScenForceTestAccess::SetNameUncounted(*unit, "After");
    object.SyncFromModelLocked(false, true);
    EXPECT_EQ(object.GetData().GetShortName(), "Before") << "copied with nothing changed";
    object.RequestRefresh();
    object.SyncFromModelLocked(false, true);
    EXPECT_EQ(object.GetData().GetShortName(), "After");
}

// A picture's ageing, every minute of a game, moves its quality and age:
// the refresh that copies that part alone shows what a whole copy shows.
TEST(GameAnimForceObjectRefreshTest, APicturesAgeingShowsItsQualityAsAWholeCopyShowsIt)
{
    ForceTestWorld world;
    ScenIntelEnemyForce* picture = AddSightedTankCompany(world, CPodFloat(0.9), 3);
    // Reported often enough to stay current while it ages.
    picture->SetReportingInterval(FPDuration::FromMinutes(60));
    GameAnimManager manager;
    RefreshedUnitObject object(picture, &manager, nullptr, {});
    object.SyncFromModelLocked(false, true);
    ASSERT_EQ(object.GetData().GetInfoQuality(), CPodFloat(0.9));

    const uint32_t aged = picture->GetDisplayChangeCount(ScenBaseForce::kDisplayIntelAge);
    picture->UpdateAge();
    ASSERT_EQ(picture->GetDisplayChangeCount(ScenBaseForce::kDisplayIntelAge), aged + 1);
    ASSERT_LT(picture->GetIntelQuality(), CPodFloat(0.9)) << "the fixture's picture did not age";
    ASSERT_GT(picture->GetIntelQuality(), CPodFloat()) << "the fixture's picture was forgotten";
    object.SyncFromModelLocked(false, true);
    GameAnimForceData whole(nullptr, false);
    whole.CopyFromUnit(*picture, {}, true);
    EXPECT_EQ(object.GetData().GetInfoQuality(), whole.GetInfoQuality());
    EXPECT_EQ(object.GetData().GetInfoQualityText(), whole.GetInfoQualityText());
    EXPECT_EQ(object.GetData().GetInfoAgeText(), whole.GetInfoAgeText());
    EXPECT_EQ(object.GetData().GetInfoAgeBand(), whole.GetInfoAgeBand());
}

// After each kind of change a battle brings (a loss, a move, a re-attachment
// to another headquarters, a new event, a new sighting of an enemy), the
// records the refresh keeps hold what copies made from scratch hold, field by
// field, and show the change.
TEST(GameAnimForceObjectRefreshTest, AfterEachKindOfChangeTheRefreshedRecordsEqualFreshCopies)
{
    struct Scene {
        ForceTestWorld& world;
        ScenRealForce& unit;
        ScenRealForce& otherHQ;
        ScenRealForce& enemy;
        ScenIntelEnemyForce& picture;
    };
    struct Case {
        const char* what;
        std::function<void(Scene&)> change;
        std::function<bool(const GameAnimForceData& own, const GameAnimForceData& seen, Scene&)> shown;
    };
    const Case cases[] = {
        {"a loss", [](Scene& s) { s.unit.ApplyPersonnelLosses(40, 1); },
         [](const GameAnimForceData& own, const GameAnimForceData&, Scene&) { return own.GetPersonnel() == 260; }},
        {"a move", [](Scene& s) { s.unit.SetLocation(FPPoint<int32_t>(2400, 1800)); },
         [](const GameAnimForceData& own, const GameAnimForceData&, Scene& s) {
             return own.GetLocation() == s.unit.GetLocation() && own.GetLocation() != FPPoint<int32_t>(1000, 1000);
         }},
        // The count is the stores' part; the move after it is counted in
        // the state's, which alone would keep the stores.
        {"weapons lost, then a move",
         [](Scene& s) {
             s.unit.SetEquipmentCount(s.unit.GetEquipment()[0].GetItem(), 1);
             s.unit.SetLocation(FPPoint<int32_t>(2400, 1800));
         },
         [](const GameAnimForceData& own, const GameAnimForceData&, Scene& s) {
             const EstabEquipment* item = s.unit.GetEquipment()[0].GetItem();
             return std::any_of(own.GetEquipment().begin(), own.GetEquipment().end(),
                                [item](const auto& entry) { return entry.item == item && entry.count == 1; });
         }},
        {"a re-attachment", [](Scene& s) { s.unit.SetSuperior(&s.otherHQ); },
         [](const GameAnimForceData& own, const GameAnimForceData&, Scene& s) {
             return own.GetSuperiorLink() == GameAnimForceData::Link::Of(&s.otherHQ);
         }},
        {"a new event",
         [](Scene& s) {
             auto* fire = s.world.Add<ScenFireEvent>();
             s.unit.AddEvent(fire);
             s.unit.SetCurrentEvent(fire);
         },
         [](const GameAnimForceData& own, const GameAnimForceData&, Scene&) {
             return own.GetCurrentActionType() != GameAnimForceData::kBlankTask;
         }},
        {"a new sighting",
         [](Scene& s) {
             s.enemy.SetLocation(FPPoint<int32_t>(6000, 5200));
             s.enemy.SetPersonnel(70);
             s.picture.RefreshFromRealForce(CPodFloat(1), true);
         },
         [](const GameAnimForceData&, const GameAnimForceData& seen, Scene&) {
             return seen.GetPersonnel() == 70 && seen.GetInfoAgeText() == "Current";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForceTestWorld world;
        ScenRealForce* hq = world.AddUnit(world.builder.GetHeadquarters(), 60);
        ScenRealForce* otherHQ = world.AddUnit(world.builder.GetHeadquarters(), 60);
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        ForceTestWorld::EquipAsEstablished(*unit);
        for (ScenRealForce* own : {hq, otherHQ, unit})
            own->SetStatus(GameAnimForceData::kOnMap);
        unit->SetLocation(FPPoint<int32_t>(1000, 1000));
        unit->SetSuperior(hq);
        ScenIntelEnemyForce* picture = AddSightedTankCompany(world, CPodFloat(0.5), 30);
        ScenRealForce* enemy = picture->GetRealForce();
        enemy->SetLocation(FPPoint<int32_t>(5000, 5000));
        GameAnimManager manager;
        RefreshedUnitObject own(unit, &manager, nullptr, {});
        RefreshedUnitObject seen(picture, &manager, nullptr, {});
        own.SyncFromModelLocked(false, true);
        seen.SyncFromModelLocked(false, true);

        Scene scene{world, *unit, *otherHQ, *enemy, *picture};
        c.change(scene);
        own.SyncFromModelLocked(false, true);
        seen.SyncFromModelLocked(false, true);
        EXPECT_TRUE(c.shown(own.GetData(), seen.GetData(), scene)) << "the refresh missed the change";
        for (RefreshedUnitObject* object : {&own, &seen}) {
            ScenBaseForce& model = *object->GetForce();
            GameAnimForceData fresh(nullptr, model.IsRealForce());
            fresh.CopyFromUnit(model, {}, false);
            // No handler files the objects here: their depth in the tree is not theirs to keep.
            ForceDataRecordCompare::ExpectSameRecord(object->GetData(), fresh, false, model.GetName(), false);
        }
        unit->SetCurrentEvent(nullptr);
    }
}

} // namespace

namespace
{
// A battery of the world on the map with its guns as established.
ScenRealForce* AddBatteryOnMap(ForceTestWorld& world)
{
    ScenRealForce* battery = world.AddUnit(world.builder.GetArtilleryBattery(), 120);
    ForceTestWorld::EquipAsEstablished(*battery);
    battery->SetStatus(GameAnimForceData::kOnMap);
    battery->SetLocation(FPPoint<int32_t>(1000, 1000));
    battery->RecomputeEquipment();
    return battery;
}
} // namespace

// A battery whose guns are lost and whose figures are worked out again
// shows, after a refresh of the parts those writes name, what a copy made
// from scratch shows: it holds no guns and can no longer bombard.
TEST(GameAnimForceObjectRefreshTest, ABatteryThatLosesItsGunsShowsItCanNoLongerBombardAsAFreshCopyShowsIt)
{
    ForceTestWorld world;
    ScenRealForce* battery = AddBatteryOnMap(world);
    battery->SetName("Before");
    GameAnimManager manager;
    RefreshedUnitObject object(battery, &manager, nullptr, {});
    object.SyncFromModelLocked(false, true);
    ASSERT_TRUE(object.GetData().CanBombard()) << "the fixture's battery cannot bombard";

    ScenForceTestAccess::SetNameUncounted(*battery, "After");
    battery->SetEquipmentCount(world.builder.GetHowitzer(), 0);
    battery->RecomputeEquipment();
    ASSERT_FALSE(battery->CanBombard());
    object.SyncFromModelLocked(false, true);
    const GameAnimForceData& data = object.GetData();
    EXPECT_EQ(data.GetShortName(), "Before") << "copied whole";
    EXPECT_FALSE(data.CanBombard());
    const EstabEquipment* guns = world.builder.GetHowitzer();
    EXPECT_TRUE(std::any_of(data.GetEquipment().begin(), data.GetEquipment().end(),
                            [guns](const auto& entry) { return entry.item == guns && entry.count == 0; }))
        << "the record's equipment still holds the guns";
    ScenForceTestAccess::SetNameUncounted(*battery, "Before");
    GameAnimForceData fresh(nullptr, true);
    fresh.CopyFromUnit(*battery, {}, false);
    ForceDataRecordCompare::ExpectSameRecord(data, fresh, false, "battery", false);
}

// The figures only the force data pane shows wait for a complete copy: the
// battery's first copy, which nobody shows, and its refresh by its parts
// leave them as they were and say so, and the copy a pane or a selection
// asks for at once (no minute's refresh, as in a paused game) shows every
// figure as a fresh copy does; once current, that call copies nothing.
TEST(GameAnimForceObjectRefreshTest, APanesFiguresLeftByAPartCopyAreCopiedAtOnceWhenAPaneOrASelectionAsks)
{
    ForceTestWorld world;
    ScenRealForce* battery = AddBatteryOnMap(world);
    GameAnimManager manager;
    RefreshedUnitObject object(battery, &manager, nullptr, {});
    object.SyncFromModelLocked(false, true);
    const GameAnimForceData& data = object.GetData();
    EXPECT_FALSE(data.HasPaneFigures()) << "a copy nobody shows read the pane's figures";
    object.CopyCompleteNow();
    ASSERT_TRUE(data.HasPaneFigures());
    const int16_t antiPersonnel = data.GetAntiPersonnelValue();

    battery->SetEquipmentCount(world.builder.GetHowitzer(), 0);
    battery->RecomputeEquipment();
    object.SyncFromModelLocked(false, true);
    EXPECT_FALSE(data.CanBombard()) << "the stores' part was copied";
    EXPECT_FALSE(data.HasPaneFigures());
    EXPECT_EQ(data.GetAntiPersonnelValue(), antiPersonnel) << "a part copy read the pane's fire figures";
    EXPECT_TRUE(data.GetCapacityFlag()) << "a staff with no load fits its capacity";
    GameAnimForceData fresh(nullptr, true);
    fresh.CopyFromUnit(*battery, {}, false);
    ASSERT_NE(fresh.GetAntiPersonnelValue(), antiPersonnel) << "the guns lost change no fire figure";

    object.CopyCompleteNow();
    EXPECT_TRUE(data.HasPaneFigures());
    EXPECT_EQ(data.GetAntiPersonnelValue(), fresh.GetAntiPersonnelValue());
    EXPECT_EQ(data.GetTaskValueEstimate(), battery->GetStaffCapacity(nullptr).ToInt());
    ForceDataRecordCompare::ExpectSameRecord(data, fresh, true, "battery", false);

    ScenForceTestAccess::SetNameUncounted(*battery, "Renamed");
    object.CopyCompleteNow();
    EXPECT_NE(data.GetShortName(), "Renamed") << "a current record was copied again";
}

// A headquarters' staff load is worked out again only when its op plan's
// group, a unit's chain of command or establishment, or the headquarters'
// own standing changed. Each row changes what the load is reckoned from
// without a write to the headquarters itself, which then only tires (a
// change of its state alone): the record shows the load the model gives.
TEST(GameAnimForceObjectRefreshTest, AStaffsLoadFollowsItsGroupAndTheChainsOfCommandItIsReckonedFrom)
{
    struct Case {
        const char* what;
        std::function<void(StaffTestWorld&, ScenRealForce& hq, std::vector<ScenRealForce*>& units)> change;
        int32_t load;
    };
    const Case cases[] = {
        {"nothing", [](StaffTestWorld&, ScenRealForce&, std::vector<ScenRealForce*>&) {}, 6},
        {"a unit under another headquarters",
         [](StaffTestWorld& w, ScenRealForce&, std::vector<ScenRealForce*>& units) {
             units[0]->SetSecondSuperior(w.Unit(kEstabSizeBrigade));
         },
         8},
        {"a unit of a smaller establishment",
         [](StaffTestWorld& w, ScenRealForce&, std::vector<ScenRealForce*>& units) {
             units[1]->SetEstab(w.Estab(kEstabSizeBattalion, kEstabRoleLine));
         },
         5},
        {"a unit more in the group",
         [](StaffTestWorld& w, ScenRealForce& hq, std::vector<ScenRealForce*>&) {
             ScenRealForce* unit = w.Unit(kEstabSizeBrigade, kEstabRoleLine);
             unit->SetSecondSuperior(&hq);
             hq.GetOpPlan()->GetForceGroup()->AddChild(unit);
         },
         8},
        {"another group for the plan, past the staff's capacity",
         [](StaffTestWorld& w, ScenRealForce& hq, std::vector<ScenRealForce*>&) {
             auto* group = w.Add<ScenForceGroup>();
             group->SetRootForce(&hq);
             for (int i = 0; i < 6; ++i) {
                 ScenRealForce* unit = w.Unit(kEstabSizeBrigade, kEstabRoleLine);
                 unit->SetSecondSuperior(&hq);
                 group->AddChild(unit);
             }
             hq.GetOpPlan()->SetForceGroup(group);
         },
         12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaffTestWorld world;
        ScenRealForce* hq = world.Unit(kEstabSizeBrigade);
        ScenRealForce* top = world.Unit(kEstabSizeArmy);
        world.MakeTop(top);
        std::vector<ScenRealForce*> units;
        for (int i = 0; i < 3; ++i)
            units.push_back(world.Unit(kEstabSizeBrigade, kEstabRoleLine));
        world.Command(hq, units);
        GameAnimManager manager;
        RefreshedUnitObject object(hq, &manager, nullptr, {});
        object.SyncFromModelLocked(false, true);
        ASSERT_EQ(object.GetData().GetGroupValueEstimate(), 6);
        // Every load of the rows but the last is within the capacity.
        const int32_t capacity = hq->GetStaffCapacity(nullptr).ToInt();
        ASSERT_GE(capacity, 8);
        ASSERT_LT(capacity, 12);

        c.change(world, *hq, units);
        hq->SetFatigue(CPodFloat(0.25));
        object.SyncFromModelLocked(false, true);
        ASSERT_EQ(hq->GetStaffLoad().ToInt(), c.load) << "the model's own load";
        const GameAnimForceData& data = object.GetData();
        EXPECT_EQ(data.GetFatigue(), CPodFloat(0.25)) << "the refresh ran";
        EXPECT_EQ(data.GetGroupValueEstimate(), c.load);
        EXPECT_EQ(data.GetTaskValueEstimate(), hq->GetStaffCapacity(nullptr).ToInt());
        EXPECT_EQ(data.GetCapacityFlag(), c.load <= data.GetTaskValueEstimate());
    }
}
