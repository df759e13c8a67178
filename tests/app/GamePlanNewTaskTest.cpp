// The player's new orders: which units take them, how an order already there
// is replaced or continued, and the times a new order is given.

#include "GameOrdersTestWorld.h"

#include "foundation/Random.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Each test gets a fresh world, in which side 0's units have no orders yet. Times are given as
// minutes from the scenario's current time, which these tests leave where it is.
class GamePlanNewTaskTest : public ::testing::Test
{
protected:
    FPDateTime Now() const { return world.fixture.scenario->GetCurrentTime(); }
    FPDateTime At(std::int32_t minutes) const { return Now() + FPDuration(minutes); }

    // Goes through NewTask, the full path that picks the lead, replaces or continues an order and
    // sets its times. Tests that call CreateTask instead see a task before forces and final times
    // are given to it.
    GameTask* New(std::int32_t type, Point point, const std::vector<ScenRealForce*>& forces,
                  const std::vector<GamePlan::SelectedWaypoint>& waypoints = {})
    {
        return world.plan.NewTask(type, point, forces, waypoints, true);
    }

    GameOrdersTestWorld world;
};

TEST_F(GamePlanNewTaskTest, UnitsOutsideThePlayersTaskedForcesGiveNoOrder)
{
    EXPECT_EQ(New(TaskType::kMove, {5000, 5000}, {world.enemy, world.enemy1}), nullptr);
    // A null entry in the selection is skipped like an enemy unit, and what remains is the same as
    // an empty selection.
    EXPECT_EQ(New(TaskType::kMove, {5000, 5000}, {nullptr}), nullptr);
    EXPECT_EQ(New(TaskType::kMove, {5000, 5000}, {}), nullptr);
    // A type the game does not know gives none either.
    EXPECT_EQ(New(99, {5000, 5000}, {world.a}), nullptr);
    // A refused order must leave nothing behind, not even a task without forces.
    EXPECT_TRUE(world.plan.GetTasks().empty());
}

TEST_F(GamePlanNewTaskTest, TheHeadquartersAmongTheSelectedLeadsWhereverItStands)
{
    // The headquarters comes last in the list and a subordinate first, so a lead taken simply from
    // the front of the selection would be wrong here.
    GameTask* task = New(TaskType::kDefend, {4000, 4000}, {world.a1, world.b, world.hq});
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetForce(), world.hq);
    ASSERT_EQ(world.plan.GetTasks().size(), 1U);
    // The enemy picked with them is left out.
    GameTask* mixed = New(TaskType::kMove, {4000, 4000}, {world.enemy, world.b});
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->GetForce(), world.b);
}

TEST_F(GamePlanNewTaskTest, ASecondFireOrderReplacesTheTaskAndAProbeAtAWaypointContinuesIt)
{
    GameTask* first = New(TaskType::kFire, {2500, 1500}, {world.a});
    ASSERT_NE(first, nullptr);
    // Copied now, because the next order replaces this task and the pointer must not be used after
    // that.
    const std::int32_t firstNumber = first->GetNumber();
    // A selected waypoint does not keep a fire order: it starts again.
    GameTask* second = New(TaskType::kFire, {2600, 1600}, {world.a}, {{firstNumber, 0}});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetNumber(), firstNumber);
    ASSERT_EQ(world.plan.GetTasks().size(), 1U);
    EXPECT_EQ(second->GetWaypoints().GetSize(), 1);
    EXPECT_EQ(second->GetLocation(), Point(2600, 1600));

    GameTask* move = New(TaskType::kMove, {4000, 1000}, {world.b});
    ASSERT_NE(move, nullptr);
    const std::int32_t moveNumber = move->GetNumber();
    GameTask* probe = New(TaskType::kProbe, {5000, 1000}, {world.b}, {{moveNumber, 0}});
    // The same object is returned, with its number kept: only the type changes, and the new point
    // is added behind the old one, which gives two waypoints.
    ASSERT_EQ(probe, move);
    EXPECT_EQ(probe->GetNumber(), moveNumber);
    EXPECT_EQ(probe->GetType(), TaskType::kProbe);
    ASSERT_EQ(probe->GetWaypointCount(), 2);
    EXPECT_EQ(probe->GetWaypoint(0), Point(4000, 1000));
    EXPECT_EQ(probe->GetWaypoint(1), Point(5000, 1000));
    // A waypoint of another unit's order continues nothing.
    GameTask* again = New(TaskType::kMove, {6000, 1000}, {world.b}, {{second->GetNumber(), 0}});
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetNumber(), moveNumber);
    EXPECT_EQ(again->GetWaypointCount(), 1);
}

TEST_F(GamePlanNewTaskTest, ATaskThatReplacesAnotherKeepsItsForces)
{
    // The company and a platoon of the other company, ordered together.
    GameTask* first = New(TaskType::kMove, {4000, 4000}, {world.a, world.b1});
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->GetForceGroup().ContainsForce(world.b1));
    // Only the one unit is selected this time, yet b1 stays in the group, because the new task
    // takes over the forces of the one it replaces.
    GameTask* replacing = New(TaskType::kDefend, {4500, 4500}, {world.a});
    ASSERT_NE(replacing, nullptr);
    ASSERT_EQ(world.plan.GetTasks().size(), 1U);
    EXPECT_EQ(replacing->GetForce(), world.a);
    for (ScenRealForce* force : {world.a, world.a1, world.a2, world.b1})
        EXPECT_TRUE(replacing->GetForceGroup().ContainsForce(force));
    // The superior of b1 was never selected, and holding its subordinate does not draw it in.
    EXPECT_FALSE(replacing->GetForceGroup().ContainsForce(world.b));
}

TEST_F(GamePlanNewTaskTest, AFireOrderStartsThreeMinutesOnAndLastsTenCappedAtTheEnd)
{
    struct Case
    {
        std::int32_t endAfter;
        std::int32_t startAt;
        std::int32_t end;
    };
    // With two days left the order runs from minute 3 to minute 13. With 8 minutes left the start
    // stays at 3 and the end is cut to 8; with 2 left both fall on 2.
    for (const Case& c : {Case{2 * 1440, 3, 13}, Case{8, 3, 8}, Case{2, 2, 2}}) {
        SCOPED_TRACE(c.endAfter);
        // A world for each case, since the scenario's end is changed and an order left by the case
        // before would be replaced instead of a first one being given.
        GameOrdersTestWorld fresh;
        const FPDateTime now = fresh.fixture.scenario->GetCurrentTime();
        fresh.fixture.scenario->SetEndTime(now + FPDuration(c.endAfter));
        GameTask* task = fresh.plan.NewTask(TaskType::kFire, {2500, 1500}, {fresh.a}, {}, true);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetStartTime(), now);
        EXPECT_EQ(task->GetStartAtTime(), now + FPDuration(c.startAt));
        EXPECT_EQ(task->GetEndTime(), now + FPDuration(c.end));
    }
}

TEST_F(GamePlanNewTaskTest, TheOrdersDelayFactorSetsTheFirstStartAndDefaultTimesBringTheStartBack)
{
    // The last three values are minutes from now: the start on creation, then the start-at time
    // and the end once the default times are set.
    struct Case
    {
        double factor;
        std::int32_t type;
        std::int32_t created;
        std::int32_t startAtAfterDefaults;
        std::int32_t endAfterDefaults;
    };
    // The first start is five minutes times the factor: 2.0 gives 10, 1.0 gives 5 and 0.0 gives
    // none. Default times leave that start-at time as it is for a move or a rest, but bring fire
    // and bombardment forward from 10 to 3, with the end at 12.
    const Case cases[] = {
        {2.0, TaskType::kMove, 10, 10, 720},   {0.0, TaskType::kMove, 0, 0, 720},
        {1.0, TaskType::kAttack, 5, 5, 720},   {2.0, TaskType::kRest, 10, 10, 360},
        {2.0, TaskType::kDefend, 10, 10, 2 * 1440}, {2.0, TaskType::kFire, 10, 3, 12},
        {2.0, TaskType::kBombard, 10, 3, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << " type " << c.type);
        // Has to be set before the task is created, as the delay goes into its first start.
        world.fixture.scenario->SetOrdersDelay(CPodFloat(c.factor));
        GameTask* task = world.plan.CreateTask(c.type, {4000, 4000});
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetStartTime(), At(c.created));
        EXPECT_EQ(task->GetStartAtTime(), At(c.created));
        EXPECT_EQ(task->GetEndTime(), world.fixture.scenario->GetEndTime());
        world.plan.SetDefaultTimes(*task);
        // Start time and start-at time part here: the first returns to the present moment while
        // the second still carries the delay.
        EXPECT_EQ(task->GetStartTime(), Now());
        EXPECT_EQ(task->GetStartAtTime(), At(c.startAtAfterDefaults));
        EXPECT_EQ(task->GetEndTime(), At(c.endAfterDefaults));
        // Clears the plan, so that each case begins without the task of the one before.
        world.plan.RemoveTask(task, false, true);
    }
}

// These values are in place as soon as the task is created, before any force is assigned to it.
TEST_F(GamePlanNewTaskTest, TheDefaultsOfANewTaskFollowItsType)
{
    GameTask* probe = world.plan.CreateTask(TaskType::kProbe, {4000, 4000});
    EXPECT_EQ(probe->GetLosses(), CPodFloat(0.85));
    EXPECT_TRUE(probe->GetOptionFlag(1));
    EXPECT_EQ(probe->GetFormationType(), GameTask::kFormationUnspecified);
    GameTask* rest = world.plan.CreateTask(TaskType::kRest, {4000, 4000});
    EXPECT_EQ(rest->GetFormationType(), GameTask::kFormationInSitu);
    EXPECT_EQ(rest->GetLosses(), CPodFloat(0.5));
    GameTask* bridge = world.plan.CreateTask(TaskType::kConstructBridge, {4000, 4000});
    EXPECT_EQ(bridge->GetRestSetting(), 0);
    GameTask* assault = world.plan.CreateTask(TaskType::kAssault, {4000, 4000});
    EXPECT_EQ(assault->GetRouteType(), 4);
}

TEST_F(GamePlanNewTaskTest, NoTimeOfANewOrderPassesTheScenariosEnd)
{
    world.fixture.scenario->SetEndTime(At(30));
    // At five minutes for each unit of the factor this delay is 100 minutes, far past the end at
    // 30, so a time that is not capped would show.
    world.fixture.scenario->SetOrdersDelay(CPodFloat(20));
    const std::vector<std::int32_t> types = {TaskType::kMove,  TaskType::kAttack, TaskType::kRest,
                                             TaskType::kFire,  TaskType::kDefend, TaskType::kWithdraw,
                                             TaskType::kExit,  TaskType::kBombard};
    std::vector<ScenRealForce*> units = {world.a1, world.a2, world.b1, world.b, world.a, world.hq};
    for (std::size_t i = 0; i < types.size(); ++i) {
        SCOPED_TRACE(types[i]);
        // There are eight types for six units, so the last two wrap around: the exit goes to a1
        // and the bombardment to a2, which already have orders by then.
        GameTask* task = New(types[i], {4000, 4000}, {units[i % units.size()]});
        ASSERT_NE(task, nullptr);
        for (const FPDateTime& time :
             {task->GetStartTime(), task->GetStartAtTime(), task->GetEndTime(), task->GetHHour()})
            EXPECT_LE(time, At(30));
        // When both times are capped they may be equal, but the start must not come after the end.
        EXPECT_LE(task->GetStartAtTime(), task->GetEndTime());
    }
}

TEST_F(GamePlanNewTaskTest, ANewOrderFollowsTheForcesPreviousTaskAndDrawsNothing)
{
    // The unit is routing: the estimate of its recovery takes no draw.
    world.b->SetRoutStatus(kScenRoutRouting);
    GameTask* earlier = world.plan.CreateTask(TaskType::kDefend, {4000, 1000});
    earlier->SetEndTime(At(90), true);
    earlier->GetForceGroup().SetRootForce(world.b);
    // Read after the set-up, so only the new orders and their time estimates are measured.
    const std::uint64_t before = GetRandomDrawCount();
    // The previous task still holds the unit: the new one comes after it.
    GameTask* task = New(TaskType::kMove, {5000, 1000}, {world.b1});
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(GetRandomDrawCount(), before);
    GameTask* next = world.plan.CreateTask(TaskType::kAttack, {6000, 1000});
    next->GetForceGroup().SetRootForce(world.b);
    // The start is the given end of the earlier task, minute 90. The start-at time may lie later,
    // as preparation can come on top, but never before it.
    world.plan.SetTimesAfterOrders(*next, earlier->GetEndTime());
    EXPECT_EQ(next->GetStartTime(), At(90));
    EXPECT_GE(next->GetStartAtTime(), At(90));
    EXPECT_EQ(GetRandomDrawCount(), before);
}
} // namespace
