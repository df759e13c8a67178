// A unit's staff planner starting a task and running the unit's task cycle:
// the road from an order to the unit's steps along its route.

#include "app/GameOrdersTestWorld.h"
#include "intel/TaskRouteTestSupport.h"

#include "events/ScenDefendEvent.h"
#include "events/ScenEventRunner.h"
#include "events/ScenMoveEvent.h"
#include "forces/ScenForceTypes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenEventList.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Tasks are started through PlanFormation or stepped through ProcessTask, and the tests read the
// event this leaves on the task: a move event for a unit that marches, a defend event for one that
// stands. The step is due one minute on, so the tests that run over time move the clock by this
// minute and let the event runner carry it out, which posts the next. The last tests begin further
// back, with a player's order that is copied, applied to the player's plan and delivered to the
// unit's planner by an orders event.
constexpr FPDuration kPlanSchedulingTestMinute = FPDuration::FromMinutes(1);

// The river fixture: a unit on the map west of the river with a task that is
// not yet its current one, from now to ten hours on.
class ScenPlanSchedulingTest : public ::testing::Test
{
protected:
    // A day is well past the ten hours a task lasts, so the battle's last minute, in which no unit
    // is moved, does not come up unless a test asks for it.
    ScenPlanSchedulingTest() { route.world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(24 * 60)); }

    FPDateTime Now() const { return route.world.scenario->GetCurrentTime(); }

    // The unit starts at location and the last waypoint is where the task takes it; a waypoint
    // equal to location makes a task to stand there. The task is not made the unit's current one:
    // that is left to PlanFormation or to the test.
    ScenTask* AddTask(const RoutePoint& location, std::int32_t type, const std::vector<RoutePoint>& waypoints)
    {
        ScenTask* task = route.AddTask(location, type, waypoints);
        ForceTestWorld::EquipAsEstablished(*task->GetForce());
        task->GetForce()->SetStatus(kScenForceOnMap);
        task->SetStart(Now());
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        // Set along with the start, because a current task whose start-at time is still ahead
        // makes its unit stand and wait.
        task->SetStartAtTime(Now());
        return task;
    }

    // Runs the next minute's events as the run loop does.
    void RunMinute()
    {
        ScenScenario& scenario = *route.world.scenario;
        // The clock moves before the tick. A step posted now is due a minute later, so it would
        // not be due yet if the tick ran first.
        scenario.SetCurrentTime(Now() + kPlanSchedulingTestMinute);
        runner.RunTick(scenario, 1, 1);
    }

    // Null both when the task has no event and when its event is of another kind, so a check
    // against null tests which kind of step was posted.
    template <class Event>
    static Event* StepOf(const ScenTask& task)
    {
        return dynamic_cast<Event*>(task.GetTaskEvent());
    }

    TaskRouteWorld route;
    ScenEventRunner runner;
};

TEST_F(ScenPlanSchedulingTest, StartingATaskMakesItTheUnitsCurrentTaskAndPostsItsFirstStep)
{
    ScenTask* task = AddTask(CellCentre(2, 5), TaskType::kMove, {CellCentre(6, 5)});
    ScenRealForce* unit = task->GetForce();
    ScenRealForce* other = route.world.AddUnit(nullptr);
    // Given a unit to follow so that the start of the task can be seen to clear it.
    unit->SetUnitAhead(other);
    const std::int32_t revision = task->GetRevision();
    ASSERT_EQ(task->GetStatus(), TaskStatus::kFuture);

    // With 0 as the second argument the start is a committed revision: the revision goes up by one
    // and the committed revision is brought level with it. The call with 1 further down raises
    // only the first of the two.
    EXPECT_EQ(unit->GetPlanScheduling().PlanFormation(*task, 0), AbandonReason::kNotAbandoned);
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(unit->GetTask(), task);
    EXPECT_EQ(task->GetTimestamp(), Now());
    EXPECT_EQ(task->GetRevision(), revision + 1);
    EXPECT_EQ(task->GetCommittedRevision(), task->GetRevision());
    EXPECT_EQ(unit->GetUnitAhead(), nullptr) << "a unit acting alone follows no one";
    ASSERT_TRUE(task->HasRoute());
    auto* move = StepOf<ScenMoveEvent>(*task);
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->GetTime(), Now() + kPlanSchedulingTestMinute);
    // The first step goes along the route's first leg, as far as the
    // unit's pace takes it in a minute.
    const RoutePoint from = task->GetRoutePoints()[0];
    const RoutePoint to = task->GetRoutePoints()[1];
    // The first check rules out standing still. In the second, the two distances add up to the
    // length of the leg only when the step ends between its ends: 50 + 350 on a leg of 400, for
    // example, but more than 400 for a point off to the side.
    EXPECT_NE(move->GetDestination(), from);
    EXPECT_EQ(from.DistanceTo(move->GetDestination()) + move->GetDestination().DistanceTo(to), from.DistanceTo(to));
    EXPECT_EQ(unit->GetCurrentEvent(), move);
    EXPECT_TRUE(route.world.scenario->GetEvents().Contains(move));

    // A retimed start is a provisional revision.
    const CPtr<ScenMoveEvent> first(move);
    const std::int32_t committed = task->GetCommittedRevision();
    unit->GetPlanScheduling().PlanFormation(*task, 1);
    EXPECT_EQ(task->GetRevision(), committed + 1);
    EXPECT_EQ(task->GetCommittedRevision(), committed);
    // The task and the unit each refer to the step, and both must have changed over to the new
    // one.
    EXPECT_EQ(StepOf<ScenMoveEvent>(*task), unit->GetCurrentEvent());
    EXPECT_FALSE(route.world.scenario->GetEvents().Contains(move)) << "the new step replaces the old";
}

TEST_F(ScenPlanSchedulingTest, AnAssaultFacesItsTargetAndABombardmentKeepsTheUnitsFacing)
{
    ScenTask* assault = AddTask(CellCentre(2, 5), TaskType::kAssault, {CellCentre(2, 8)});
    assault->SetFacingAuto(true);
    ScenRealForce* unit = assault->GetForce();
    unit->GetPlanScheduling().PlanFormation(*assault, 0);
    // Start and target share column 2 and the row grows from 5 to 8, so the bearing between the
    // centres is the facing to expect.
    const CPodFloat south = CellCentre(2, 5).BearingTo(CellCentre(2, 8));
    EXPECT_EQ(assault->GetFacing(), south);
    // The unit has the new facing as soon as the task starts; no turn has to run first, unlike a
    // change posted with PostFacingChange.
    EXPECT_EQ(unit->GetFacing(), south);

    ScenTask* bombard = AddTask(CellCentre(3, 5), TaskType::kBombard, {CellCentre(9, 5)});
    bombard->SetFacingAuto(true);
    // The target lies in the same row, straight along it, so a facing of 1 would be lost if the
    // planner turned the unit towards what it bombards.
    bombard->GetForce()->SetFacing(CPodFloat(1));
    bombard->GetForce()->GetPlanScheduling().PlanFormation(*bombard, 0);
    EXPECT_EQ(bombard->GetFacing(), CPodFloat(1));
    EXPECT_EQ(bombard->GetForce()->GetFacing(), CPodFloat(1));
}

TEST_F(ScenPlanSchedulingTest, TheUnitStepsAlongItsRouteMinuteByMinuteAndCrossesAtTheBridge)
{
    const RoutePoint destination = CellCentre(14, 2);
    ScenTask* task = AddTask(CellCentre(6, 2), TaskType::kMove, {destination});
    ScenRealForce* unit = task->GetForce();
    unit->GetPlanScheduling().PlanFormation(*task, 0);
    ASSERT_TRUE(task->HasRoute());
    const std::vector<RoutePoint> planned(task->GetRoutePoints().begin(), task->GetRoutePoints().end());
    // At least one point between start and destination, so the walk has to change legs and the
    // check on legs below has something to follow.
    ASSERT_GE(planned.size(), 3U);

    std::vector<RoutePoint> walked{unit->GetLocation()};
    // The limit only stops a unit that never arrives. Eight cells of 100 m are 16 minutes at 50 m
    // a minute in a straight line, which leaves ample time for the way round by the bridge and for
    // harder ground.
    for (int minute = 0; minute < 60 && unit->GetLocation() != destination; ++minute) {
        RunMinute();
        walked.push_back(unit->GetLocation());
        EXPECT_EQ(unit->GetTask(), task) << minute;
    }
    // Each minute at the infantry's pace (3 km/h, 50 m a minute, less on
    // harder ground), always on the planned route and always onward.
    ASSERT_EQ(walked.back(), destination);
    // Goes up and is never set back, so a point that lies only on an earlier leg is not accepted.
    std::size_t leg = 0;
    for (std::size_t i = 1; i < walked.size(); ++i) {
        SCOPED_TRACE(i);
        const std::int32_t step = walked[i - 1].DistanceTo(walked[i]);
        EXPECT_GT(step, 0);
        EXPECT_LE(step, 50);
        // A point is on a leg if going by way of it is no longer than the leg itself, with 2
        // allowed for distances in whole numbers. On a leg of 100, a point 40 along gives 40 + 60
        // = 100 and stays; one that gives 130 moves the search to the next leg. Running out of
        // legs means that the point is off the rest of the route.
        while (leg + 1 < planned.size() &&
               planned[leg].DistanceTo(walked[i]) + walked[i].DistanceTo(planned[leg + 1]) >
                   planned[leg].DistanceTo(planned[leg + 1]) + 2)
            ++leg;
        EXPECT_LT(leg + 1, planned.size()) << "on a leg of the route, never back";
    }
    for (const RoutePoint& point : walked) {
        // Whole-number division by the cell size of 100 gives the cell: an x of 1249 is in column
        // 12. With steps of at most 50 a unit cannot cross a column without ending a minute in it,
        // so looking at these points alone is enough.
        if (point.x / 100 == RiverFixture::kRiverColumn) {
            EXPECT_EQ(point.y / 100, RiverFixture::kBridgeRow) << "on the river only on the bridge";
        }
    }

    // Arrived: the move is done and the unit stands, digging in.
    RunMinute();
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    EXPECT_NE(StepOf<ScenDefendEvent>(*task), nullptr);
    EXPECT_EQ(unit->GetLocation(), destination);
    EXPECT_EQ(unit->GetDeployment(), kScenDeploymentTakingCover);
    // A completed task still keeps its unit standing: one minute later there is a defend step
    // again and the unit has not moved.
    RunMinute();
    EXPECT_EQ(unit->GetLocation(), destination);
    EXPECT_NE(StepOf<ScenDefendEvent>(*task), nullptr);
}

TEST_F(ScenPlanSchedulingTest, AUnitOrderedToDefendWhereItStandsDigsIn)
{
    ScenTask* task = AddTask(CellCentre(4, 8), TaskType::kDefend, {CellCentre(4, 8)});
    ScenRealForce* unit = task->GetForce();
    // Starts undeployed, so that the rise to deployed must come from the two hours of standing.
    unit->SetDeployment(kScenDeploymentUndeployed);
    unit->GetPlanScheduling().PlanFormation(*task, 0);
    ASSERT_NE(StepOf<ScenDefendEvent>(*task), nullptr);
    std::int32_t deployment = unit->GetDeployment();
    for (int minute = 0; minute < 120; ++minute) {
        RunMinute();
        ASSERT_NE(StepOf<ScenDefendEvent>(*task), nullptr) << minute;
        // The state may stay the same from one minute to the next but must not fall back.
        EXPECT_GE(unit->GetDeployment(), deployment) << minute;
        deployment = unit->GetDeployment();
    }
    // Being at its location completes a Move but not a Defend, which goes on while its ten hours
    // last.
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(unit->GetLocation(), CellCentre(4, 8));
    EXPECT_GE(deployment, kScenDeploymentDeployed);
}

TEST_F(ScenPlanSchedulingTest, AUnitEatsItsRationsOnceAMinuteAndNeverBelowNothing)
{
    ScenTask* task = AddTask(CellCentre(4, 8), TaskType::kDefend, {CellCentre(4, 8)});
    ScenRealForce* unit = task->GetForce();
    unit->GetPlanScheduling().PlanFormation(*task, 0);
    // The use at the stock it eats from.
    unit->SetBasicsQuantity(CPodFloat(100));
    const CPodFloat use = unit->GetBasicsUsePerMinute();
    ASSERT_GT(use, CPodFloat());
    // UpdateUnitMinute does its work once for each minute and goes by the update time. Starting
    // the task may already have used up this minute, so the time is set back.
    unit->SetUpdateTime(Now() - kPlanSchedulingTestMinute);
    unit->GetPlanScheduling().UpdateUnitMinute(*task);
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(100) - use);
    // The same minute again eats nothing more.
    unit->GetPlanScheduling().UpdateUnitMinute(*task);
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(100) - use);

    // Half of what a minute takes: at the same rate a plain subtraction would leave minus half of
    // it, so the stock must stop at zero.
    unit->SetBasicsQuantity(use / 2);
    unit->SetUpdateTime(Now() - kPlanSchedulingTestMinute);
    unit->GetPlanScheduling().UpdateUnitMinute(*task);
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat());
}

// What the task cycle schedules for a unit whose Move is under way, by the
// unit's and the task's state.
TEST_F(ScenPlanSchedulingTest, TheTaskCycleMovesTheUnitOnlyWhenItCanAct)
{
    struct Case
    {
        const char* name;
        std::function<void(ScenTask&, ScenScenario&)> setUp;
        // Also settles the kind of step: a move event if true, a defend event if false, even where
        // the task is completed.
        bool moves;
        std::int32_t status;
    };
    const std::vector<Case> cases = {
        {"under way", [](ScenTask&, ScenScenario&) {}, true, TaskStatus::kCurrent},
        {"last minute of the battle", [](ScenTask&, ScenScenario& s) { s.SetEndTime(s.GetCurrentTime()); }, false,
         TaskStatus::kCurrent},
        {"time up", [](ScenTask& t, ScenScenario& s) { t.SetEnd(s.GetCurrentTime()); }, false,
         TaskStatus::kCompleted},
        {"before its start-at time",
         [](ScenTask& t, ScenScenario& s) { t.SetStartAtTime(s.GetCurrentTime() + FPDuration::FromMinutes(5)); },
         false, TaskStatus::kCurrent},
        {"halted this minute",
         [](ScenTask& t, ScenScenario& s) {
             t.GetForce()->SetRoutStatus(kScenRoutHalted);
             // Halted for no time at all, below the shortest halt of 5 minutes, so the unit stands
             // whatever its aggression and the draw.
             t.GetForce()->SetHaltedSince(s.GetCurrentTime());
         },
         false, TaskStatus::kCurrent},
        // Longer ago than the longest halt lasts: the unit goes on.
        {"halted a quarter of an hour ago",
         [](ScenTask& t, ScenScenario& s) {
             t.GetForce()->SetRoutStatus(kScenRoutHalted);
             t.GetForce()->SetHaltedSince(s.GetCurrentTime() - FPDuration::FromMinutes(15));
         },
         true, TaskStatus::kCurrent},
        {"recovering from a rout",
         [](ScenTask& t, ScenScenario&) { t.GetForce()->SetRoutStatus(kScenRoutRoutRecovery); }, false,
         TaskStatus::kCurrent},
        {"already there",
         [](ScenTask& t, ScenScenario&) { t.GetForce()->SetLocation(t.GetLocation()); }, false,
         TaskStatus::kCompleted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put back for each row because the row for the last minute sets the end of the battle to
        // now.
        route.world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(24 * 60));
        ScenTask* task = AddTask(CellCentre(2, 3), TaskType::kMove, {CellCentre(7, 3)});
        // The task is made current by hand, so the cycle is tested without PlanFormation, which
        // would already have posted a first step.
        task->GetForce()->SetTask(task);
        task->SetStatus(TaskStatus::kCurrent);
        // Comes last so that a row can override what AddTask has set, such as the end and the
        // start-at time.
        c.setUp(*task, *route.world.scenario);
        EXPECT_EQ(task->GetForce()->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_EQ(StepOf<ScenMoveEvent>(*task) != nullptr, c.moves);
        EXPECT_EQ(StepOf<ScenDefendEvent>(*task) != nullptr, !c.moves) << "a unit that does not move stands";
        EXPECT_EQ(task->GetStatus(), c.status);
    }
}

TEST_F(ScenPlanSchedulingTest, AUnitHaltedToRestStandsUntilItsRestTaskEndsThenMarchesOn)
{
    ScenTask* task = AddTask(CellCentre(2, 3), TaskType::kMove, {CellCentre(7, 3)});
    ScenRealForce* unit = task->GetForce();
    unit->SetTask(task);
    task->SetStatus(TaskStatus::kCurrent);
    auto* plan = route.world.Add<ScenMissionPlan>();
    // The planner finds the rest through the mission plan of the task being carried out, so the
    // Move and the Rest must belong to the same plan.
    task->SetMissionPlan(plan);
    auto* rest = route.world.Add<ScenTask>();
    rest->SetType(TaskType::kRest);
    // The same force group as the Move, which makes it this unit's rest; a Rest task of another
    // unit in the plan does not count.
    rest->SetForceGroup(task->GetForceGroup());
    rest->SetStart(Now());
    rest->SetEnd(Now() + FPDuration::FromMinutes(30));
    plan->AddPlanTask(rest);
    unit->SetReactionStatus(kScenReactionResting);

    EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
    EXPECT_NE(StepOf<ScenDefendEvent>(*task), nullptr) << "resting, it stands";
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);

    // Exactly at the end time the rest counts as over. The same Move is then processed again: the
    // unit gets a move step, its resting status is cleared and the Rest task is completed.
    route.world.scenario->SetCurrentTime(rest->GetEndTime());
    EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
    EXPECT_NE(StepOf<ScenMoveEvent>(*task), nullptr) << "rested, it marches on";
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);
    EXPECT_EQ(rest->GetStatus(), TaskStatus::kCompleted);
}

TEST_F(ScenPlanSchedulingTest, ARestWithoutARestTaskOfItsOwnIsLeftAsItIs)
{
    // A Rest task of another unit, and one of this unit already done.
    ScenTask* task = AddTask(CellCentre(2, 3), TaskType::kMove, {CellCentre(7, 3)});
    ScenTask* other = AddTask(CellCentre(2, 5), TaskType::kRest, {CellCentre(2, 5)});
    ScenRealForce* unit = task->GetForce();
    unit->SetTask(task);
    task->SetStatus(TaskStatus::kCurrent);
    auto* plan = route.world.Add<ScenMissionPlan>();
    task->SetMissionPlan(plan);
    plan->AddPlanTask(other);
    auto* done = route.world.Add<ScenTask>();
    done->SetType(TaskType::kRest);
    done->SetForceGroup(task->GetForceGroup());
    done->SetEnd(Now() + FPDuration::FromMinutes(30));
    // Its end is still half an hour away, so only the completed status keeps it from holding the
    // unit.
    done->SetStatus(TaskStatus::kCompleted);
    plan->AddPlanTask(done);
    unit->SetReactionStatus(kScenReactionResting);

    EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
    // The resting status alone does not stop a march; it takes a live Rest task of the unit. Nor
    // is the status cleared here, since no rest has ended.
    EXPECT_NE(StepOf<ScenMoveEvent>(*task), nullptr);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);
}

TEST_F(ScenPlanSchedulingTest, AUnitOffTheMapOrWithoutATaskGetsNoStep)
{
    ScenTask* task = AddTask(CellCentre(2, 3), TaskType::kMove, {CellCentre(7, 3)});
    ScenRealForce* unit = task->GetForce();
    // Having no task is no reason to abandon anything: the call returns normally and leaves the
    // unit without an event. A destroyed unit, below, does give a reason.
    EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(nullptr, true), AbandonReason::kNotAbandoned);
    EXPECT_EQ(unit->GetCurrentEvent(), nullptr);

    unit->SetStatus(kScenForceDestroyed);
    EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kUnitDestroyed);
}

// A player's orders reaching a unit: the orders event runs the unit's
// planner, which starts the order the unit is to carry out now.
class ScenPlanSchedulingOrdersTest : public ::testing::Test
{
protected:
    FPDateTime Now() const { return world.fixture.scenario->GetCurrentTime(); }

    // The number of a new Move order for the unit.
    std::int32_t Order(ScenRealForce* unit, FPDuration startIn)
    {
        GameTask& order = world.Order(unit, GameTask::kTypeMove, {5000, 5000});
        order.SetStartTime(Now() + startIn, true);
        order.SetStartAtTime(Now() + startIn, true);
        // The number ties the order in the document to the task made from it in the player's plan,
        // which TaskOf looks up after sending.
        return order.GetNumber();
    }

    // Sends the document plan as the network would and runs the orders
    // events now due.
    void SendAndDeliver()
    {
        // The order of steps counts: the orders are copied, the copy is applied so that the tasks
        // exist in the player's plan, and only then are the orders events issued, from the same
        // copy.
        GamePlan sent;
        world.plan.CopyForSending(sent);
        world.plan.ClearChangeMarks();
        world.PlayerPlan().ApplyGamePlan(sent);
        world.PlayerPlan().IssueDirectOrders(&sent);
        // Gathered first and run afterwards, because running an event can add or remove objects in
        // the database the iterator is walking. Events no longer in the scenario's list, or due
        // later than now, are passed over.
        std::vector<ScenReceiveOrdersEvent*> due;
        for (CPodObjectIterator<ScenReceiveOrdersEvent> it(world.fixture.database.get()); !it.AtEnd(); it.Next())
            if (ScenReceiveOrdersEvent* event = it.Current();
                event != nullptr && world.fixture.scenario->GetEvents().Contains(event) && event->GetTime() <= Now())
                due.push_back(event);
        for (ScenReceiveOrdersEvent* event : due) {
            event->Execute();
            // Run by hand and not by the event runner, so the event has to be taken off here or
            // the next delivery would find it due again.
            event->Cancel();
        }
    }

    ScenTask* TaskOf(std::int32_t number) { return world.PlayerPlan().FindTaskByNumber(number); }

    GameOrdersTestWorld world;
};

// The mission the unit's staff made of the order, or null.
const ScenMissionPlan* MissionOfOrder(const ScenRealForce& unit, const ScenTask* order)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    // Without the check for a null order, a mission plan with no boss task or mission task would
    // match it.
    if (opPlan == nullptr || order == nullptr)
        return nullptr;
    // An order can be tied to a mission as its boss task or as its mission task, so either counts.
    // The first match is returned, and null if there is none.
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (const ScenMissionPlan* plan = entry.Get();
            plan != nullptr && (plan->GetBossTask() == order || plan->GetMissionTask() == order))
            return plan;
    return nullptr;
}

TEST_F(ScenPlanSchedulingOrdersTest, AnOrderDueNowBecomesTheUnitsCurrentMission)
{
    const std::int32_t order = Order(world.b1, FPDuration());
    SendAndDeliver();
    ScenTask* task = TaskOf(order);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    // The unit's own staff takes the order up as a mission at once (this
    // world has no ground to plan it over, so the staff then gives it up).
    const ScenMissionPlan* mission = MissionOfOrder(*world.b1, task);
    ASSERT_NE(mission, nullptr);
    // Only Future is excluded, because the mission may already have been given up by the time it
    // is looked at; either way it was started.
    EXPECT_NE(mission->GetStatus(), ScenMissionPlan::kStatusFuture);
    EXPECT_EQ(MissionOfOrder(*world.b, task), nullptr) << "only the ordered unit";
}

TEST_F(ScenPlanSchedulingOrdersTest, AnOrderThatStartsLaterWaitsAndSoDoRetimedOrders)
{
    const std::int32_t later = Order(world.b1, FPDuration::FromMinutes(30));
    SendAndDeliver();
    ASSERT_NE(TaskOf(later), nullptr);
    const ScenMissionPlan* waiting = MissionOfOrder(*world.b1, TaskOf(later));
    ASSERT_NE(waiting, nullptr);
    // The mission is made as soon as the order arrives, half an hour early, but neither it nor its
    // task is started.
    EXPECT_EQ(waiting->GetStatus(), ScenMissionPlan::kStatusFuture) << "not yet";
    EXPECT_EQ(TaskOf(later)->GetStatus(), TaskStatus::kFuture);

    // Orders that only move times leave the unit as it is.
    ScenPlanScheduling& planner = world.a2->GetPlanScheduling();
    const std::int32_t retimed = Order(world.a2, FPDuration());
    // The order is applied but no orders event is issued, so nothing reaches the unit until the
    // test calls its planner directly.
    GamePlan sent;
    world.plan.CopyForSending(sent);
    world.PlayerPlan().ApplyGamePlan(sent);
    // The 1 after the two null arguments marks orders that only move times. The order itself is
    // due now, so this mark is what keeps the planner from taking it up.
    planner.PlanForNewOrders(ScenReceiveOrdersEvent::kSourcePlayerPlan, nullptr, nullptr, 1, 1, world.player);
    EXPECT_EQ(MissionOfOrder(*world.a2, TaskOf(retimed)), nullptr);
    // Orders from the side or a superior do not carry the player's.
    planner.PlanForNewOrders(ScenReceiveOrdersEvent::kSourceSideTasks, nullptr, nullptr, 0, 1, world.player);
    EXPECT_EQ(MissionOfOrder(*world.a2, TaskOf(retimed)), nullptr);
    // The same order, the player's plan as source and no mark for moved times: now a mission is
    // made. This shows that the order was ready all along and that the two calls before were
    // turned away by their arguments.
    planner.PlanForNewOrders(ScenReceiveOrdersEvent::kSourcePlayerPlan, nullptr, nullptr, 0, 1, world.player);
    EXPECT_NE(MissionOfOrder(*world.a2, TaskOf(retimed)), nullptr);
}
} // namespace
