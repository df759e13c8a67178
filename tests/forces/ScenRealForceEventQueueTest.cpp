// A unit's queued events: removal, the current event and task, and the
// questions the planners ask of the orders waiting for the unit.

#include "forces/UnitLossTestWorld.h"

#include "forces/ForceTestEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "scenario/ScenEventList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Checks what a unit's queue of events answers and what stays in it as events are added, moved,
// cancelled or replaced. The helpers make an event in the test world, fill it in and post it to
// the scenario; orders reach their recipient's list without a further call, while plain test
// events are put there by hand. The tests then ask the unit, and where cancelling matters they
// also ask the scenario's list or the database whether the event is gone. The table tests share
// one setup between their rows, so a row that changes the queue has to undo that before the next
// one.
class ScenRealForceEventQueueTest : public ::testing::Test
{
public:
    // Times are offsets from the world's scenario minute, so Minute(5) and Minute(6) lie one
    // minute apart, which is enough for a row to miss on time alone.
    FPDateTime Minute(std::int32_t offset) const
    {
        return FPDateTime::FromMinutes(ForceTestWorld::kScenarioMinute + offset);
    }

    // Orders for the recipient, from the sender, due at the time.
    ScenReceiveOrdersEvent* Orders(ScenRealForce* recipient, ScenRealForce* sender, FPDateTime time,
                                   std::int32_t mode = ScenReceiveOrdersEvent::kSourceSideTasks)
    {
        auto* orders = world.Add<ScenReceiveOrdersEvent>();
        orders->SetTime(time);
        orders->SetMode(mode);
        orders->SetSender(sender);
        orders->SetRecipient(recipient);
        // No AddEvent follows, unlike in Event: the tests find these orders on the recipient's
        // list after these calls alone.
        world.scenario->PostEvent(orders);
        return orders;
    }

    // With a null unit the event is posted to the scenario but put on no unit's list, which suits
    // tests that hand it over as the current event instead.
    ForceTestEvent* Event(ScenRealForce* unit, std::int32_t type)
    {
        ForceTestEventClass();
        auto* event = world.Add<ForceTestEvent>();
        event->type = type;
        event->SetTime(Minute(10));
        world.scenario->PostEvent(event);
        if (unit != nullptr)
            unit->AddEvent(event);
        return event;
    }

    // The database is asked first, so an event that has left it counts as not listed without a
    // search. The pointer is followed either way, so a caller that expects the event to be
    // cancelled must hold it in a CPtr.
    bool Listed(const ScenEvent* event) const
    {
        return event->GetDatabase() != nullptr && world.scenario->GetEvents().Contains(event);
    }

    UnitLossTestWorld world;
};

// The zero time is a wildcard for the sender too: orders from brigade1 match even when the
// division is asked about. With a real time both must agree, so Minute(5) with the division fails
// and so does Minute(6) with brigade1.
TEST_F(ScenRealForceEventQueueTest, PendingOrdersMatchAnySenderAtTheZeroTimeElseTimeAndSender)
{
    ScenRealForce* unit = world.infantry;
    // Asked while the queue is still empty, so that the wildcard's later yes can come from nothing
    // but the orders posted next.
    EXPECT_FALSE(unit->HasPendingOrders(FPZeroDateTime, nullptr));
    Orders(unit, world.brigade1, Minute(5));
    struct Case
    {
        const char* name;
        FPDateTime time;
        const ScenRealForce* sender;
        bool pending;
    };
    const Case cases[] = {
        {"zero time, no sender", FPZeroDateTime, nullptr, true},
        {"zero time, another sender", FPZeroDateTime, world.division, true},
        {"time and sender", Minute(5), world.brigade1, true},
        {"time, another sender", Minute(5), world.division, false},
        {"another time, the sender", Minute(6), world.brigade1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(unit->HasPendingOrders(c.time, c.sender), c.pending) << c.name;
    // Orders addressed to another unit do not count, whoever lists them.
    EXPECT_FALSE(world.tanks->HasPendingOrders(FPZeroDateTime, nullptr));
}

TEST_F(ScenRealForceEventQueueTest, OrdersLeaveTheQueueWhenTheyAreCancelledOrReaddressed)
{
    ScenReceiveOrdersEvent* orders = Orders(world.infantry, world.brigade1, Minute(5));
    // Changing the recipient moves the orders in one step, off the old unit's list and onto the
    // new one's. The cancel below must then clear the second list, not the first.
    orders->SetRecipient(world.tanks);
    EXPECT_FALSE(world.infantry->HasQueuedEvent(orders));
    EXPECT_TRUE(world.tanks->HasPendingOrders(FPZeroDateTime, nullptr));
    orders->Cancel();
    EXPECT_TRUE(world.tanks->GetEvents().empty());
}

// The kind is compared with the task's planner value, here 2: kinds 1 and 2 are covered by the
// pending orders and 3 is not. The revision of 4 plays no part, or kind 3 would be covered as
// well.
TEST_F(ScenRealForceEventQueueTest, OrdersFromOthersAndBossTaskVersions)
{
    ScenTask* bossTask = world.Add<ScenTask>();
    bossTask->SetRevision(4);
    bossTask->SetPlannerValue(2);
    ScenReceiveOrdersEvent* orders = Orders(world.infantry, world.brigade1, Minute(5));
    orders->AddBossTask(bossTask);
    EXPECT_FALSE(world.infantry->HasPendingOrdersFromOther(world.brigade1));
    EXPECT_TRUE(world.infantry->HasPendingOrdersFromOther(world.division));
    struct Case
    {
        const char* name;
        const ScenRealForce* sender;
        const ScenTask* task;
        std::int32_t kind;
        bool pending;
    };
    // A null task is no wildcard here: it matches no boss task in the orders, so the last row
    // expects false.
    const Case cases[] = {
        {"a lower kind", world.brigade1, bossTask, 1, true},
        {"the same kind", world.brigade1, bossTask, 2, true},
        {"a higher kind", world.brigade1, bossTask, 3, false},
        {"another sender", world.division, bossTask, 1, false},
        {"another task", world.brigade1, nullptr, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world.infantry->HasPendingBossTaskVersion(c.sender, c.task, c.kind), c.pending) << c.name;
}

// Orders on their way are newer than the unit's plans when they carry a boss
// task it has no plan for, or a later version than its plan was made for.
TEST_F(ScenRealForceEventQueueTest, NewerPendingOrdersAreThoseAPlanWasNotMadeFor)
{
    // This current task gives the side something to stand for. The last part of the test completes
    // it and so turns the answer to no.
    ScenTask* objective = world.side->CreateSideTask(TaskType::kDefend);
    world.side->AddSideTask(objective);
    objective->SetStatus(TaskStatus::kCurrent);
    objective->SetEnd(Minute(600));
    ScenTask* bossTask = world.Add<ScenTask>();
    ScenMissionPlan* plan = world.MissionPlan(world.brigade1);
    plan->SetBossTask(bossTask);
    // The task's planner value picks the counter its revision is held against. Kind 1 uses the 3
    // set here, so revision 3 is known and 4 is newer. Kinds 0 and 2 use the 7 below, so 6 is not
    // newer, though it is past 3, and 8 is.
    plan->SetTimingRevision(3);
    plan->SetPlanningRevision(7);
    ScenTask* unplanned = world.Add<ScenTask>();

    struct Case
    {
        const char* name;
        ScenTask* task;
        std::int32_t revision;
        std::int32_t kind;
        bool newer;
    };
    const Case cases[] = {
        {"a boss task without a plan", unplanned, 0, 1, true},
        {"the first counter's version", bossTask, 3, 1, false},
        {"past the first counter", bossTask, 4, 1, true},
        {"below the second counter", bossTask, 6, 0, false},
        {"past the second counter", bossTask, 8, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.task->SetRevision(c.revision);
        c.task->SetPlannerValue(c.kind);
        ScenReceiveOrdersEvent* orders = Orders(world.brigade1, world.division, Minute(5));
        orders->AddBossTask(c.task);
        EXPECT_EQ(world.brigade1->HasNewerPendingOrders(Minute(5), world.division), c.newer);
        // Orders matched by time and sender only.
        EXPECT_FALSE(world.brigade1->HasNewerPendingOrders(Minute(6), world.division));
        // Orders left over from one row would answer for the next: those with the unplanned task
        // would make the second row newer as well.
        orders->Cancel();
    }

    // Without tasks to stand for, orders decide nothing.
    objective->SetStatus(TaskStatus::kCompleted);
    // The same unplanned task gave a yes in the first row, and the zero time lets any orders
    // match, so the no below comes from the completed objective.
    Orders(world.brigade1, world.division, Minute(5))->AddBossTask(unplanned);
    EXPECT_FALSE(world.brigade1->HasNewerPendingOrders(FPZeroDateTime, nullptr));
}

// The event is not posted to the scenario here; naming the two units is enough to put it on both
// their lists. The question is answered for the unit set with SetForce, about the one set with
// SetOtherForce.
TEST_F(ScenRealForceEventQueueTest, PendingMissionCompletionsNameTheOtherUnitAndTheTask)
{
    ScenTask* task = world.Add<ScenTask>();
    ScenTask* otherTask = world.Add<ScenTask>();
    auto* completion = world.Add<ScenCompleteMissionEvent>();
    completion->SetForce(world.brigade1);
    completion->SetOtherForce(world.infantry);
    completion->SetTask(task);
    struct Case
    {
        const char* name;
        const ScenRealForce* unit;
        const ScenRealForce* other;
        const ScenTask* task;
        bool pending;
    };
    // Here a null task does mean any task, unlike in HasPendingBossTaskVersion.
    const Case cases[] = {
        {"any task", world.brigade1, world.infantry, nullptr, true},
        {"the task", world.brigade1, world.infantry, task, true},
        {"another task", world.brigade1, world.infantry, otherTask, false},
        {"another unit", world.brigade1, world.tanks, nullptr, false},
        // The reporting unit lists the event too, but it is not for it.
        {"the reporting unit", world.infantry, world.infantry, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.unit->HasPendingCompleteMission(c.other, c.task), c.pending) << c.name;
    // One cancel has to clear both units' lists, or the other unit would keep an entry for an
    // event that is gone.
    completion->Cancel();
    EXPECT_TRUE(world.brigade1->GetEvents().empty());
    EXPECT_TRUE(world.infantry->GetEvents().empty());
}

// Adding does not look for duplicates, so the event has two entries and each removal takes one.
// The third call finds nothing and leaves the modification count alone: three calls, but a rise of
// 2.
TEST_F(ScenRealForceEventQueueTest, AnEventListedTwiceGoesOncePerRemoval)
{
    ForceTestEvent* twice = Event(world.infantry, 1);
    world.infantry->AddEvent(twice);
    // Read after both additions, so that the difference counts removals alone.
    const std::int32_t before = world.infantry->GetModificationCount();
    world.infantry->RemoveEvent(twice);
    EXPECT_TRUE(world.infantry->HasQueuedEvent(twice));
    EXPECT_EQ(world.infantry->GetModificationCount(), before + 1);
    world.infantry->RemoveEvent(twice);
    EXPECT_FALSE(world.infantry->HasQueuedEvent(twice));
    world.infantry->RemoveEvent(twice);
    EXPECT_EQ(world.infantry->GetModificationCount(), before + 2);
}

TEST_F(ScenRealForceEventQueueTest, AnExecutingCurrentEventIsReplacedButStaysAlive)
{
    ForceTestEvent* running = Event(nullptr, 7);
    ForceTestEvent* next = Event(nullptr, 9);
    // Held, so that the cancelled event can still be asked where it is.
    const CPtr<ScenEvent> held(next);
    world.infantry->SetCurrentEvent(running);
    // The executing mark decides the old event's fate when it is replaced: marked, it stays in the
    // scenario; unmarked, like the next one further down, it is cancelled.
    running->SetExecuting(1);
    world.infantry->SetCurrentEvent(next);
    EXPECT_EQ(world.infantry->GetCurrentEvent(), next);
    EXPECT_EQ(world.infantry->GetLastEventType(), 7);
    EXPECT_TRUE(Listed(running));

    // Clearing the current event counts as a replacement too: type 9 becomes the last event type.
    world.infantry->SetCurrentEvent(nullptr);
    EXPECT_EQ(world.infantry->GetLastEventType(), 9);
    EXPECT_FALSE(Listed(next));
}

// A new task takes the old task's event, which is the unit's current event.
TEST_F(ScenRealForceEventQueueTest, ChangingTheTaskDropsTheOldTasksEvent)
{
    ScenTask* old = world.Add<ScenTask>();
    old->SetForceGroup(world.Group(world.infantry));
    world.infantry->SetTask(old);
    ForceTestEvent* step = Event(nullptr, 9);
    const CPtr<ScenEvent> held(step);
    old->SetTaskEvent(step);
    world.infantry->SetCurrentEvent(step);
    // One call has to clear three places: the old task's event, the unit's current event and the
    // scenario's list.
    world.infantry->SetTask(nullptr);
    EXPECT_EQ(old->GetTaskEvent(), nullptr);
    EXPECT_EQ(world.infantry->GetCurrentEvent(), nullptr);
    EXPECT_FALSE(Listed(step));
}

TEST_F(ScenRealForceEventQueueTest, CancellingTheQueueLeavesOnlyWhatIsExecutingOrGone)
{
    ForceTestEvent* first = Event(world.infantry, 1);
    ForceTestEvent* running = Event(world.infantry, 2);
    // Marked in the middle of the queue, so cancelling must step over it and still reach the
    // events behind it. The result of 1 is the number of events left.
    running->SetExecuting(1);
    ForceTestEvent* last = Event(world.infantry, 3);
    ScenReceiveOrdersEvent* orders = Orders(world.infantry, world.brigade1, Minute(5));
    // The IDs are taken while the events live. Nothing here holds the events, so their pointers
    // must not be used after the cancel.
    const std::vector<std::int32_t> goneIDs = {first->GetObjectID(), last->GetObjectID(), orders->GetObjectID()};
    // Test events do not take themselves off the unit's list when cancelled:
    // the queue still ends, and without them.
    EXPECT_EQ(world.infantry->CancelQueuedEvents(), 1);
    EXPECT_TRUE(world.infantry->HasQueuedEvent(running));
    EXPECT_TRUE(Listed(running));
    for (const std::int32_t id : goneIDs) {
        // The list mixes two classes and does not say which an ID belongs to, so both are asked.
        EXPECT_EQ(world.scenarioDatabase->GetObject(ForceTestEvent::GetStaticClassID(), id), nullptr);
        EXPECT_EQ(world.scenarioDatabase->GetObject(ScenReceiveOrdersEvent::GetStaticClassID(), id), nullptr);
    }
}
} // namespace
