// The real unit's setters with rules of their own: time stamps that record
// an action, the halt, the static suffix of the second name and its
// notification, the bridge count, the current event, the threat flags and
// the fire state passed to the animation.

#include "ForceTestWorld.h"
#include "ForceTestEvent.h"
#include "ScenForceTestAccess.h"

#include "events/ScenEvent.h"
#include "forces/GameAnimForce.h"
#include "foundation/RecordingObserver.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenCommand.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Checks the setters of a real unit that do more than store a value. Tests run a table of cases
// through a setter and compare both the stored value and the side effect: an entry in the action
// history, a raised modification count, a notification, a cancelled event or a state passed on to
// an animation. Cases that need an establishment or a command take their unit from the fixture's
// world; the others use a bare ScenRealForce. The helpers only make the units, events and
// establishments that the tests share.
class ScenRealForceSettersTest : public ::testing::Test
{
protected:
    ScenRealForce* Infantry() { return world.AddUnit(world.builder.GetInfantryBattalion(), 600); }

    ForceTestEvent* AddEvent(std::int32_t type)
    {
        auto* event = world.Add<ForceTestEvent>();
        event->type = type;
        return event;
    }

    EstabForce* NewEstab(std::int32_t role)
    {
        auto* estab = new EstabForce();
        world.estabDatabase.AddObject(estab);
        estab->SetRole(role);
        return estab;
    }

    ForceTestWorld world;
};

TEST_F(ScenRealForceSettersTest, TimeStampsAfterTheZeroTimeRecordTheirAction)
{
    struct Case
    {
        const char* name;
        std::function<void(ScenRealForce&, FPDateTime)> set;
        std::function<FPDateTime(const ScenRealForce&)> get;
        std::int32_t action; // 0: none
    };
    // Both kinds of hit record the same code, 14, so the history alone does not tell them apart.
    // The setters with action 0 store their time and must leave the history empty.
    const Case cases[] = {
        {"fire", &ScenRealForce::SetLastFireTime, &ScenRealForce::GetLastFireTime, 13},
        {"halt end", &ScenRealForce::SetHaltedSince, &ScenRealForce::GetHaltedSince, 35},
        {"anti-armour hit", &ScenRealForce::SetLastAntiArmourHitTime, &ScenRealForce::GetLastAntiArmourHitTime, 14},
        {"anti-personnel hit", &ScenRealForce::SetLastAntiPersonnelHitTime,
         &ScenRealForce::GetLastAntiPersonnelHitTime, 14},
        {"air strike", &ScenRealForce::SetLastAirStrikeTime, &ScenRealForce::GetLastAirStrikeTime, 16},
        {"bombarded", &ScenRealForce::SetLastBombardedTime, &ScenRealForce::GetLastBombardedTime, 15},
        {"arrival", &ScenRealForce::SetArrivalTime, &ScenRealForce::GetArrivalTime, 0},
        {"action", &ScenRealForce::SetActionTime, &ScenRealForce::GetActionTime, 0},
        {"move", &ScenRealForce::SetLastMoveTime, &ScenRealForce::GetLastMoveTime, 0},
        {"resupply", &ScenRealForce::SetLastResupplyTime, &ScenRealForce::GetLastResupplyTime, 0},
        {"rout end", &ScenRealForce::SetRoutEndTime, &ScenRealForce::GetRoutEndTime, 0},
        {"update", &ScenRealForce::SetUpdateTime, &ScenRealForce::GetUpdateTime, 0},
        {"supply run", &ScenRealForce::SetSupplyRunTime, &ScenRealForce::GetSupplyRunTime, 0},
    };
    for (const Case& c : cases) {
        for (FPDateTime time : {FPZeroDateTime, FPDateTime(100), FPDateTime()}) {
            SCOPED_TRACE(std::string(c.name) + (time == FPZeroDateTime ? " zero" : time.IsSet() ? " 100" : " unset"));
            // A new unit for every time, so that the history starts empty and a count of 1 can
            // come only from this call.
            ScenRealForce unit;
            EXPECT_EQ(c.get(unit), FPZeroDateTime);
            c.set(unit, time);
            EXPECT_EQ(c.get(unit), time);
            // Only the comparison with the zero time decides. IsSet is not asked, so an unset time
            // that differs from zero is recorded like any other.
            const bool recorded = c.action != 0 && time != FPZeroDateTime;
            // Fatal on a mismatch, because the lines below read entry 0 and need it to exist.
            ASSERT_EQ(unit.GetActionHistory().GetCount(), recorded ? 1 : 0);
            if (recorded) {
                EXPECT_EQ(unit.GetActionHistory().GetEntry(0).code, c.action);
                EXPECT_EQ(unit.GetActionHistory().GetEntry(0).time, time);
            }
        }
    }
}

TEST_F(ScenRealForceSettersTest, ClearingAHaltActsOnlyOnANormalOrHaltedUnit)
{
    struct Case
    {
        std::int32_t routStatus;
        std::int32_t expectedStatus;
        bool cleared;
    };
    // A normal unit counts as clearable too: its halt time goes back to zero though its status has
    // nothing to change. Retreating, routing and recovering units keep both their status and the
    // time 500.
    const Case cases[] = {{kScenRoutNormal, kScenRoutNormal, true},
                          {kScenRoutHalted, kScenRoutNormal, true},
                          {kScenRoutRetreating, kScenRoutRetreating, false},
                          {kScenRoutRouting, kScenRoutRouting, false},
                          {kScenRoutRoutRecovery, kScenRoutRoutRecovery, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routStatus);
        ScenRealForce unit;
        unit.SetRoutStatus(c.routStatus);
        unit.SetHaltedSince(FPDateTime(500));
        // Read after the two setters above, so that their own changes are not mistaken for one
        // made by ClearHalt.
        const std::int32_t before = unit.GetModificationCount();
        unit.ClearHalt();
        EXPECT_EQ(unit.GetRoutStatus(), c.expectedStatus);
        EXPECT_EQ(unit.GetHaltedSince(), c.cleared ? FPZeroDateTime : FPDateTime(500));
        EXPECT_EQ(unit.GetModificationCount() > before, c.cleared);
    }
}

TEST_F(ScenRealForceSettersTest, AStaticUnitsSecondNameEndsWithTheSuffixOnce)
{
    EstabForce* staticEstab = NewEstab(kEstabRoleStatic);
    struct Case
    {
        EstabForce* estab;
        const char* given;
        const char* stored;
    };
    // The suffix is matched with its leading space. "Fort 'static'" is left alone, while
    // "Fort'static'" does not match and gets a second one. An empty name still gets the suffix,
    // space included, and a unit without an establishment is not static.
    const Case cases[] = {
        {staticEstab, "Fort", "Fort 'static'"},
        {staticEstab, "Fort 'static'", "Fort 'static'"},
        {staticEstab, "Fort'static'", "Fort'static' 'static'"},
        {staticEstab, "", " 'static'"},
        {world.builder.GetInfantryBattalion(), "Fort", "Fort"},
        {nullptr, "Fort", "Fort"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ScenRealForce* unit = world.AddUnit(c.estab);
        unit->SetSecondName(c.given);
        EXPECT_EQ(unit->GetSecondName(), c.stored);
    }
}

TEST_F(ScenRealForceSettersTest, TheCommandHeadedByTheUnitHearsOfItsNewSecondName)
{
    ScenRealForce* head = Infantry();
    ScenRealForce* member = Infantry();
    auto* command = world.Add<ScenCommand>();
    // The link is made from both sides: both units know the command, but the command names only
    // the head as its force. That is what separates the two renamings below.
    command->SetForce(head);
    head->SetCommand(command);
    member->SetCommand(command);
    RecordingObserver observer;
    command->Attach(&observer);

    member->SetSecondName("B Company");
    EXPECT_TRUE(observer.heard.empty());
    head->SetSecondName("1st Battalion");
    // The whole list is compared, so a second notification for the same renaming would fail as
    // well as a missing one.
    EXPECT_EQ(observer.heard,
              (std::vector<RecordingObserver::Heard>{{ScenRealForce::kCommandForceRenamedCode, command}}));
    // The observer is a local and ends with this test, while the command lives on in the fixture's
    // world, so it must be detached first.
    command->Detach(&observer);
}

TEST_F(ScenRealForceSettersTest, ABridgeCountNeedsBridgingCapacity)
{
    EstabForce* engineers = NewEstab(kEstabRoleLineSupport);
    engineers->SetFullStrength(100);
    engineers->SetEngineerValue(4);
    struct Case
    {
        EstabForce* estab;
        std::int32_t personnel;
        std::int32_t given;
        std::int32_t stored;
    };
    // The capacity opens the gate but does not cap the count: 25 of 100 men give 4 x 0.25 = 1, and
    // all 3 bridges are stored. A negative count becomes 0, and so does any count for a unit
    // without bridging or without an establishment.
    const Case cases[] = {
        {engineers, 100, 3, 3}, {engineers, 100, -2, 0}, {engineers, 20, 3, 0}, // 4 x 0.2 = 0.8: no bridge
        {engineers, 25, 3, 3},  {world.builder.GetInfantryBattalion(), 600, 3, 0}, {nullptr, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.personnel) + " men, " + std::to_string(c.given));
        ScenRealForce* unit = world.AddUnit(c.estab, c.personnel);
        unit->SetBridgeCount(c.given);
        EXPECT_EQ(unit->GetBridgeCount(), c.stored);
    }
}

TEST_F(ScenRealForceSettersTest, ANewCurrentEventRecordsTheTypeOfTheOldOneAndCancelsIt)
{
    ForceTestEventClass();
    ScenRealForce* unit = Infantry();
    ForceTestEvent* first = AddEvent(7);
    ForceTestEvent* second = AddEvent(9);
    // The ID is copied now because the next change of event removes this one from the database,
    // after which its pointer must not be used.
    const std::int32_t firstID = first->GetObjectID();
    unit->SetCurrentEvent(first);
    EXPECT_EQ(unit->GetCurrentEvent(), first);
    // There was no event before the first, so the last type reads 5 and not the 7 of the event
    // just set.
    EXPECT_EQ(unit->GetLastEventType(), 5);

    unit->SetCurrentEvent(second);
    EXPECT_EQ(unit->GetCurrentEvent(), second);
    EXPECT_EQ(unit->GetLastEventType(), 7);
    EXPECT_FALSE(world.scenarioDatabase->Contains(ForceTestEvent::GetStaticClassID(), firstID));

    // The run loop cancels the event it is executing itself.
    second->SetExecuting(1);
    const std::int32_t secondID = second->GetObjectID();
    // Setting null also counts as a change: the old type, 9, is recorded although the event itself
    // stays in the database.
    unit->SetCurrentEvent(nullptr);
    EXPECT_EQ(unit->GetCurrentEvent(), nullptr);
    EXPECT_EQ(unit->GetLastEventType(), 9);
    EXPECT_TRUE(world.scenarioDatabase->Contains(ForceTestEvent::GetStaticClassID(), secondID));
}

TEST_F(ScenRealForceSettersTest, ThreatFlags)
{
    ScenRealForce unit;
    unit.SetThreatFlag2();
    unit.SetThreatFlag3(true);
    EXPECT_TRUE(unit.GetThreatFlag(2));
    EXPECT_TRUE(unit.GetThreatFlag(3));
    unit.ClearThreatFlags();
    EXPECT_FALSE(unit.GetThreatFlag(2));
    EXPECT_TRUE(unit.GetThreatFlag(3)) << "the fourth flag is cleared only by its own setter";
    // Indices start at 0, so 3 is the fourth flag and 4 lies one beyond it; asking for it answers
    // false.
    EXPECT_FALSE(unit.GetThreatFlag(4));
}

TEST_F(ScenRealForceSettersTest, TheFireStateReachesTheUnitsAndItsPicturesAnimation)
{
    ScenRealForce* unit = Infantry();
    auto* picture = world.Add<ScenIntelEnemyForce>();
    unit->SetAnimFireState(GameAnimForce::kFireStateNoShot); // no animation attached: nothing happens
    GameAnimForce unitAnimation;
    GameAnimForce pictureAnimation;
    unit->SetAnimForce(&unitAnimation);
    unit->SetAnimFireState(GameAnimForce::kFireStateNoShot);
    EXPECT_EQ(unitAnimation.GetFireState(), GameAnimForce::kFireStateNoShot);

    // The picture joins only now, after the unit's own animation has been tested alone. From here
    // one call on the unit has to reach both animations.
    unit->SetEnemyPicture(picture);
    picture->SetAnimForce(&pictureAnimation);
    unit->SetAnimFireState(1);
    EXPECT_EQ(unitAnimation.GetFireState(), 1);
    EXPECT_EQ(pictureAnimation.GetFireState(), 1);
}

TEST_F(ScenRealForceSettersTest, RoutStartAndInitialRecords)
{
    ScenRealForce* unit = Infantry();
    unit->SetLocation({700, 800});
    unit->SetMorale(CPodFloat(0.75));
    // Fill gives the unit the element counts added up below. As it runs after the location and
    // morale are set, the later checks compare with the unit's getters and not with the numbers
    // given above.
    ScenForceTestAccess::Fill(*unit, {});
    unit->MarkRoutStart();
    // The start time is not passed in; it is taken from the scenario's clock, which stands at
    // kScenarioMinute.
    EXPECT_EQ(unit->GetRoutStartTime(), FPDateTime(ForceTestWorld::kScenarioMinute));
    EXPECT_EQ(unit->GetRoutStartLocation(), unit->GetLocation());
    unit->ClearRoutStart();
    EXPECT_EQ(unit->GetRoutStartTime(), FPZeroDateTime);
    EXPECT_EQ(unit->GetRoutStartLocation(), FPPoint<std::int32_t>());

    unit->RecordInitialCounts();
    unit->RecordInitialPersonnel();
    unit->RecordInitialMorale();
    // The recorded figure is the sum of four separate counts, 431 together.
    EXPECT_EQ(unit->GetInitialElementCount(), 4 + 11 + 6 + 410);
    EXPECT_EQ(unit->GetInitialPersonnel(), unit->GetPersonnel());
    EXPECT_EQ(unit->GetInitialMorale(), unit->GetMorale());
}

TEST_F(ScenRealForceSettersTest, ANewRouteIsCopiedAndFlaggedForTheAnimation)
{
    ScenRealForce unit;
    FPRouteOutput route;
    route.GetPoints().emplace_back(1, 2);
    route.GetPoints().emplace_back(3, 4);
    unit.SetRoute(route);
    EXPECT_EQ(unit.GetRoute().GetPointCount(), 2);
    EXPECT_TRUE(unit.IsRouteChanged());
    // Clearing leaves a route that reports itself as none, so callers can ask HasRoute and need
    // not compare points.
    unit.ClearRoute();
    EXPECT_FALSE(unit.GetRoute().HasRoute());
}
} // namespace
