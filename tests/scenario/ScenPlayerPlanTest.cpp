// The scenario's side of the player's orders: a sent plan becomes the
// player's scenario tasks, an unchanged order survives later sends, only the
// player's own forces take orders, and each ordered unit gets its
// receive-orders event after its orders delay.

#include "app/GameOrdersTestWorld.h"
#include "intel/RouteTestSupport.h"

#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodByteArchive.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Not zero, so that an event due at once and one held back by the delay have different times:
// Now() against Now() plus 17 minutes.
constexpr FPDuration kTestOrdersDelay = FPDuration::FromMinutes(17);

// Holds one test world and plays both ends of the exchange: tests edit world.plan, the document's
// plan, then look at what world.PlayerPlan(), the scenario's plan, made of it.
class ScenPlayerPlanTest : public ::testing::Test
{
protected:
    ScenPlayerPlanTest()
    {
        // The source is set on the event class and not on one event, so it would outlast this
        // fixture. The destructor therefore puts an empty one back, and no later test inherits the
        // 17 minutes.
        ScenReceiveOrdersEvent::SetOrdersDelaySource([](const ScenRealForce&) { return kTestOrdersDelay; });
    }
    ~ScenPlayerPlanTest() override { ScenReceiveOrdersEvent::SetOrdersDelaySource({}); }

    // Sends the document plan as the network would: a copy, then clean marks.
    void Send()
    {
        // The copy is taken while the change marks still stand. Clearing them afterwards makes the
        // next Send start from unmarked orders, so a second Send without an edit counts as
        // unchanged. Applying comes before issuing, because the orders go out for the tasks that
        // ApplyGamePlan has just created or updated.
        GamePlan sent;
        world.plan.CopyForSending(sent);
        world.plan.ClearChangeMarks();
        world.PlayerPlan().ApplyGamePlan(sent);
        world.PlayerPlan().IssueDirectOrders(&sent);
    }

    // Collects the events that are both in the database and in the scenario's event list, so an
    // event a test has cancelled is no longer counted. The order is that of the database walk:
    // take an event by index only after checking that there is just one, otherwise tell events
    // apart by recipient.
    std::vector<ScenReceiveOrdersEvent*> PendingOrders()
    {
        std::vector<ScenReceiveOrdersEvent*> events;
        for (CPodObjectIterator<ScenReceiveOrdersEvent> it(world.fixture.database.get()); !it.AtEnd(); it.Next())
            if (ScenReceiveOrdersEvent* event = it.Current();
                event != nullptr && world.fixture.scenario->GetEvents().Contains(event))
                events.push_back(event);
        return events;
    }

    // Read from the scenario at each call, so it follows a test that moves the clock with
    // SetCurrentTime.
    FPDateTime Now() const { return world.fixture.scenario->GetCurrentTime(); }

    GameOrdersTestWorld world;
};

TEST_F(ScenPlayerPlanTest, ASentOrderBecomesAPlayerTaskWithTheSameNumber)
{
    GameTask& order = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    Send();

    // The order's number is the link between the two plans: the document's order and the
    // scenario's task are different objects and share only this key.
    ScenTask* task = world.PlayerPlan().FindTaskByNumber(order.GetNumber());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetTaskClass(), ScenPlayerPlan::kPlayerTaskClass);
    EXPECT_EQ(task->GetType(), GameTask::kTypeAttack);
    EXPECT_EQ(task->GetForce(), world.a);
    // The order names only world.a, but the task's group has to bring the units below it along.
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(world.a2));
    ASSERT_FALSE(task->GetWaypoints().empty());
    // Only the last waypoint is compared, so the check holds whether or not the route has points
    // before the destination.
    EXPECT_EQ(task->GetWaypoints().back(), (FPPoint<std::int32_t>{5000, 5000}));
    // A new order starts at the replan level. Later tests lower this value to imitate a unit that
    // has already taken its order up.
    EXPECT_EQ(task->GetPlannerValue(), GameTask::kLevelReplan);
    // The picture: the headquarters on top, the task's group below it.
    EXPECT_TRUE(world.PlayerPlan().GetForcePicture()->ContainsForce(world.a1));
    // The untasked group is the remainder: the order to world.a takes a1 out of it, while b1,
    // which no order covers, stays in.
    EXPECT_FALSE(world.PlayerPlan().GetUntaskedForces()->ContainsForce(world.a1));
    EXPECT_TRUE(world.PlayerPlan().GetUntaskedForces()->ContainsForce(world.b1));
}

TEST_F(ScenPlayerPlanTest, AnUnchangedOrderSurvivesALaterSendAndADeletedOneGoes)
{
    GameTask& kept = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GameTask& dropped = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    // Kept as a plain number, so that the lookups after the removal need nothing from the removed
    // order.
    const std::int32_t droppedNumber = dropped.GetNumber();
    Send();
    ScenTask* keptTask = world.PlayerPlan().FindTaskByNumber(kept.GetNumber());
    ASSERT_NE(keptTask, nullptr);
    ASSERT_NE(world.PlayerPlan().FindTaskByNumber(droppedNumber), nullptr);

    // A send with nothing changed changes nothing.
    Send();
    // Still the two tasks of the first send: a repeated order must find its task by number and not
    // add another.
    EXPECT_EQ(world.PlayerPlan().GetTasks().size(), 2U);

    world.plan.RemoveTask(&dropped, false, true);
    GameTask& added = world.Order(world.b1, GameTask::kTypeMove, {3500, 3000});
    Send();
    // Compares addresses, not contents: the task has to be the same object, since pending events
    // and other holders refer to it. A rebuilt task with equal values would fail here.
    EXPECT_EQ(world.PlayerPlan().FindTaskByNumber(kept.GetNumber()), keptTask);
    EXPECT_EQ(keptTask->GetType(), GameTask::kTypeAttack);
    EXPECT_EQ(world.PlayerPlan().FindTaskByNumber(droppedNumber), nullptr);
    EXPECT_NE(world.PlayerPlan().FindTaskByNumber(added.GetNumber()), nullptr);
    // One order went and one came, 2 - 1 + 1 = 2, so the count alone would not show the exchange.
    // The lookups by number above do.
    EXPECT_EQ(world.PlayerPlan().GetTasks().size(), 2U);
}

TEST_F(ScenPlayerPlanTest, APlanCommandsOnlyThePlayersOwnForces)
{
    // A crafted plan: an order led by the enemy, and an own order whose
    // group names an enemy unit too.
    GamePlan crafted;
    // The numbers 500 and 501 are picked by hand so that each order can be looked up after the
    // plan has been applied.
    auto foreign = std::make_unique<GameTask>(&crafted, 500);
    foreign->GetForceGroup().SetRootForce(world.enemy);
    // An order whose time is up gets no task either. Ending at the battle's end keeps that from
    // being the reason why order 500 is missing.
    foreign->SetEndTime(world.fixture.scenario->GetEndTime(), true);
    crafted.AddTask(std::move(foreign));
    auto mixed = std::make_unique<GameTask>(&crafted, 501);
    mixed->GetForceGroup().SetRootForce(world.b);
    ScenForceGroup extra;
    extra.SetRootForce(world.enemy1);
    // Puts the enemy unit below the player's own force, so the group's root passes and only a
    // member is foreign.
    mixed->GetForceGroup().InsertGroupUnder(world.b, extra);
    mixed->SetEndTime(world.fixture.scenario->GetEndTime(), true);
    crafted.AddTask(std::move(mixed));

    GamePlan received;
    crafted.CopyForSending(received);
    world.PlayerPlan().ApplyGamePlan(received);

    // A foreign leader costs the whole order. A foreign member, as in order 501, costs only that
    // member: the task is made and the enemy unit is left out of its group.
    EXPECT_EQ(world.PlayerPlan().FindTaskByNumber(500), nullptr);
    ScenTask* own = world.PlayerPlan().FindTaskByNumber(501);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetForce(), world.b);
    EXPECT_FALSE(own->GetForceGroup()->ContainsForce(world.enemy1));
}

TEST_F(ScenPlayerPlanTest, AReceivedOrderOfAnUnknownTypeOrOutsideTheBattlesTimesIsDropped)
{
    ScenScenario& scenario = *world.fixture.scenario;
    // Puts the battle's start an hour before Now(). An end just before Now() then still lies
    // within the battle, so the last case is not dropped for falling before its start.
    scenario.SetStartTime(Now() - FPDuration::FromMinutes(60));
    // The true limits are kept here, because the scenario's times are widened while the orders are
    // made and put back before the plan is applied.
    const FPDateTime start = scenario.GetStartTime();
    const FPDateTime end = scenario.GetEndTime();
    ASSERT_LT(start, Now());
    // One order to try: its type and times, and whether a task is expected from it. The name is
    // printed when the check fails.
    struct Case
    {
        const char* name;
        std::int32_t type;
        FPDateTime from;
        FPDateTime to;
        bool taken;
    };
    // The first row is the order that must pass. Every other row departs from it in a single
    // value, so a wrong result points at the rule for that value.
    const Case cases[] = {
        {"a sound order", GameTask::kTypeAttack, Now(), end, true},
        {"an unknown task type", 27, Now(), end, false},
        {"a negative task type", -1, Now(), end, false},
        // In range, but types no doctrine plans or carries out.
        {"a placeholder task type", 18, Now(), end, false},
        {"the blank task type", 26, Now(), end, false},
        {"starting before the battle", GameTask::kTypeAttack, start - FPDuration(1), end, false},
        {"ending after the battle", GameTask::kTypeAttack, Now(), end + FPDuration(2), false},
        {"ending before it starts", GameTask::kTypeAttack, Now(), Now() - FPDuration(1), false},
    };
    // The orders are made while the battle seems longer, as a peer's may be.
    scenario.SetStartTime(start - FPDuration::FromMinutes(60));
    scenario.SetEndTime(end + FPDuration::FromMinutes(60));
    GamePlan crafted;
    // Orders are numbered in the order of the cases: the sound one is 600, and the one starting
    // before the battle, sixth in the table, is 605. The count restarts at 600 below to look them
    // up the same way.
    std::int32_t number = 600;
    for (const Case& c : cases) {
        auto order = std::make_unique<GameTask>(&crafted, number++);
        order->GetForceGroup().SetRootForce(world.b);
        order->SetType(c.type, false);
        order->SetStartTime(c.from, false);
        order->SetEndTime(c.to, false);
        crafted.AddTask(std::move(order));
    }
    GamePlan received;
    crafted.CopyForSending(received);
    // The true times must be back before ApplyGamePlan, since the receiving side judges the orders
    // by the scenario's times at that moment.
    scenario.SetStartTime(start);
    scenario.SetEndTime(end);
    world.PlayerPlan().ApplyGamePlan(received);
    number = 600;
    for (const Case& c : cases)
        EXPECT_EQ(world.PlayerPlan().FindTaskByNumber(number++) != nullptr, c.taken) << c.name;
}

TEST_F(ScenPlayerPlanTest, AReceivedOrderWithAPointOffTheMapIsDropped)
{
    GamePlan crafted;
    const GameTask::Point on{500, 550};
    const GameTask::Point off{5000000, 550};
    // Both routes begin with a point on the map, so order 701 shows that one bad point is enough
    // to drop an order. Only its x lies off the map; its y is that of the good point.
    for (const auto& [number, point] : {std::pair{700, on}, std::pair{701, off}}) {
        auto order = std::make_unique<GameTask>(&crafted, number);
        order->GetForceGroup().SetRootForce(world.b);
        order->SetEndTime(world.fixture.scenario->GetEndTime(), false);
        order->SetWaypoints({on, point});
        crafted.AddTask(std::move(order));
    }
    GamePlan received;
    crafted.CopyForSending(received);
    const std::unique_ptr<RouteMap> terrain = RiverFixture::Build();
    // The scenario has this map only while the plan is applied. The terrain is a local that is
    // destroyed before the fixture, so the scenario must let go of the map before the test ends.
    world.fixture.scenario->SetMap(terrain->map);
    world.PlayerPlan().ApplyGamePlan(received);
    world.fixture.scenario->SetMap(nullptr);
    EXPECT_NE(world.PlayerPlan().FindTaskByNumber(700), nullptr);
    EXPECT_EQ(world.PlayerPlan().FindTaskByNumber(701), nullptr);
}

TEST_F(ScenPlayerPlanTest, AnOrderWhoseTimeIsUpUnlinksItsTaskWhichThenLeavesThePlan)
{
    GameTask& order = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GameTask& other = world.Order(world.b, GameTask::kTypeDefend, {3000, 3000});
    Send();
    // Held through a CPtr because the task is read once more after it has left the plan.
    const CPtr<ScenTask> task(world.PlayerPlan().FindTaskByNumber(order.GetNumber()));
    ASSERT_NE(task, nullptr);
    // An end equal to the current time already counts as up; the clock need not pass it.
    order.SetEndTime(Now(), true);
    GamePlan sent;
    world.plan.CopyForSending(sent);
    // Applied without IssueDirectOrders: unlinking the task and taking it out of the plan is the
    // work of ApplyGamePlan alone.
    world.PlayerPlan().ApplyGamePlan(sent);
    // -1 stands for no player order, so a lookup by the old number can no longer lead to this
    // task.
    EXPECT_EQ(task->GetPlayerOrderNumber(), -1);
    ASSERT_EQ(world.PlayerPlan().GetTasks().size(), 1U);
    EXPECT_NE(world.PlayerPlan().FindTaskByNumber(other.GetNumber()), nullptr);
}

TEST_F(ScenPlayerPlanTest, EachOrderedUnitReceivesItsOrdersAfterItsDelayExceptFireOrders)
{
    world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    world.Order(world.b, GameTask::kTypeFire, {6000, 6000});
    Send();

    const std::vector<ScenReceiveOrdersEvent*> events = PendingOrders();
    ASSERT_EQ(events.size(), 2U);
    for (ScenReceiveOrdersEvent* event : events) {
        // The events come in no promised order, so the recipient tells which order this one
        // carries.
        const bool fire = event->GetRecipient() == world.b;
        SCOPED_TRACE(fire ? "fire" : "attack");
        // The attack is due 17 minutes from now, the fire order at once: fire orders skip the
        // delay source.
        EXPECT_EQ(event->GetTime(), fire ? Now() : Now() + kTestOrdersDelay);
        EXPECT_EQ(event->GetMode(), ScenReceiveOrdersEvent::kSourcePlayerPlan);
        EXPECT_EQ(event->GetPlayer(), world.player);
        EXPECT_EQ(event->GetSender(), world.hq);
        ASSERT_EQ(event->GetBossTaskVersions().size(), 1U);
        EXPECT_TRUE(event->GetRecipient()->GetPlayerOrdersFlag());
    }
    EXPECT_EQ(world.PlayerPlan().GetOrderedForces().size(), 2U);
}

TEST_F(ScenPlayerPlanTest, AnOrderThePlanConvertedItselfIsCarriedOutAtOnce)
{
    GameTask& fire = world.Order(world.a, GameTask::kTypeFire, {5000, 5000});
    Send();
    // Removes the events of the first send, so that the count below sees only what the conversion
    // causes.
    for (ScenReceiveOrdersEvent* event : PendingOrders())
        event->Cancel();
    fire.SetEndTime(Now(), false);
    // Without its change marks the new end time does not pass for an edit by the player. The clock
    // then moves a minute past that end, which lets ConvertExpiredFireTasks turn the fire order
    // into a defence.
    fire.ClearChangeMarks();
    world.fixture.scenario->SetCurrentTime(Now() + FPDuration::FromMinutes(1));
    ASSERT_TRUE(world.plan.ConvertExpiredFireTasks());
    ASSERT_TRUE(fire.IsAutoConverted());
    Send();

    const std::vector<ScenReceiveOrdersEvent*> events = PendingOrders();
    ASSERT_EQ(events.size(), 1U);
    // Due now and not in 17 minutes: the player gave no new order, so there is nothing to pass
    // down the chain.
    EXPECT_EQ(events[0]->GetTime(), Now());
    EXPECT_EQ(world.PlayerPlan().FindTaskByNumber(fire.GetNumber())->GetType(), GameTask::kTypeDefend);
}

TEST_F(ScenPlayerPlanTest, AnOldPlanWithoutUntaskedForcesGetsANewGroup)
{
    ScenPlayerPlan& plan = world.PlayerPlan();
    for (const std::int32_t version :
         {ScenVersions::kScenVersionPlayerPlanUntasked - 1, ScenVersions::kScenVersionCurrent}) {
        SCOPED_TRACE(version);
        // Writer and reader use the same version, or the fields would fall out of step. Both also
        // get the same database, so a stored reference leads back to the very object the first
        // plan uses.
        CPodByteArchive out(version, world.fixture.database.get());
        plan.Serialize(out);
        CPtr<ScenPlayerPlan> held(new ScenPlayerPlan());
        ScenPlayerPlan& read = *held;
        world.fixture.database->AddObject(&read);
        CPodByteArchive in(out.GetBytes().data(), out.GetBytes().size(), version, world.fixture.database.get());
        read.Serialize(in);
        EXPECT_FALSE(in.HasFailed());
        EXPECT_EQ(read.GetHumanPlayer(), world.player);
        ASSERT_NE(read.GetUntaskedForces(), nullptr);
        // From the version that stores the group, the read plan shares the original's group. One
        // version earlier nothing is stored, so it must have a group of its own, never null.
        EXPECT_EQ(read.GetUntaskedForces() == plan.GetUntaskedForces(),
                  version >= ScenVersions::kScenVersionPlayerPlanUntasked);
        // Takes the second plan out again, so that the next pass and the fixture's teardown do not
        // meet it.
        world.fixture.database->DeleteObject(&read);
    }
}
} // namespace

TEST_F(ScenPlayerPlanTest, OrdersReachTheHeadquartersBySource)
{
    ScenPlayerPlan& plan = world.PlayerPlan();
    ScenTask* sideTask = world.sides[0]->CreateSideTask(GameTask::kTypeDefend);
    world.sides[0]->AddSideTask(sideTask);
    GameTask& forHq = world.Order(world.hq, GameTask::kTypeAttack, {5000, 5000});
    // A second live order, for a force below the headquarters. It appears in no expected list,
    // which shows that only tasks for the headquarters itself are picked.
    world.Order(world.a, GameTask::kTypeAttack, {6000, 5000});
    Send();
    ScenTask* hqTask = plan.FindTaskByNumber(forHq.GetNumber());
    ASSERT_NE(hqTask, nullptr);

    // One source of orders and the exact list it must leave, in order.
    struct Case
    {
        const char* name;
        std::int32_t mode;
        std::vector<ScenTask*> expected;
    };
    const Case cases[] = {
        {"side tasks", ScenReceiveOrdersEvent::kSourceSideTasks, {sideTask}},
        // Only the live tasks of the superior's plan for the headquarters.
        {"superior player's plan", ScenReceiveOrdersEvent::kSourcePlayerPlan, {hqTask}},
        // The headquarters' staff has made the player's order its own
        // mission: the live task of that mission for itself is the order.
        {"sender's missions", ScenReceiveOrdersEvent::kSourceSuperiorHQ, {hqTask}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call has to replace the list of the call before: with one task expected per case,
        // anything left over would make the comparison fail.
        plan.IssueOrders(c.mode, world.hq, false, true, world.player);
        std::vector<ScenTask*> current;
        for (const CPodIDPtr<ScenTask>& entry : plan.GetCurrentOrders())
            current.push_back(entry.Get());
        EXPECT_EQ(current, c.expected);
        EXPECT_EQ(plan.GetForcePicture()->GetHead(), world.hq);
    }
    // Orders from no known source are none.
    plan.IssueOrders(7, world.hq, false, true, world.player);
    EXPECT_TRUE(plan.GetCurrentOrders().empty());
    // A task whose time is up is no order any more.
    hqTask->SetEnd(Now());
    // The same call as in the second case, which gave hqTask. Only the task's end has changed
    // since.
    plan.IssueOrders(ScenReceiveOrdersEvent::kSourcePlayerPlan, world.hq, false, true, world.player);
    EXPECT_TRUE(plan.GetCurrentOrders().empty());
}

TEST_F(ScenPlayerPlanTest, WithoutStaffSupportOrdersIssueThePlanDirectlyOncePerPendingOrder)
{
    world.player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    GameTask& order = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    GamePlan sent;
    world.plan.CopyForSending(sent);
    world.plan.ClearChangeMarks();
    // IssueDirectOrders is left out on purpose: no event exists yet, so the first one must come
    // from IssueOrders.
    world.PlayerPlan().ApplyGamePlan(sent);

    ScenTask* task = world.PlayerPlan().FindTaskByNumber(order.GetNumber());
    ASSERT_NE(task, nullptr);
    // Below the replan level, so the task does not count as changed through and through when the
    // orders are issued again.
    task->SetPlannerValue(GameTask::kLevelOneOption);
    // Asks for side tasks and names neither force nor player. With no staff support the plan's own
    // order goes out all the same, and straight to world.a.
    world.PlayerPlan().IssueOrders(ScenReceiveOrdersEvent::kSourceSideTasks, nullptr, false, true, nullptr);
    ASSERT_EQ(PendingOrders().size(), 1U);
    EXPECT_EQ(PendingOrders()[0]->GetRecipient(), world.a);

    // The order is still on its way: a second issue adds no second event,
    // unless the task was changed through and through since.
    world.PlayerPlan().IssueOrders(ScenReceiveOrdersEvent::kSourceSideTasks, nullptr, false, true, nullptr);
    EXPECT_EQ(PendingOrders().size(), 1U);
    // Back at the replan level, the event on its way no longer covers the order, so the third
    // issue adds a second one.
    task->SetPlannerValue(GameTask::kLevelReplan);
    task->SetCommittedRevision(task->GetRevision());
    world.PlayerPlan().IssueOrders(ScenReceiveOrdersEvent::kSourceSideTasks, nullptr, false, true, nullptr);
    EXPECT_EQ(PendingOrders().size(), 2U);
}

TEST_F(ScenPlayerPlanTest, AChangeMadeWhileTheOrdersAreOnTheirWayTravelsWithThem)
{
    GameTask& order = world.Order(world.a, GameTask::kTypeMove, {5000, 5000});
    Send();
    ASSERT_EQ(PendingOrders().size(), 1U);
    ScenTask* task = world.PlayerPlan().FindTaskByNumber(order.GetNumber());
    ASSERT_NE(task, nullptr);
    // The unit's staff has taken the order up.
    PendingOrders()[0]->Cancel();
    // Together with the cancelled event this leaves a settled order: nothing pending and no change
    // level, so what follows stems from the edits alone.
    task->SetPlannerValue(0);

    // A new route type goes on its way; a new frontage follows before it
    // arrives: the same orders, when they were due, carry both changes.
    order.SetRouteType(1, true);
    Send();
    ASSERT_EQ(PendingOrders().size(), 1U);
    ScenReceiveOrdersEvent* onTheWay = PendingOrders()[0];
    const FPDateTime due = onTheWay->GetTime();
    ASSERT_EQ(onTheWay->GetBossTaskVersions().size(), 1U);
    EXPECT_EQ(onTheWay->GetBossTaskVersions()[0].changeLevel, GameTask::kLevelRouteType);
    // The revision at the moment the first change went out. One more edit has to bring the task to
    // exactly this value plus one.
    const std::int32_t sent = task->GetRevision();

    order.SetFrontage(800, true);
    Send();
    ASSERT_EQ(PendingOrders().size(), 1U);
    // The same event, not an equal replacement, and its due time stands: a later change does not
    // restart the delay.
    EXPECT_EQ(PendingOrders()[0], onTheWay);
    EXPECT_EQ(onTheWay->GetTime(), due);
    ASSERT_EQ(onTheWay->GetBossTaskVersions().size(), 1U);
    const BossTaskVersion& version = onTheWay->GetBossTaskVersions()[0];
    EXPECT_EQ(version.bossTask.Get(), task);
    EXPECT_EQ(version.revision, sent + 1);
    EXPECT_EQ(version.revision, task->GetRevision());
    // The two changes merge into one level: a route type followed by a frontage becomes
    // route-then-formation. The stored revision moves along with the task's.
    EXPECT_EQ(version.changeLevel, GameTask::kLevelRouteThenFormation);

    // Orders that only retime cannot carry a new formation: it goes on
    // orders of its own.
    onTheWay->SetRetimeOnly(1);
    order.SetDepth(300, true);
    Send();
    EXPECT_EQ(PendingOrders().size(), 2U);
    // A moved point is a new order: it too goes on orders of its own.
    for (ScenReceiveOrdersEvent* event : PendingOrders())
        event->SetRetimeOnly(0);
    // The loop above lifted the retime-only limit from both events, so the third event is due to
    // the moved point and not to that limit.
    order.MoveWaypoint({5400, 5000}, 0);
    Send();
    EXPECT_EQ(PendingOrders().size(), 3U);
}

TEST_F(ScenPlayerPlanTest, AUnitWhoseOrdersAreWithdrawnLosesItsPendingOrders)
{
    GameTask& order = world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    Send();
    ASSERT_EQ(PendingOrders().size(), 1U);
    ASSERT_TRUE(world.a->GetPlayerOrdersFlag());

    world.plan.RemoveTask(&order, false, true);
    Send();
    // The second send has to undo all three traces of the order: the pending event, the flag on
    // the unit and its entry among the ordered forces.
    EXPECT_TRUE(PendingOrders().empty());
    EXPECT_FALSE(world.a->GetPlayerOrdersFlag());
    EXPECT_TRUE(world.PlayerPlan().GetOrderedForces().empty());
}

TEST_F(ScenPlayerPlanTest, TheHeadquartersStaffKeepsTheForcesNoOrderHoldsUntilItHasOrdersItself)
{
    // The staff's plan and its group have to be in place before the first Send, as it is Send that
    // fills the group.
    auto* opPlan = new ScenOpPlan();
    world.fixture.database->AddObject(opPlan);
    auto* opGroup = new ScenForceGroup();
    world.fixture.database->AddObject(opGroup);
    opPlan->SetForceGroup(opGroup);
    world.hq->SetOpPlan(opPlan);

    world.Order(world.a, GameTask::kTypeAttack, {5000, 5000});
    Send();
    // b1 is free and goes to the staff; a1 is held by the order to world.a and stays out.
    EXPECT_TRUE(opGroup->ContainsForce(world.b1));
    EXPECT_FALSE(opGroup->ContainsForce(world.a1));

    // Once the headquarters itself has orders, its group is left alone.
    world.plan.RemoveTask(world.plan.FindTaskForForce(world.a), false, true);
    world.Order(world.hq, GameTask::kTypeDefend, {1000, 1000});
    Send();
    EXPECT_TRUE(opGroup->ContainsForce(world.b1));
    // The order to world.a is gone, so a1 would now be free to join. That it is still missing
    // shows that this Send did not refill the group.
    EXPECT_FALSE(opGroup->ContainsForce(world.a1));
}
