/*
 * Checks how a task step is bound to a task and its unit, placed in the event queue, run and
 * stored. A step class with a settable event type and a run counter plays the different kinds, and
 * a defend step is used where a file is written. Binding sets the step's time and ordering value
 * and can make it the unit's current event, so whatever influences these, such as the unit ahead
 * or the formation, has to be set up before the step is made. Posting then places it among the
 * scenario's events, and executing it moves the unit's action time.
 */
#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "intel/ScenRoute.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenVersions.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

// A task event of the tests, of any event type; it counts its steps.
class TestTaskStep final : public ScenTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 198; }
    static constexpr const char* GetStaticClassName() { return "TestTaskStep"; }

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return eventType; }
    CPodFloat GetExertionFactor() const override { return CPodFloat(0); }

    // Kept writable so that one class can play move, defend or fire; set it after the step is made
    // and before it runs, as the action time moves by it.
    std::int32_t eventType = 7;
    int performed = 0;

protected:
    void Perform() override { ++performed; }
};

namespace
{
// Built during static initialisation, before the tests run, so that the registry can create a step
// from its class ID alone.
const CPodClassImp<TestTaskStep, CPodFactoryImp<TestTaskStep>> g_testTaskStepClass(ScenTaskEvent::GetStaticClassID(),
                                                                                   *CPodClassRegistry::Get());
} // namespace

const CPodClass& TestTaskStep::GetClass() const
{
    return g_testTaskStepClass;
}

TEST(ScenTaskEventTest, AnUnboundStepOrdersAsMinusOne)
{
    TestTaskStep step;
    EXPECT_EQ(step.GetOrderingValue().GetRaw(), -4095);
    // No unit ahead shows as a negative ID, while the task-event mark is set even on a step
    // without a task.
    EXPECT_FALSE(step.GetTaskLinks().unitAheadID >= 0);
    EXPECT_TRUE(step.GetTaskLinks().isTaskEvent);
}

TEST(ScenTaskEventTest, BindingTimesTheStepForTheNextMinuteOnTheUnitsTick)
{
    TaskEventTestWorld world;
    world.SetNow(0, 10);
    ScenRealForce* unit = world.AddUnit(TaskType::kHold);
    auto* step = world.MakeStep<TestTaskStep>(*unit);

    EXPECT_EQ(step->GetTime(), TaskEventTestWorld::At(0, 10, 1));
    // From the unit's object ID, not the event's.
    EXPECT_EQ(step->GetOrderingValue(), ScenEvent::OrderingValueOf(unit->GetObjectID()));
    EXPECT_NE(step->GetOrderingValue(), ScenEvent::OrderingValueOf(step->GetObjectID()));
    EXPECT_EQ(unit->GetTask()->GetTaskEvent(), step);
    EXPECT_EQ(unit->GetCurrentEvent(), step);
    const ScenEvent::TaskLinks links = step->GetTaskLinks();
    EXPECT_EQ(links.taskID, unit->GetTask()->GetObjectID());
    EXPECT_EQ(links.taskForceID, unit->GetObjectID());
}

TEST(ScenTaskEventTest, TheNextStepReplacesTheUnitsCurrentStep)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kHold);
    // Held by a CPtr because the test still reads the step after the second one has pushed it out
    // of the queue and the database.
    const CPtr<TestTaskStep> first(world.MakeStep<TestTaskStep>(*unit));
    world.fixture.scenario->PostEvent(first.Get());
    auto* second = world.MakeStep<TestTaskStep>(*unit);
    EXPECT_EQ(unit->GetCurrentEvent(), second);
    EXPECT_FALSE(world.fixture.scenario->GetEvents().Contains(first.Get()));
    EXPECT_EQ(first->GetDatabase(), nullptr);
}

TEST(ScenTaskEventTest, AStepOfATaskThatIsNotTheUnitsCurrentTaskLeavesTheUnitsEvent)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kHold);
    ScenTask* current = unit->GetTask();
    auto* step = world.MakeStep<TestTaskStep>(*unit);
    auto* other = new ScenTask();
    world.fixture.database->AddObject(other);
    auto* group = new ScenForceGroup();
    world.fixture.database->AddObject(group);
    other->SetForceGroup(group);
    other->SetForce(unit);
    // Puts the unit's own task back as its current one, whatever binding the second task to the
    // unit did, so that the next step belongs to a task the unit is not carrying out.
    unit->SetTask(current);
    auto* otherStep = dynamic_cast<TestTaskStep*>(CPodClassRegistry::Get()->Create(TestTaskStep::GetStaticClassID()));
    world.fixture.database->AddObject(otherStep);
    otherStep->SetTask(other);
    EXPECT_EQ(other->GetTaskEvent(), otherStep);
    EXPECT_EQ(unit->GetCurrentEvent(), step);
}

TEST(ScenTaskEventTest, AFollowerStepsDirectlyBehindItsUnitAhead)
{
    TaskEventTestWorld world;
    world.SetNow(0, 10);
    ScenRealForce* leader = world.AddUnit(TaskType::kHold);
    // Object IDs 60 apart share a tick.
    for (;;) {
        // Each filler uses up an ID until the next one falls on the leader's tick: with leader 7
        // the loop ends at filler 66, and the follower takes 67, which is 7 modulo 60.
        auto* filler = new ScenTask();
        world.fixture.database->AddObject(filler);
        if ((filler->GetObjectID() + 1) % 60 == leader->GetObjectID() % 60)
            break;
    }
    ScenRealForce* follower = world.AddUnit(TaskType::kHold);
    // Holds only if AddUnit gives its first new ID to the unit itself; if that changes, the test
    // stops here rather than checking the wrong tick.
    ASSERT_EQ(follower->GetObjectID() % 60, leader->GetObjectID() % 60);
    follower->SetUnitAhead(leader);

    auto* leaderStep = world.MakeStep<TestTaskStep>(*leader);
    world.fixture.scenario->PostEvent(leaderStep);
    // Another event of the same minute and tick, posted in between.
    TestTimedEvent* other = world.fixture.AddEventWithID(leader->GetObjectID() + 600, 0);
    // The 600 added to the leader's ID is ten times 60, so this event shares the tick as well as
    // the minute.
    other->SetTime(TaskEventTestWorld::At(0, 10, 1));
    world.fixture.scenario->PostEvent(other);
    auto* followerStep = world.MakeStep<TestTaskStep>(*follower);
    EXPECT_EQ(followerStep->GetUnitAhead(), leader);
    world.fixture.scenario->PostEvent(followerStep);

    const std::vector<std::int32_t> order = world.fixture.scenario->GetEvents().GetObjectIDs();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], leaderStep->GetObjectID());
    // Posted last but placed second: the link to the unit ahead outweighs the order of posting
    // within the same minute and tick.
    EXPECT_EQ(order[1], followerStep->GetObjectID());
    EXPECT_EQ(order[2], other->GetObjectID());
}

TEST(ScenTaskEventTest, FormationOrderingValuesFollowTheFormationList)
{
    struct Case
    {
        std::int32_t index;
        std::int32_t count;
        std::int32_t raw;
    };
    // The raw value is index over count in 4096ths with the fraction dropped towards zero: 2 of 3
    // is 2730.67, kept as 2730, and -1 of 3 becomes -1365. A count of 0 gives -4095 for both
    // indexes tried, so it needs its own branch ahead of any division.
    const Case cases[] = {
        {0, 3, 0}, {1, 3, 1365}, {2, 3, 2730}, {-1, 3, -1365}, {-1, 0, -4095}, {0, 0, -4095},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " of " << c.count);
        EXPECT_EQ(ScenTaskEvent::GetFormationOrderingValue(c.index, c.count).GetRaw(), c.raw);
    }
}

TEST(ScenTaskEventTest, OnlyMovingTaskTypesOfAnOrderlyUnitStepInFormation)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kMove);
    ScenTask& task = *unit->GetTask();
    // The full-frontage flag says nothing about moving in formation.
    task.SetFormationFlag(true);
    EXPECT_FALSE(IsTaskMovingInFormation(task, false));
    // The has-sub-group flag counts only when not strict.
    task.SetHasFormationSubGroup(true);
    EXPECT_FALSE(IsTaskMovingInFormation(task, true));
    EXPECT_TRUE(IsTaskMovingInFormation(task, false));
    unit->SetRoutStatus(kScenRoutRetreating);
    EXPECT_FALSE(IsTaskMovingInFormation(task, false));
    unit->SetRoutStatus(kScenRoutHalted);
    // The unit is halted from here on, so the moving types below also show that a halted rout does
    // not rule out moving in formation, unlike a retreating one; defend fails by its type.
    task.SetType(TaskType::kDefend);
    EXPECT_FALSE(IsTaskMovingInFormation(task, false));
    for (const std::int32_t type : {TaskType::kAssault, TaskType::kCrossRiverAssault, TaskType::kWithdraw}) {
        task.SetType(type);
        EXPECT_TRUE(IsTaskMovingInFormation(task, false)) << type;
    }
}

TEST(ScenTaskEventTest, TheStepClockMovesByTheKindOfStep)
{
    struct Case
    {
        const char* name;
        std::int32_t eventType;
        int stepMinutesAgo;
        int expectedMinutesAgo;
    };
    // Move: now; defend: unchanged; any other kind catches up one minute.
    const Case cases[] = {
        {"move", 9, 10, 0},
        {"defend", 5, 10, 10},
        {"fire ten minutes behind", 7, 10, 9},
        {"bombard one minute behind", 3, 1, 0},
        {"fire at now", 7, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        ScenRealForce* unit = world.AddUnit(TaskType::kHold);
        unit->SetMoveRate(CPodFloat(12));
        // For a fire step ten minutes behind, the action time goes from 10 to 9 minutes ago; one
        // already at now stays there, as the catch-up does not pass the current time.
        unit->SetActionTime(world.Now() - FPDuration(c.stepMinutesAgo));
        auto* step = world.MakeStep<TestTaskStep>(*unit);
        step->eventType = c.eventType;
        TaskEventTestWorld::Run(*step);
        EXPECT_EQ(step->performed, 1);
        EXPECT_EQ(unit->GetActionTime(), world.Now() - FPDuration(c.expectedMinutesAgo));
        EXPECT_EQ(unit->GetMoveRate(), CPodFloat(0));
    }
}

TEST(ScenTaskEventTest, AStepWhoseTaskOrUnitIsGoneDoesNothing)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kHold);
    auto* step = world.MakeStep<TestTaskStep>(*unit);
    // Cuts the task from its unit after binding, so the step was bound but finds no unit; the one
    // below has no task at all.
    unit->GetTask()->SetForce(nullptr);
    step->Execute();
    EXPECT_EQ(step->performed, 0);

    TestTaskStep unbound;
    unbound.Execute();
    EXPECT_EQ(unbound.performed, 0);
}

TEST(ScenTaskEventTest, TheTaskAndUnitAheadSurviveAFileAndOldFilesTakeTheUnitAheadOfTheForce)
{
    // The second version is the last one before the unit ahead was stored with the step, so
    // loading has to take it from the force.
    for (const std::int32_t version :
         {ScenVersions::kScenVersionCurrent, ScenVersions::kScenVersionTaskEventUnitAhead - 1}) {
        SCOPED_TRACE(version);
        TaskEventTestWorld world;
        ScenRealForce* leader = world.AddUnit(TaskType::kHold);
        ScenRealForce* stored = world.AddUnit(TaskType::kHold);
        ScenRealForce* current = world.AddUnit(TaskType::kHold);
        ScenRealForce* unit = world.AddUnit(TaskType::kMove);
        unit->SetUnitAhead(stored);
        auto* step = world.MakeStep<ScenDefendEvent>(*unit);
        const std::int32_t stepID = step->GetObjectID();
        const CPodFloat value = step->GetOrderingValue();
        // After the step was made the unit follows another unit.
        unit->SetUnitAhead(current);
        (void)leader;
        // IDs are noted before the file is written, since the reopened objects are found and
        // compared by ID, not by the old pointers.
        const std::int32_t storedID = stored->GetObjectID();
        const std::int32_t currentID = current->GetObjectID();

        world.fixture.scenario->SetMap(nullptr);
        ScenTestFile file;
        ASSERT_TRUE(world.fixture.WriteAndReopen(file.GetPath(), version));
        auto* loaded = dynamic_cast<ScenDefendEvent*>(
            world.fixture.database->GetObject(ScenDefendEvent::GetStaticClassID(), stepID));
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetTask(), nullptr);
        EXPECT_EQ(loaded->GetOrderingValue(), value);
        ASSERT_NE(loaded->GetUnitAhead(), nullptr);
        EXPECT_EQ(loaded->GetUnitAhead()->GetObjectID(),
                  version >= ScenVersions::kScenVersionTaskEventUnitAhead ? storedID : currentID);
    }
}

TEST(ScenTaskEventTest, FormationUnitsStepInTheirOutermostFormationsMarchOrder)
{
    TaskEventTestWorld world;
    auto* formation = new ScenForceFormation();
    world.fixture.database->AddObject(formation);
    formation->SetType(kScenFormationRoadColumn);
    // Added out of march order, so a value taken from the order of adding would show up as wrong.
    const std::int32_t roles[] = {ScenFormationSubGroup::kRoleRearGuard, ScenFormationSubGroup::kRoleAdvanceGuard,
                                  ScenFormationSubGroup::kRoleMainGuard};
    std::vector<ScenRealForce*> units;
    for (std::int32_t role : roles) {
        ScenRealForce* unit = world.AddUnit(TaskType::kMove);
        auto* subGroup = new ScenFormationSubGroup();
        world.fixture.database->AddObject(subGroup);
        subGroup->SetRootForce(unit);
        subGroup->SetRole(role);
        formation->AddSubGroup(subGroup);
        unit->GetTask()->SetFormationSubGroup(subGroup);
        units.push_back(unit);
    }
    formation->BuildMarchOrder();
    // Advance, Main, Rear Guard: the second, third and first unit.
    EXPECT_EQ(world.MakeStep<TestTaskStep>(*units[1])->GetOrderingValue().GetRaw(), 0);
    EXPECT_EQ(world.MakeStep<TestTaskStep>(*units[2])->GetOrderingValue().GetRaw(), 1365);
    EXPECT_EQ(world.MakeStep<TestTaskStep>(*units[0])->GetOrderingValue().GetRaw(), 2730);

    // A unit of the formation missing from its march order runs first.
    ScenRealForce* late = world.AddUnit(TaskType::kMove);
    auto* lateGroup = new ScenFormationSubGroup();
    world.fixture.database->AddObject(lateGroup);
    lateGroup->SetRootForce(late);
    // The march order is not built again, so this group has place -1 while the count stays at the
    // three listed ones: -1 of 3 gives -1365, where a count of four would give -1024.
    formation->AddSubGroup(lateGroup);
    late->GetTask()->SetFormationSubGroup(lateGroup);
    EXPECT_EQ(world.MakeStep<TestTaskStep>(*late)->GetOrderingValue().GetRaw(), -1365);
}
