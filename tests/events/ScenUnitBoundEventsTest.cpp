/*
 * Tests events bound to a single unit: turning to a new facing, changing formation and recovering
 * from a rout. Setting the event's force enters it in that unit's queue, and moving it to another
 * unit or cancelling it takes it out again. Executing it changes the unit, and a rout recovery may
 * also reset the task's route and waypoints and bring a queued reassessment forward. The helpers
 * build the events, one of them by loading a patched record, and queue that reassessment later
 * than now so that a change of its time shows.
 */
#include "events/TaskEventTestWorld.h"

#include "events/ScenChangeFacingEvent.h"
#include "events/ScenChangeFormationEvent.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "intel/ScenRoute.h"
#include "map/MapTestSupport.h"
#include "pod/CPtr.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
template <class Event>
Event* MakeUnitEvent(TaskEventTestWorld& world, ScenRealForce* unit)
{
    // Created by class ID through the registry, then added to the database, and bound to the unit
    // last, since binding also puts the event in the unit's queue.
    auto* event = dynamic_cast<Event*>(CPodClassRegistry::Get()->Create(Event::GetStaticClassID()));
    EXPECT_NE(event, nullptr);
    world.fixture.database->AddObject(event);
    event->SetForce(unit);
    return event;
}

// A formation event as a stored one loads: the formation byte is patched
// into a stored record.
ScenChangeFormationEvent* LoadFormationEvent(TaskEventTestWorld& world, ScenRealForce* unit, std::uint8_t formation,
                                             bool* failed = nullptr)
{
    // This blank event is written only to get a record of the right layout; the patch below relies
    // on the formation being the last byte. The record holds no unit, so the loaded event is bound
    // to one afterwards.
    ScenChangeFormationEvent source;
    MapTestArchive out(ScenVersions::kScenVersionCurrent);
    source.Serialize(out);
    std::vector<std::uint8_t> bytes = out.Bytes();
    EXPECT_FALSE(bytes.empty());
    if (!bytes.empty())
        bytes.back() = formation;
    MapTestArchive in(ScenVersions::kScenVersionCurrent, bytes);
    auto* event = new ScenChangeFormationEvent();
    event->Serialize(in);
    if (failed != nullptr)
        *failed = in.HasFailed();
    world.fixture.database->AddObject(event);
    event->SetForce(unit);
    return event;
}

// A queued reassessment of the unit, due later.
TestTimedEvent* QueueReassessment(TaskEventTestWorld& world, ScenRealForce& unit, int minutesFromNow)
{
    TestTimedEvent* reassess = world.fixture.AddEvent(0);
    reassess->eventType = 26;
    // The time is set before posting, so that the queue can place the event by it; the event then
    // goes into both the scenario's queue and the unit's own.
    reassess->SetTime(world.Now() + FPDuration(minutesFromNow));
    world.fixture.scenario->PostEvent(reassess);
    unit.AddEvent(reassess);
    return reassess;
}

void GiveRoute(ScenTask& task, FPPoint<std::int32_t> from, FPPoint<std::int32_t> to)
{
    task.GetRoute().GetRoute().GetPoints() = CPodVector<FPPoint<std::int32_t>>{from, to};
}
} // namespace

TEST(ScenUnitBoundEventsTest, AnEventJoinsItsUnitsQueueAndLeavesItWhenMovedOrCancelled)
{
    TaskEventTestWorld world;
    ScenRealForce* first = world.AddUnit(TaskType::kHold);
    ScenRealForce* second = world.AddUnit(TaskType::kHold);
    // The CPtr keeps the event usable after Cancel has taken it out of both queues and the
    // database.
    const CPtr<ScenChangeFacingEvent> event(MakeUnitEvent<ScenChangeFacingEvent>(world, first));
    EXPECT_TRUE(first->HasQueuedEvent(event.Get()));
    event->SetForce(second);
    EXPECT_FALSE(first->HasQueuedEvent(event.Get()));
    EXPECT_TRUE(second->HasQueuedEvent(event.Get()));
    event->SetTime(world.Now() + FPDuration(3));
    world.fixture.scenario->PostEvent(event.Get());
    event->Cancel();
    EXPECT_FALSE(second->HasQueuedEvent(event.Get()));
    EXPECT_FALSE(world.fixture.scenario->GetEvents().Contains(event.Get()));
    EXPECT_EQ(event->GetDatabase(), nullptr);
}

TEST(ScenUnitBoundEventsTest, ATurnCostsADeployedUnitATenthOfItsCohesion)
{
    struct Case
    {
        const char* name;
        std::int32_t deployment;
        double cohesion;
        std::int32_t raw;
    };
    // The cost is a share of the cohesion left, not a fixed amount: 4096 raw is 1.0, of which nine
    // tenths is 3686.4, kept as 3686, and half cohesion goes from 2048 to 1843. A broken unit
    // stays at 0, and one only taking cover pays nothing.
    const Case cases[] = {
        {"taking cover", kScenDeploymentTakingCover, 1.0, 4096},
        {"deployed", kScenDeploymentDeployed, 1.0, 3686},
        {"dug in, broken", kScenDeploymentDugIn, 0.0, 0},
        {"entrenched, half", kScenDeploymentEntrenched, 0.5, 1843},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        ScenRealForce* unit = world.AddUnit(TaskType::kDefend);
        unit->SetDeployment(c.deployment);
        unit->SetCohesion(CPodFloat(c.cohesion));
        auto* event = MakeUnitEvent<ScenChangeFacingEvent>(world, unit);
        event->SetFacing(CPodFloat(1.5));
        event->Execute();
        EXPECT_EQ(unit->GetFacing(), CPodFloat(1.5));
        EXPECT_EQ(unit->GetCohesion().GetRaw(), c.raw);
    }
}

TEST(ScenUnitBoundEventsTest, AFormationChangeCostsCohesionUnlessReorganising)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType; // -1: no task
        std::int32_t raw;
    };
    // The change costs the same tenth as a turn, 4096 to 3686. Of the three cases only the
    // reorganising task is spared; having no task is no exemption.
    const Case cases[] = {
        {"reorg", TaskType::kReorg, 4096},
        {"move", TaskType::kMove, 3686},
        {"no task", -1, 3686},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        ScenRealForce* unit = world.AddUnit(c.taskType < 0 ? TaskType::kHold : c.taskType);
        if (c.taskType < 0)
            unit->SetTask(nullptr);
        ScenChangeFormationEvent* event = LoadFormationEvent(world, unit, kScenFormationLine);
        EXPECT_EQ(event->GetFormation(), kScenFormationLine);
        event->Execute();
        EXPECT_EQ(unit->GetFormation(), kScenFormationLine);
        EXPECT_EQ(unit->GetCohesion().GetRaw(), c.raw);
    }
}

TEST(ScenUnitBoundEventsTest, AStoredFormationThatIsNoFormationFailsTheLoad)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kMove);
    bool failed = false;
    ScenChangeFormationEvent* event = LoadFormationEvent(world, unit, 200, &failed);
    EXPECT_TRUE(failed);
    EXPECT_EQ(event->GetFormation(), kScenFormationNone);
    // None itself is a valid stored value, so a formation of None after loading does not by itself
    // mean that the load failed.
    LoadFormationEvent(world, unit, kScenFormationNone, &failed);
    EXPECT_FALSE(failed);
}

TEST(ScenUnitBoundEventsTest, FacingAndFormationEventsKeepTheirMembersInAFile)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kMove);
    auto* facing = MakeUnitEvent<ScenChangeFacingEvent>(world, unit);
    // About -3.14 in 4096ths, given as a raw value so that the comparison after loading is exact
    // and covers the sign.
    facing->SetFacing(CPodFloat::FromRaw(-12868));
    ScenChangeFormationEvent* formation = LoadFormationEvent(world, unit, kScenFormationArrowhead);
    const std::int32_t unitID = unit->GetObjectID();
    const std::int32_t facingID = facing->GetObjectID();
    const std::int32_t formationID = formation->GetObjectID();
    world.fixture.scenario->SetMap(nullptr);
    ScenTestFile file;
    ASSERT_TRUE(world.fixture.WriteAndReopen(file.GetPath()));
    // Taken after the reopening, so that the lookups below go to the reopened objects, not the
    // ones made above.
    CPodDatabase& database = *world.fixture.database;
    auto* loadedFacing =
        dynamic_cast<ScenChangeFacingEvent*>(database.GetObject(ScenChangeFacingEvent::GetStaticClassID(), facingID));
    auto* loadedFormation = dynamic_cast<ScenChangeFormationEvent*>(
        database.GetObject(ScenChangeFormationEvent::GetStaticClassID(), formationID));
    ASSERT_NE(loadedFacing, nullptr);
    ASSERT_NE(loadedFormation, nullptr);
    EXPECT_EQ(loadedFacing->GetFacing().GetRaw(), -12868);
    EXPECT_EQ(loadedFormation->GetFormation(), kScenFormationArrowhead);
    ASSERT_NE(loadedFacing->GetForce(), nullptr);
    EXPECT_EQ(loadedFacing->GetForce()->GetObjectID(), unitID);
    EXPECT_EQ(loadedFormation->GetForce(), loadedFacing->GetForce());
}

TEST(ScenUnitBoundEventsTest, ARoutRecoveryLeavesNormalAndHaltedUnitsAlone)
{
    // Neither status counts as a rout to recover from, so the event has to leave the status, the
    // waypoint and the reassessment 30 minutes off as they were.
    for (const std::int32_t status : {kScenRoutNormal, kScenRoutHalted}) {
        TaskEventTestWorld world;
        ScenRealForce* unit = world.AddUnit(TaskType::kHold, {3000, 3000});
        unit->SetRoutStatus(status);
        unit->GetTask()->SetWaypoints({{5000, 5000}});
        TestTimedEvent* reassess = QueueReassessment(world, *unit, 30);
        MakeUnitEvent<ScenRoutRecoveryEvent>(world, unit)->Execute();
        EXPECT_EQ(unit->GetRoutStatus(), status);
        EXPECT_EQ(unit->GetTask()->GetWaypoints().back(), (FPPoint<std::int32_t>{5000, 5000}));
        EXPECT_EQ(reassess->GetTime(), world.Now() + FPDuration(30));
    }
}

TEST(ScenUnitBoundEventsTest, AHoldingUnitRalliesWhereItStandsAndIsReassessedAtOnce)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kHold, {3000, 3000});
    unit->SetRoutStatus(kScenRoutRouting);
    unit->SetHaltedSince(world.Now() - FPDuration(20));
    ScenTask* task = unit->GetTask();
    // The waypoint lies away from the unit, so a rally on the spot shows in the task: its one
    // waypoint becomes the unit's location and the old route is dropped.
    task->SetWaypoints({{5000, 5000}});
    GiveRoute(*task, {3000, 3000}, {5000, 5000});
    TestTimedEvent* reassess = QueueReassessment(world, *unit, 30);
    MakeUnitEvent<ScenRoutRecoveryEvent>(world, unit)->Execute();
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
    EXPECT_EQ(unit->GetHaltedSince(), FPZeroDateTime);
    ASSERT_EQ(task->GetWaypoints().size(), 1u);
    EXPECT_EQ(task->GetWaypoints().back(), unit->GetLocation());
    EXPECT_FALSE(task->GetRoute().HasRoute());
    EXPECT_EQ(reassess->GetTime(), world.Now());
    // Bringing the time forward must leave the event in the scenario's queue, where it is now the
    // next to run.
    EXPECT_EQ(world.fixture.scenario->GetEvents().GetFront(), reassess);
}

TEST(ScenUnitBoundEventsTest, AStaticUnitEndsItsRoutButKeepsItsRouteAndReassessment)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend, {3000, 3000});
    // The establishment's role is what makes the unit static here; the ASSERT stops the test if
    // that no longer holds, since the recovery could then take the path of an ordinary defender.
    unit->SetEstab(world.AddEstab(kEstabRoleStatic));
    ASSERT_TRUE(unit->IsStatic());
    unit->SetRoutStatus(kScenRoutRetreatRecovery);
    GiveRoute(*unit->GetTask(), {3000, 3000}, {5000, 5000});
    TestTimedEvent* reassess = QueueReassessment(world, *unit, 30);
    MakeUnitEvent<ScenRoutRecoveryEvent>(world, unit)->Execute();
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
    EXPECT_TRUE(unit->GetTask()->GetRoute().HasRoute());
    EXPECT_EQ(reassess->GetTime(), world.Now() + FPDuration(30));
}

TEST(ScenUnitBoundEventsTest, ARoutEndingWithItsTaskOnlyResetsTheRoute)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend, {3000, 3000});
    unit->SetRoutStatus(kScenRoutRetreating);
    ScenTask* task = unit->GetTask();
    task->SetWaypoints({{5000, 5000}});
    // The task ends at this very minute, and that boundary already counts as ended: the route
    // goes, but the waypoint stays and the reassessment is not brought forward.
    task->SetEnd(world.Now());
    GiveRoute(*task, {3000, 3000}, {5000, 5000});
    TestTimedEvent* reassess = QueueReassessment(world, *unit, 30);
    MakeUnitEvent<ScenRoutRecoveryEvent>(world, unit)->Execute();
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
    EXPECT_FALSE(task->GetRoute().HasRoute());
    EXPECT_EQ(task->GetWaypoints().back(), (FPPoint<std::int32_t>{5000, 5000}));
    EXPECT_EQ(reassess->GetTime(), world.Now() + FPDuration(30));
}

TEST(ScenUnitBoundEventsTest, ADefenderAwayFromItsPositionIsReassessedAtOnce)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend, {3000, 3000});
    unit->SetRoutStatus(kScenRoutRouting);
    ScenTask* task = unit->GetTask();
    task->SetWaypoints({{5000, 5000}});
    // With 600 minutes left the task still counts, and the unit stands at 3000, 3000 while its
    // position is 5000, 5000, so the reassessment comes forward from 30 minutes off to now. A
    // holding unit differs in that its waypoint moves to where it stands.
    task->SetEnd(world.Now() + FPDuration(600));
    TestTimedEvent* reassess = QueueReassessment(world, *unit, 30);
    MakeUnitEvent<ScenRoutRecoveryEvent>(world, unit)->Execute();
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
    // The position it has to go back to stays the task's location.
    EXPECT_EQ(task->GetWaypoints().back(), (FPPoint<std::int32_t>{5000, 5000}));
    EXPECT_EQ(reassess->GetTime(), world.Now());
}

TEST(ScenUnitBoundEventsTest, ARoutedUnitWithoutATaskOnlyEndsItsRout)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kDefend, {3000, 3000});
    unit->SetTask(nullptr);
    unit->SetRoutStatus(kScenRoutRoutRecovery);
    // Queued although the unit has no task, to show that its time stays put while the rout status
    // still returns to normal.
    TestTimedEvent* reassess = QueueReassessment(world, *unit, 30);
    MakeUnitEvent<ScenRoutRecoveryEvent>(world, unit)->Execute();
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
    EXPECT_EQ(reassess->GetTime(), world.Now() + FPDuration(30));
}
