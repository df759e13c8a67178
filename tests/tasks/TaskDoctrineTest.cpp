// The doctrine lookup by task type and through the establishment, the base
// answers, and the events the doctrines post for their forces.

#include "events/TaskEventTestWorld.h"
#include "forces/ForceTestWorld.h"

#include "estab/EstabForce.h"
#include "estab/EstabWeapon.h"
#include "events/ScenBombardEvent.h"
#include "events/ScenDefendEvent.h"
#include "events/ScenMoveEvent.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "forces/ScenForceTypes.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDefend.h"
#include "tasks/TaskDenyCrossing.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskHold.h"
#include "tasks/TaskMove.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Point = FPPoint<std::int32_t>;

TEST(TaskDoctrineTest, EveryTypeWithADoctrineHasOneInstanceAndTheOthersNone)
{
    // Takes in gaps within the range of types as well as values outside it, such as -1 and 255:
    // both get a null answer, which callers have to expect.
    for (std::int32_t type : {1, 18, 20, 21, 23, 24, 26, -1, 27, 255})
        EXPECT_EQ(TaskDoctrine::GetDoctrine(type), nullptr) << type;
    for (std::int32_t type = 0; type <= 25; ++type) {
        const bool none = type == 1 || type == 18 || type == 20 || type == 21 || type == 23 || type == 24;
        TaskDoctrine* doctrine = TaskDoctrine::GetDoctrine(type);
        EXPECT_EQ(doctrine == nullptr, none) << type;
        // Asking again gives the same pointer, so all tasks of a type share one doctrine object.
        EXPECT_EQ(TaskDoctrine::GetDoctrine(type), doctrine) << type;
    }
    // A cast of a null pointer is null too, so these checks also fail if the lookup finds no
    // doctrine.
    EXPECT_NE(dynamic_cast<TaskMove*>(TaskDoctrine::GetDoctrine(TaskType::kMove)), nullptr);
    EXPECT_NE(dynamic_cast<TaskDenyCrossing*>(TaskDoctrine::GetDoctrine(TaskType::kDenyCrossing)), nullptr);
    // Fire doctrines do not manoeuvre and never arrive.
    for (std::int32_t type : {TaskType::kBombard, TaskType::kOnCallSupport, TaskType::kFire})
        EXPECT_FALSE(TaskDoctrine::GetDoctrine(type)->IsManoeuvreTask()) << type;
    EXPECT_TRUE(TaskDoctrine::GetDoctrine(TaskType::kMove)->IsManoeuvreTask());
}

TEST(TaskDoctrineTest, TheEstablishmentMayHandATaskTypeAnotherTypesDoctrine)
{
    ForceTestWorld world;
    EstabForce* estab = world.builder.GetInfantryBattalion();
    // The doctrine for carrying out a task and the one for planning it are set apart: Defend is to
    // be carried out as Hold but planned as Defend.
    estab->GetCapability(TaskType::kDefend).SetTaskDoctrineType(TaskType::kHold);
    estab->GetCapability(TaskType::kDefend).SetPlanDoctrineType(TaskType::kDefend);
    EXPECT_NE(dynamic_cast<TaskHold*>(GetTaskDoctrineForEstab(TaskType::kDefend, *estab)), nullptr);
    // A code outside the task types, as a damaged file may hold, has no doctrine.
    estab->GetCapability(TaskType::kMove).SetTaskDoctrineType(99);
    EXPECT_EQ(GetTaskDoctrineForEstab(TaskType::kMove, *estab), nullptr);

    auto* task = world.Add<ScenTask>();
    task->SetType(TaskType::kDefend);
    EXPECT_NE(dynamic_cast<TaskDefend*>(TaskDoctrine::GetDoctrineForTask(*task)), nullptr) << "no force: own type";
    auto* group = world.Add<ScenForceGroup>();
    // The establishment is reached through the root force of the group. From here on the same
    // Defend task gets the Hold doctrine, where without a force it got that of its own type.
    group->SetRootForce(world.AddUnit(estab));
    task->SetForceGroup(group);
    EXPECT_NE(dynamic_cast<TaskHold*>(TaskDoctrine::GetDoctrineForTask(*task)), nullptr);
    EXPECT_EQ(estab->GetCapability(TaskType::kDefend).GetPlanDoctrineType(), TaskType::kDefend);
}

TEST(TaskDoctrineTest, ABatteryUnderABombardTaskShellsItsLocationAStepAtATime)
{
    ForceTestWorld world;
    ScenRealForce* battery = world.AddUnit(world.builder.GetArtilleryBattery(), 80);
    CPodVector<ScenUnitEquipment> guns;
    guns.emplace_back(world.builder.GetHowitzer(), 4);
    battery->SetEquipment(guns);
    // Brings the values derived from the equipment up to date; the same pair of calls is used
    // further down when the guns are taken away.
    battery->RecomputeEquipment();
    battery->SetDeployment(kScenDeploymentDeployed);
    // Rounds for its guns: a battery out of them only stands.
    CPodVector<ScenUnitAmmo> rounds;
    // The rounds have to be of the kind that the howitzer's own bombard table names, so the
    // ammunition is taken from there.
    rounds.emplace_back(world.builder.GetHowitzer()->GetTableAmmo(kEstabTableBombard), 200);
    battery->SetAmmo(rounds);
    // Guns, deployment and rounds are all in place by now. Stopping here tells a faulty set-up
    // from a doctrine that chooses the wrong step.
    ASSERT_TRUE(battery->CanBombard());
    ScenRealForce* ahead = world.AddUnit(world.builder.GetInfantryBattalion());
    battery->SetUnitAhead(ahead);
    auto* task = world.Add<ScenTask>();
    task->SetType(TaskType::kBombard);
    task->SetStatus(1);
    auto* group = world.Add<ScenForceGroup>();
    task->SetForceGroup(group);
    task->SetForce(battery);
    battery->SetTask(task);
    task->AssignWaypoints(CPodVector<Point>{Point(5500, 3300)});

    TaskDoctrine::GetDoctrineForTask(*task)->ScheduleNextEvent(*task);
    auto* step = dynamic_cast<ScenBombardEvent*>(task->GetTaskEvent());
    ASSERT_NE(step, nullptr);
    // A step scheduled by the doctrine carries no planned length, unlike the one posted with 7
    // below.
    EXPECT_EQ(step->GetDuration(), FPDuration(0));
    EXPECT_EQ(step->GetTask(), task);
    EXPECT_EQ(step->GetUnitAhead(), ahead);
    EXPECT_EQ(step->GetTime(), world.scenario->GetCurrentTime() + FPDuration::FromMinutes(1));
    EXPECT_TRUE(world.scenario->GetEvents().Contains(step));

    // A planned length is kept as given; the new step is the task's.
    TaskDoctrine::PostBombardEvent(*task, FPDuration(7));
    auto* planned = dynamic_cast<ScenBombardEvent*>(task->GetTaskEvent());
    ASSERT_NE(planned, nullptr);
    EXPECT_NE(planned, step);
    EXPECT_EQ(planned->GetDuration(), FPDuration(7));
    EXPECT_TRUE(world.scenario->GetEvents().Contains(planned));

    // Without guns it can no longer shell anything: it stands.
    battery->SetEquipment({});
    battery->RecomputeEquipment();
    ASSERT_FALSE(battery->CanBombard());
    TaskDoctrine::GetDoctrineForTask(*task)->ScheduleNextEvent(*task);
    EXPECT_NE(dynamic_cast<ScenDefendEvent*>(task->GetTaskEvent()), nullptr);
}

class TaskDoctrineEventTest : public ::testing::Test
{
protected:
    // The force is placed by the world at (3000, 3000), so that location means a force already
    // there and anything else one still on its way.
    ScenTask* Task(std::int32_t type, const Point& location)
    {
        ScenRealForce* force = world.AddUnit(type);
        ScenTask* task = force->GetTask();
        task->AssignWaypoints(CPodVector<Point>{location});
        return task;
    }

    TaskEventTestWorld world;
};

TEST_F(TaskDoctrineEventTest, TheBaseArrivesOnlyExactlyOnTheLocation)
{
    ScenTask* task = Task(TaskType::kMove, Point(3000, 3000));
    TaskDoctrine* doctrine = TaskDoctrine::GetDoctrine(TaskType::kMove);
    EXPECT_TRUE(doctrine->HasArrived(*task, false));
    // One metre off is already too far, even with the flag set to true, since the base answer
    // allows no tolerance.
    task->AssignWaypoints(CPodVector<Point>{Point(3001, 3000)});
    EXPECT_FALSE(doctrine->HasArrived(*task, true));
    // A task without waypoints has no location to reach, so it does not count as arrived.
    task->AssignWaypoints({});
    EXPECT_FALSE(doctrine->HasArrived(*task, false));
}

TEST_F(TaskDoctrineEventTest, PostedStepsFallDueInAMinuteAndBecomeTheTasksCurrentEvent)
{
    ScenTask* task = Task(TaskType::kMove, Point(3500, 3000));
    ScenRealForce* ahead = world.AddUnit(TaskType::kMove, Point(3100, 3000));
    task->GetForce()->SetUnitAhead(ahead);
    // Sets the step by hand, without a route, because the move event takes its destination from
    // the step: (3100, 3000) and not the task's location at (3500, 3000).
    task->GetRoute().SetStep(Point(3100, 3000), CPodFloat(1), CPodFloat(4));

    TaskDoctrine::PostDefendEvent(*task);
    auto* defend = dynamic_cast<ScenDefendEvent*>(task->GetTaskEvent());
    ASSERT_NE(defend, nullptr);
    EXPECT_EQ(defend->GetTime(), world.Now() + FPDuration::FromMinutes(1));
    EXPECT_EQ(defend->GetUnitAhead(), ahead);
    EXPECT_TRUE(world.fixture.scenario->GetEvents().Contains(defend));

    TaskDoctrine::PostMoveEvent(*task);
    auto* move = dynamic_cast<ScenMoveEvent*>(task->GetTaskEvent());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetTime(), world.Now() + FPDuration::FromMinutes(1));
    EXPECT_EQ(move->GetDestination(), Point(3100, 3000));
    EXPECT_TRUE(world.fixture.scenario->GetEvents().Contains(move));

    TaskDoctrine::PostRoutRecoveryEvent(*task, FPDuration::FromMinutes(45));
    EXPECT_EQ(task->GetTaskEvent(), move) << "recovery is not a step of the task";
    bool found = false;
    // The recovery event is not the task's current event, so it has to be looked for among all the
    // scenario's events. Ids that belong to other kinds of event give null and are passed over.
    for (std::int32_t id : world.fixture.scenario->GetEvents().GetObjectIDs()) {
        auto* recovery = dynamic_cast<ScenRoutRecoveryEvent*>(
            world.fixture.database->GetObject(ScenRoutRecoveryEvent::GetStaticClassID(), id));
        if (recovery == nullptr)
            continue;
        found = true;
        EXPECT_EQ(recovery->GetForce(), task->GetForce());
        EXPECT_EQ(recovery->GetTime(), world.Now() + FPDuration::FromMinutes(45));
    }
    // Without this the test would pass when no recovery had been posted, as the checks in the loop
    // would never run.
    EXPECT_TRUE(found);
}

// Only the halted state is lifted. A force that is falling back or recovering keeps its state, so
// ClearHalt cannot cut a retreat or a recovery short.
TEST_F(TaskDoctrineEventTest, ClearHaltFreesOnlyAHaltedForce)
{
    ScenTask* task = Task(TaskType::kHold, Point(3000, 3000));
    ScenRealForce* force = task->GetForce();
    struct Case
    {
        std::int32_t before;
        std::int32_t after;
    } cases[] = {{kScenRoutHalted, kScenRoutNormal},
                 {kScenRoutNormal, kScenRoutNormal},
                 {kScenRoutRetreating, kScenRoutRetreating},
                 {kScenRoutRoutRecovery, kScenRoutRoutRecovery}};
    for (const Case& c : cases) {
        force->SetRoutStatus(c.before);
        TaskDoctrine::ClearHalt(*task);
        EXPECT_EQ(force->GetRoutStatus(), c.after) << c.before;
    }
}

// Each doctrine's next step for a force away from its location with a route
// to follow, and for a force already there.
TEST_F(TaskDoctrineEventTest, EachDoctrineSchedulesItsStep)
{
    // kNone stands for a task whose current event is neither a move nor a defend step, which
    // includes having no event at all.
    enum Step
    {
        kNone,
        kMoveStep,
        kDefendStep
    };
    struct Case
    {
        std::int32_t type;
        Step away;
        Step there;
    } cases[] = {
        {TaskType::kMove, kMoveStep, kDefendStep},        {TaskType::kAssault, kMoveStep, kDefendStep},
        // A delaying force stands where it is: giving ground is the delay
        // mission's decision.
        {TaskType::kDelay, kDefendStep, kDefendStep},     {TaskType::kWithdraw, kMoveStep, kDefendStep},
        {TaskType::kHold, kMoveStep, kDefendStep},        {TaskType::kDefend, kMoveStep, kDefendStep},
        {TaskType::kRest, kMoveStep, kDefendStep},        {TaskType::kReorg, kMoveStep, kDefendStep},
        {TaskType::kConstructBridge, kMoveStep, kDefendStep},
        {TaskType::kAttack, kMoveStep, kDefendStep},      {TaskType::kProbe, kNone, kNone},
        {TaskType::kSecure, kNone, kNone},                {TaskType::kSecureCrossing, kNone, kNone},
        {TaskType::kDestroy, kNone, kNone},               {TaskType::kCrossRiverAssault, kNone, kNone},
        {TaskType::kExit, kNone, kNone},                  {TaskType::kDenyCrossing, kNone, kNone},
        // These units have no guns, and none calls for support: the fire
        // tasks only stand and defend.
        {TaskType::kBombard, kDefendStep, kDefendStep},   {TaskType::kOnCallSupport, kDefendStep, kDefendStep},
        {TaskType::kFire, kDefendStep, kDefendStep},
    };
    auto stepOf = [](const ScenTask& task) {
        if (dynamic_cast<ScenMoveEvent*>(task.GetTaskEvent()) != nullptr)
            return kMoveStep;
        return dynamic_cast<ScenDefendEvent*>(task.GetTaskEvent()) != nullptr ? kDefendStep : kNone;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // 400 m short of the location, with a route in steps of 100 m, so a doctrine that wants to
        // move has somewhere to go.
        ScenTask* away = Task(c.type, Point(3400, 3000));
        FPRouteOutput route;
        route.GetPoints().assign({Point(3000, 3000), Point(3100, 3000), Point(3200, 3000), Point(3300, 3000),
                                  Point(3400, 3000)});
        away->SetRoute(route);
        TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(*away);
        ASSERT_NE(doctrine, nullptr);
        doctrine->ScheduleNextEvent(*away);
        EXPECT_EQ(stepOf(*away), c.away);

        // Stands on its location and is given no route. The doctrine fetched for the first task
        // serves here as well, since it gets the task as an argument.
        ScenTask* there = Task(c.type, Point(3000, 3000));
        doctrine->ScheduleNextEvent(*there);
        EXPECT_EQ(stepOf(*there), c.there);
    }
}
} // namespace
