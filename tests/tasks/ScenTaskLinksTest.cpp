// A task's place in its side's lists, in its chains and links, its change
// level, what its deletion lets go of, and its clamped times and timing
// estimate.

#include "scenario/ScenTestSupport.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "foundation/GridLoc.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each test, or each case in a loop, builds its own world, so what one case leaves in a side's
// lists can't reach the next. Objects made here go into the fixture's database, and nothing in the
// struct deletes them.
struct LinkWorld
{
    // Both sides are in the scenario before a task is made, because Task falls back on the first
    // of them when no side is given.
    LinkWorld()
    {
        // The loop variable is a reference to the pointer, so the assignment fills the array
        // itself. A plain copy would leave both entries null.
        for (ScenSide*& side : sides) {
            side = Add<ScenSide>();
            fixture.scenario->AddSide(side);
        }
    }

    // A new object of the class in the fixture's database.
    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // The side reaches the task only through its force: the task gets a new group, then a real
    // force of the wanted side, then its type. A fresh attack made this way is already in its
    // side's list, with no status set, as the copy tests assert.
    ScenTask* Task(std::int32_t type, bool withGroup = true, ScenSide* side = nullptr)
    {
        auto* task = Add<ScenTask>();
        // Without a group there is no force either, so the side argument has no effect and the
        // task belongs to no side.
        if (withGroup) {
            task->SetForceGroup(Add<ScenForceGroup>());
            auto* force = Add<ScenRealForce>();
            force->SetSide(side != nullptr ? side : sides[0]);
            task->SetForce(force);
        }
        task->SetType(type);
        return task;
    }

    // Minutes count from the test scenario's start, so At(60) is one hour in. Tests on a bare task
    // that need no clock use small plain FPDateTime values instead.
    FPDateTime At(std::int32_t minute) const { return FPDateTime(kScenTestStartMinutes + minute); }

    ScenTestScenario fixture;
    ScenSide* sides[2] = {};
};

// A plain search that stops at the first match. It can't tell one entry from two, so a test that
// cares about duplicates must check the list's size as well.
bool Lists(const CPodVector<CPodIDPtr<ScenTask>>& list, const ScenTask* task)
{
    for (const CPodIDPtr<ScenTask>& entry : list)
        if (entry == task)
            return true;
    return false;
}

// Three tasks, one for each kind of list, go through the same statuses together, and a fourth
// without a group must stay out throughout.
TEST(ScenTaskLinksTest, LiveTasksStayInTheirSidesListsAndLeaveThemWhenNoLongerLive)
{
    LinkWorld world;
    ScenSide& side = *world.sides[0];
    ScenTask* attack = world.Task(TaskType::kAttack);
    ScenTask* delay = world.Task(TaskType::kDelay);
    ScenTask* fup = world.Task(TaskType::kMove);
    // The task is a plain move; its plan task type alone earns it a place in this list. That is
    // why clearing that type at the end takes it out again while its status is still live.
    fup->SetPlanTaskType(PlanTaskType::kFupReorg);
    ScenTask* groupless = world.Task(TaskType::kAttack, false);
    // It is a current attack, so only the lack of a group keeps it unlisted. If it were taken in,
    // the size check below would count 2.
    groupless->SetStatus(TaskStatus::kCurrent);

    struct Step
    {
        std::int32_t status;
        // The order of the steps matters. Future to current goes from one live status to another,
        // where registering again would list the task twice; completed and abandoned are each
        // followed by a live status, so the task must also find its way back.
        bool listed;
    } const steps[] = {
        {TaskStatus::kFuture, true},     {TaskStatus::kCurrent, true},  {TaskStatus::kCompleted, false},
        {TaskStatus::kCurrent, true},    {TaskStatus::kAbandoned, false}, {TaskStatus::kFuture, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status);
        for (ScenTask* task : {attack, delay, fup})
            task->SetStatus(step.status);
        EXPECT_EQ(Lists(side.GetOffensiveTasks(), attack), step.listed);
        EXPECT_EQ(Lists(side.GetDelayTasks(), delay), step.listed);
        EXPECT_EQ(Lists(side.GetFupReorgTasks(), fup), step.listed);
        EXPECT_EQ(side.GetOffensiveTasks().GetSize(), step.listed ? 1 : 0) << "never twice, never the groupless one";
        EXPECT_FALSE(Lists(world.sides[1]->GetOffensiveTasks(), attack));
    }
    // A new type moves the task between the lists.
    attack->SetType(TaskType::kDelay);
    // The last step left the attack in the future status, so it is still live and its change of
    // list comes from the type alone.
    EXPECT_FALSE(Lists(side.GetOffensiveTasks(), attack));
    EXPECT_TRUE(Lists(side.GetDelayTasks(), attack));
    fup->SetPlanTaskType(PlanTaskType::kUnspecified);
    EXPECT_FALSE(Lists(side.GetFupReorgTasks(), fup));
}

// The chain a, b, c has each tie set at both ends, and b also has a mutual link to an assault.
// Taking b out must mend both directions and clear the link held by the other task.
TEST(ScenTaskLinksTest, ATaskTakenOutOfAChainBridgesItsNeighbours)
{
    LinkWorld world;
    ScenTask* a = world.Task(TaskType::kMove);
    ScenTask* b = world.Task(TaskType::kMove);
    ScenTask* c = world.Task(TaskType::kMove);
    ScenTask* linked = world.Task(TaskType::kAssault);
    a->AddFollowingTask(b);
    b->AddPrecedingTask(a);
    b->AddFollowingTask(c);
    c->AddPrecedingTask(b);
    b->AddLinkedTask(linked);
    linked->AddLinkedTask(b);
    // The linked task is found by its type: it is the only link b has and it is an assault.
    EXPECT_EQ(b->FindLinkedAssault(), linked);

    b->UnlinkFromChains();
    // Both halves of the bridge are checked, a to c and c back to a. With only one of them, walks
    // forward and backward along the chain would disagree.
    EXPECT_TRUE(a->HasFollowingTask(c));
    EXPECT_FALSE(a->HasFollowingTask(b));
    EXPECT_TRUE(c->HasPrecedingTask(a));
    EXPECT_FALSE(c->HasPrecedingTask(b));
    EXPECT_FALSE(b->HasTaskLinks());
    EXPECT_FALSE(linked->HasLinkedTask(b));

    // The last of a chain only leaves its predecessors.
    c->UnlinkFromChains();
    // Nothing follows c, so there is no task to bridge to, and a is left as a chain of one.
    EXPECT_TRUE(a->HasNoFollowingTask());
    EXPECT_TRUE(c->HasNoPrecedingTask());
}

// Following b leads to c and back to b, so a walk that did not remember the tasks it had visited
// would never return.
TEST(ScenTaskLinksTest, TheWalkToTheLastTasksEndsOnACycle)
{
    LinkWorld world;
    ScenTask* a = world.Task(TaskType::kMove);
    ScenTask* b = world.Task(TaskType::kMove);
    ScenTask* c = world.Task(TaskType::kMove);
    ScenTask* last = world.Task(TaskType::kMove);
    // a -> b -> c -> b (a cycle a file may hold), and b -> last.
    a->AddFollowingTask(b);
    b->AddFollowingTask(c);
    b->AddFollowingTask(last);
    c->AddFollowingTask(b);
    std::vector<ScenTask*> lasts;
    a->CollectLastTasks(lasts);
    // Both b and c have a follower, so neither counts as a last task, even though c's only
    // follower has already been visited.
    EXPECT_EQ(lasts, std::vector<ScenTask*>{last});
    std::vector<ScenTask*> all;
    a->CollectAllFollowingTasks(all);
    // The starting task is not in the result, and b appears once although both a and c lead to it.
    // The order is part of the check: b first, then c, then last.
    EXPECT_EQ(all, (std::vector<ScenTask*>{b, c, last}));
}

// A raise may land higher than asked: from 5, asking for 6 gives 7, and from 6, asking for 8 gives
// 9. From 4, asking for 6 gives just 6, so the result depends on the current level too. Asking for
// less, as 3 from 6, changes nothing.
TEST(ScenTaskLinksTest, ChangeLevelsOnlyRiseAndSkipThePlannersSteps)
{
    struct Case
    {
        std::int32_t current;
        std::int32_t raise;
        std::int32_t expected;
    } const cases[] = {{5, 6, 7}, {7, 8, 9}, {6, 8, 9}, {6, 3, 6}, {0, 1, 1}, {4, 6, 6}, {9, 9, 9}};
    for (const Case& c : cases) {
        ScenTask task;
        task.SetPlannerValue(c.current);
        // The count is read after the level is set up, so that whatever the setter adds to it is
        // not mistaken for the effect of the raise.
        const auto before = task.GetModificationCount();
        task.RaisePlannerValue(c.raise);
        EXPECT_EQ(task.GetPlannerValue(), c.expected) << c.current << " raised to " << c.raise;
        // A raise that leaves the level as it was, such as 9 to 9, must not count as a
        // modification either.
        EXPECT_EQ(task.GetModificationCount() != before, c.expected != c.current);
    }
}

// Each timestamp adds one to the revision. With false as the second argument the committed
// revision follows, 1 and 1; with true it stays behind, 2 against 1, while the time itself is
// still stored.
TEST(ScenTaskLinksTest, ATimestampCountsARevisionAndCommitsItUnlessKept)
{
    ScenTask task;
    task.SetTimestamp(FPDateTime(100), false);
    EXPECT_EQ(task.GetRevision(), 1);
    EXPECT_EQ(task.GetCommittedRevision(), 1);
    task.SetTimestamp(FPDateTime(101), true);
    EXPECT_EQ(task.GetRevision(), 2);
    EXPECT_EQ(task.GetCommittedRevision(), 1);
    EXPECT_EQ(task.GetTimestamp(), FPDateTime(101));
}

// Three events hang on the task: a running completion, a waiting abandonment and a running
// abandonment. They are held here through CPtr, so the test can still ask each for its database
// after the task is deleted.
TEST(ScenTaskLinksTest, DeletionLeavesARunningEventItsTaskGoneAndCancelsTheRest)
{
    LinkWorld world;
    ScenTask* a = world.Task(TaskType::kAttack);
    ScenTask* task = world.Task(TaskType::kAttack);
    a->AddFollowingTask(task);
    task->AddPrecedingTask(a);

    CPtr<ScenCompleteMissionEvent> running(new ScenCompleteMissionEvent());
    world.fixture.database->AddObject(running.Get());
    // Setting the task is enough for a completion event to appear in the task's own list. The
    // abandon events below are added to the task explicitly.
    running->SetTask(task);
    running->SetTime(world.At(5));
    world.fixture.scenario->PostEvent(running.Get());
    // All three events are posted to the scenario; this mark is what separates a running one from
    // one still waiting.
    running->SetExecuting(1);
    ASSERT_EQ(task->GetCompletionEvents().size(), 1U) << "the event lists itself with its task";

    CPtr<ScenAbandonMissionEvent> waiting(new ScenAbandonMissionEvent());
    world.fixture.database->AddObject(waiting.Get());
    waiting->SetTime(world.At(9));
    world.fixture.scenario->PostEvent(waiting.Get());
    task->AddAbandonEvent(waiting.Get());
    CPtr<ScenAbandonMissionEvent> runningAbandon(new ScenAbandonMissionEvent());
    world.fixture.database->AddObject(runningAbandon.Get());
    runningAbandon->SetTime(world.At(5));
    world.fixture.scenario->PostEvent(runningAbandon.Get());
    // A second running event, of the other kind, shows that the exception for running events holds
    // in both of the task's event lists.
    runningAbandon->SetExecuting(1);
    task->AddAbandonEvent(runningAbandon.Get());

    task->Delete();
    // The event survives the deletion, so its pointer to the task has to be cleared; otherwise it
    // would go on executing with a task that is gone.
    EXPECT_EQ(running->GetTask(), nullptr);
    EXPECT_NE(running->GetDatabase(), nullptr) << "a running event stays";
    EXPECT_NE(runningAbandon->GetDatabase(), nullptr);
    EXPECT_EQ(waiting->GetDatabase(), nullptr) << "a waiting one is cancelled";
    EXPECT_TRUE(a->HasNoFollowingTask());
    EXPECT_FALSE(Lists(world.sides[0]->GetOffensiveTasks(), task));
}

// ----- Times -----

TEST(ScenTaskTimesTest, RequestedTimesStayBetweenNowAndTheScenariosEnd)
{
    LinkWorld world;
    world.fixture.scenario->SetCurrentTime(world.At(60));
    ScenTask* task = world.Task(TaskType::kMove);
    struct Case
    {
        std::int32_t requested;
        // With the clock at minute 60, a request for 10 is lifted to 60. A request for 2885 is cut
        // to 2880, the scenario's end two days after its start. A request exactly at the current
        // minute is kept.
        std::int32_t stored;
    } const cases[] = {{10, 60}, {60, 60}, {200, 200}, {2 * 1440 + 5, 2 * 1440}};
    for (const Case& c : cases) {
        // The end is set before the start in each case, and both get the same request, so the
        // start never has to pass the end.
        task->SetEndTimeAfter(world.At(c.requested));
        EXPECT_EQ(task->GetEndTime(), world.At(c.stored)) << c.requested;
        task->SetStartTimeAfter(world.At(c.requested));
        EXPECT_EQ(task->GetStartTime(), world.At(c.stored)) << c.requested;
    }
}

TEST(ScenTaskTimesTest, AnHHourIsKeptWithinTheTaskAndTheEndWinsWhenTheyCross)
{
    ScenTask task;
    task.SetStart(FPDateTime(100));
    task.SetEnd(FPDateTime(200));
    task.SetHHourClamped(FPDateTime(250));
    // The task runs from 100 to 200, so 250 comes down to the end, and 50 is lifted to the start.
    EXPECT_EQ(task.GetHHour(), FPDateTime(200));
    task.SetHHourClamped(FPDateTime(50));
    EXPECT_EQ(task.GetHHour(), FPDateTime(100));
    // Now the end, 90, lies before the start, 100, and no value can satisfy both limits. Asked for
    // 95, the task stores 90: the end has the last word.
    task.SetEnd(FPDateTime(90));
    task.SetHHourClamped(FPDateTime(95));
    EXPECT_EQ(task.GetHHour(), FPDateTime(90));
}

TEST(ScenTaskTimesTest, AFinishedTasksTimesAheadComeBackToNowAndThosePastStay)
{
    struct Case
    {
        const char* name;
        std::int32_t start, end, startAt, hHour;
        // There is no column for the wanted H-hour because it takes the resulting start. In the
        // last case it moves from 50 to 20, although both lie in the past.
        std::int32_t wantStart, wantEnd, wantStartAt;
    } const cases[] = {
        {"all ahead", 130, 190, 150, 160, 100, 100, 100},
        {"under way", 40, 190, 60, 70, 40, 100, 60},
        {"all past", 20, 80, 30, 50, 20, 80, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask task;
        task.SetStart(FPDateTime(c.start));
        task.SetEnd(FPDateTime(c.end));
        task.SetStartAtTime(FPDateTime(c.startAt));
        task.SetHHour(FPDateTime(c.hHour));
        // Each time later than 100 is pulled back to 100 and the earlier ones stay. For the task
        // under way, the end goes from 190 to 100 while the start stays at 40 and the start-at
        // time at 60.
        task.PullTimesBackTo(FPDateTime(100));
        EXPECT_EQ(task.GetStartTime(), FPDateTime(c.wantStart));
        EXPECT_EQ(task.GetEndTime(), FPDateTime(c.wantEnd));
        EXPECT_EQ(task.GetStartAtTime(), FPDateTime(c.wantStartAt));
        // The H-hour is the start, whenever that is.
        EXPECT_EQ(task.GetHHour(), FPDateTime(c.wantStart));
    }
}

// An H-hour only one minute on counts as reached, so 1 gives false and 2 gives true. Within the
// task, being ahead and being waited for go together.
TEST(ScenTaskTimesTest, AnHHourIsAheadFromTwoMinutesOn)
{
    LinkWorld world;
    ScenTask task;
    task.SetStart(world.At(0));
    task.SetEnd(world.At(100));
    const struct
    {
        std::int32_t hHour;
        bool ahead;
    } cases[] = {{0, false}, {1, false}, {2, true}, {100, true}};
    for (const auto& c : cases) {
        task.SetHHour(world.At(c.hHour));
        EXPECT_EQ(task.IsHHourAhead(), c.ahead) << c.hHour;
        EXPECT_EQ(task.IsWaitingForHHour(), c.ahead) << c.hHour;
    }
    // The task ends at minute 100. An H-hour on that very minute is still waited for, while one at
    // 101 is ahead but the task would be over before it came.
    task.SetHHour(world.At(101));
    EXPECT_TRUE(task.IsHHourAhead());
    EXPECT_FALSE(task.IsWaitingForHHour()) << "after the end";
}

TEST(ScenTaskTimesTest, LeadTimesWithoutAForce)
{
    LinkWorld world;
    // The factor of 2 shows that the estimate scales with the orders delay: a move's 5 minutes
    // become 10.
    world.fixture.scenario->SetOrdersDelay(CPodFloat(2));
    const struct
    {
        const char* name;
        std::int32_t type;
        std::int32_t mode;
        bool preceded;
        // Fire gives 0 in mode 0 and 6 in mode 1, less than a move's 10. Mode 2 falls back to the
        // same 10 when there is no force to ask, and a task with a predecessor needs no lead of
        // its own.
        std::uint32_t minutes;
    } cases[] = {
        {"fire, mode 0", TaskType::kFire, 0, false, 0},
        {"fire, mode 1", TaskType::kFire, 1, false, 6},
        {"move, mode 1", TaskType::kMove, 1, false, 10},
        {"move, mode 2, no force", TaskType::kMove, 2, false, 10},
        {"move, preceded", TaskType::kMove, 1, true, 0},
    };
    for (const auto& c : cases) {
        // The task is made without a group, so it has no force, and the estimate can't draw on a
        // unit's planning time.
        ScenTask* task = world.Task(c.type, false);
        task->SetStart(world.At(30));
        if (c.preceded)
            task->AddPrecedingTask(world.Task(TaskType::kMove, false));
        EXPECT_EQ(task->EstimateLeadTime(FPZeroDateTime, c.mode, FPZeroDateTime, nullptr).GetMinutes(), c.minutes)
            << c.name;
    }
    // A reference after the base gives the time between, unscaled.
    ScenTask* task = world.Task(TaskType::kMove, false);
    task->SetStart(world.At(30));
    // The reference at 47 less the start at 30 gives 17 minutes. The delay factor of 2, still set
    // from above, would have made it 34.
    EXPECT_EQ(task->EstimateLeadTime(world.At(47), 2, FPZeroDateTime, nullptr).GetMinutes(), 17U);
}

TEST(ScenTaskTimesTest, ATaskThatCannotMakeItsHHourLowersItsTimingFactor)
{
    LinkWorld world;
    // A lead of 5 minutes times 24: 120 minutes.
    world.fixture.scenario->SetOrdersDelay(CPodFloat(24));
    ScenTask* task = world.Task(TaskType::kMove, false);
    task->SetStart(world.At(0));
    task->SetEnd(world.At(600));
    task->SetHHour(world.At(60));
    task->EstimateTiming(nullptr, 1, nullptr);
    // Starting at 0 with a lead of 120 minutes, the task would be ready at 120, an hour after its
    // H-hour of 60. The start-at time is therefore brought forward, to 45.
    EXPECT_EQ(task->GetStartAtTime(), world.At(45));
    // 0.4 + 0.5 x 45/120, in the game's fixed point.
    const CPodFloat expected = CPodFloat(0.4) + CPodFloat(0.5) * CPodFloat::FromRatio(45, 120);
    // Exact equality can be asked for because the expected value is built in the same fixed-point
    // type, with that type's own rounding.
    EXPECT_EQ(task->GetTimingFactor(), expected);
    // The raw value has 4096 steps to one. The decimal result, 0.4 + 0.1875 = 0.5875, would be
    // 2406.4 steps, which no raw value can hold, so this check allows a small difference.
    EXPECT_NEAR(task->GetTimingFactor().GetRaw() / 4096.0, 0.5875, 0.001);

    // Already lower: kept.
    task->SetTimingFactor(CPodFloat(0.45));
    task->EstimateTiming(nullptr, 1, nullptr);
    // The same shortfall would give about 0.5875 again, but the estimate only lowers the factor,
    // so the smaller 0.45 stands.
    EXPECT_EQ(task->GetTimingFactor(), CPodFloat(0.45));

    // Time enough: StartAt is the arrival and the factor stays.
    task->SetTimingFactor(CPodFloat(1));
    // The H-hour of 300 now lies well after the arrival at 120. The factor was first put back to
    // 1, since the 0.45 from before would have hidden whether the estimate left it alone.
    task->SetHHour(world.At(300));
    task->EstimateTiming(nullptr, 1, nullptr);
    EXPECT_EQ(task->GetStartAtTime(), world.At(120));
    EXPECT_EQ(task->GetTimingFactor(), CPodFloat(1));
}

TEST(ScenTaskTimesTest, RemainingTimeRunsToTheEndOfTheEndMinute)
{
    LinkWorld world;
    // The task below is bare and is never handed to this world, yet its remaining time is measured
    // from this clock, so the world has to exist and be set first.
    world.fixture.scenario->SetCurrentTime(world.At(50));
    ScenTask task;
    task.SetStart(world.At(40));
    task.SetEnd(world.At(60));
    // The start at 40 has passed, so the count runs from now, 50, to 60 with the end minute
    // included: 60 - 50 + 1 = 11.
    EXPECT_EQ(task.GetRemainingTime().GetMinutes(), 11U);
    task.SetStart(world.At(55));
    // The start is still ahead, so the count runs from it instead of from now: 60 - 55 + 1 = 6.
    EXPECT_EQ(task.GetRemainingTime().GetMinutes(), 6U);
    task.SetEnd(world.At(49));
    // The minutes are compared as an unsigned number, so an end already past has to give zero and
    // not a negative difference.
    EXPECT_EQ(task.GetRemainingTime().GetMinutes(), 0U);
}
} // namespace

namespace
{
TEST(ScenTaskQueryTest, ABridgeSiteIsAlwaysSevenHundredMetresSquare)
{
    LinkWorld world;
    ScenTask* source = world.Task(TaskType::kMove);
    // One source measure is above 700 and the other below it, so neither copying them nor applying
    // a simple upper or lower limit would give 700 for both.
    source->SetFrontage(2000);
    source->SetDepth(50);
    ScenTask* bridge = world.Task(TaskType::kConstructBridge);
    bridge->CopyFormationFrom(*source, true, false, nullptr, nullptr);
    EXPECT_EQ(bridge->GetFrontage(), 700);
    EXPECT_EQ(bridge->GetDepth(), 700);

    // Asked to reset the area, or from a source without one: none.
    bridge->CopyFormationFrom(*source, true, true, nullptr, nullptr);
    // The reset wins over the fixed bridge size, and it also clears the 700 left by the copy
    // before.
    EXPECT_EQ(bridge->GetFrontage(), 0);
    EXPECT_EQ(bridge->GetDepth(), 0);
}

TEST(ScenTaskQueryTest, TheFormationCopyTakesTypeAndAFacingSetByHand)
{
    LinkWorld world;
    ScenTask* source = world.Task(TaskType::kMove);
    source->SetFormationType(2);
    source->SetFacingAuto(false);
    source->SetFacing(CPodFloat(1.5));
    ScenTask* task = world.Task(TaskType::kMove);
    task->CopyFormationFrom(*source, true, false, nullptr, nullptr);
    EXPECT_EQ(task->GetFormationType(), 2);
    EXPECT_EQ(task->GetFacing(), CPodFloat(1.5));
    // The automatic flag is copied along with the angle, so the new task's facing is also marked
    // as set by hand.
    EXPECT_FALSE(task->GetFacingAuto());
}

TEST(ScenTaskQueryTest, OneWaypointIsNeverControlled)
{
    LinkWorld world;
    ScenTask* task = world.Task(TaskType::kMove);
    task->AssignWaypoints(CPodVector<ScenTask::Point>{ScenTask::Point(500, 500)});
    EXPECT_FALSE(task->AreWaypointsControlled());
}

TEST(ScenTaskQueryTest, AttacksFurtherDownTheChainAreFoundEvenThroughACycle)
{
    LinkWorld world;
    ScenTask* move = world.Task(TaskType::kMove);
    ScenTask* next = world.Task(TaskType::kMove);
    ScenTask* attack = world.Task(TaskType::kAttack);
    move->AddFollowingTask(next);
    next->AddFollowingTask(move);
    // With no attack in reach the search has to go right round the loop and stop by itself. Once
    // an attack is added it could end early, so this check is the one that proves the cycle is
    // handled.
    EXPECT_FALSE(move->LeadsToAttack(false));
    next->AddFollowingTask(attack);
    EXPECT_TRUE(move->LeadsToAttack(false));
    // This plan task type is what makes the attack an independent one. The task's type is still
    // attack, so the search without the flag goes on finding it.
    attack->SetPlanTaskType(9);
    EXPECT_FALSE(move->LeadsToAttack(true)) << "an independent attack is skipped when asked";
    EXPECT_TRUE(move->LeadsToAttack(false));
}

// The walk goes along followers, predecessors and plain links alike, starting from a.
TEST(ScenTaskQueryTest, ConnectedLiveTasksLeaveOutFinishedOnes)
{
    LinkWorld world;
    ScenTask* a = world.Task(TaskType::kMove);
    ScenTask* b = world.Task(TaskType::kMove);
    ScenTask* done = world.Task(TaskType::kMove);
    ScenTask* c = world.Task(TaskType::kMove);
    a->AddFollowingTask(b);
    b->AddPrecedingTask(a);
    b->AddLinkedTask(c);
    b->AddFollowingTask(done);
    done->SetStatus(TaskStatus::kCompleted);
    std::vector<ScenTask*> out;
    a->CollectConnectedLiveTasks(out);
    // The starting task is not put in first; it comes second, reached again through b's
    // predecessor. The completed task is left out although b leads straight to it.
    EXPECT_EQ(out, (std::vector<ScenTask*>{b, a, c}));
}
} // namespace

TEST(ScenTaskQueriesTest, ATaskIsAtItsSidesObjectiveWithinTheRadiusOfAnObjectiveWorthPoints)
{
    const struct
    {
        const char* name;
        bool itself;
        bool condition;
        std::int32_t points;
        // Read only for tasks below the objective. The objective itself keeps its place, so the
        // 5000 in the first case has no effect.
        std::int32_t distance;
        bool at;
    } cases[] = {
        {"the objective itself", true, true, 10, 5000, true},
        {"an objective worth no points", true, true, 0, 0, false},
        {"an objective without a condition", true, false, 10, 0, false},
        {"a task on the radius", false, true, 10, 500, true},
        {"a task a metre beyond it", false, true, 10, 501, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkWorld world;
        ScenTask* objective = world.Task(TaskType::kAttack);
        objective->SetTaskClass(TaskClass::kSideTask);
        objective->SetLocation({10000, 10000});
        // A radius of (1200 + 800) / 4 = 500 m.
        objective->SetFrontage(1200);
        objective->SetDepth(800);
        if (c.condition) {
            auto* condition = world.Add<ScenVictoryCondition>();
            condition->SetObjective(objective);
            condition->SetOccupationPoints(c.points);
            // With no time points, the occupation points alone decide whether the objective is
            // worth anything; in the second case both are zero.
            condition->SetTimePoints(0);
            world.sides[0]->AddVictoryCondition(condition);
        }
        // In the first three cases the task under test is the objective itself, so only the
        // victory condition and its points can change the answer.
        ScenTask* task = objective;
        if (!c.itself) {
            // Two levels below the objective, through a plain boss task.
            ScenTask* middle = world.Task(TaskType::kAttack);
            auto* upper = world.Add<ScenMissionPlan>();
            upper->SetBossTask(objective);
            middle->SetMissionPlan(upper);
            task = world.Task(TaskType::kAttack);
            // The way up is task, lower plan, middle task, upper plan, objective. The middle task
            // is not the side's objective, so the search must climb past it instead of stopping at
            // the first boss task.
            auto* lower = world.Add<ScenMissionPlan>();
            lower->SetBossTask(middle);
            task->SetMissionPlan(lower);
            // The offset lies along one axis only, so it is the full distance: 500 is still inside
            // the radius, 501 is out.
            task->SetLocation({10000 + c.distance, 10000});
        }
        EXPECT_EQ(task->IsAtSideObjective(), c.at);
    }
}

TEST(ScenTaskQueriesTest, APlanTaskIsInItsPlansListsWhileThePlanHoldsIt)
{
    const struct
    {
        const char* name;
        std::int32_t taskClass;
        bool planTask;
        bool secondExtra;
        // The task's class counts before the lists do: in the last case the plan holds the task in
        // both, and the answer is still no.
        bool in;
    } cases[] = {
        {"among the plan tasks", TaskClass::kPlanTask, true, false, true},
        {"in the second extra list", TaskClass::kPlanTask, false, true, true},
        {"in neither", TaskClass::kPlanTask, false, false, false},
        {"a mission task the plan lists", TaskClass::kDerivedMissionTask, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkWorld world;
        ScenTask* task = world.Task(TaskType::kMove);
        task->SetTaskClass(c.taskClass);
        auto* plan = world.Add<ScenMissionPlan>();
        // The task points at the plan in each case. The case in neither list shows that this
        // pointer alone is not enough; the plan has to hold the task as well.
        task->SetMissionPlan(plan);
        if (c.planTask)
            plan->AddPlanTask(task);
        if (c.secondExtra)
            plan->AddListedTask(task);
        EXPECT_EQ(task->IsInPlanLists(), c.in);
    }
    LinkWorld world;
    EXPECT_FALSE(world.Task(TaskType::kMove)->IsInPlanLists()) << "without a mission plan";
}

// ----- Copy -----

TEST(ScenTaskCopyTest, ACopyTakesTheTemplatesOrdersAndKeepsItsOwnLinks)
{
    LinkWorld world;
    world.fixture.scenario->SetCurrentTime(world.At(30));
    // The template belongs to the second side and the copy starts on the first, so the move from
    // one side's lists to the other's can be seen.
    ScenTask* source = world.Task(TaskType::kAttack, true, world.sides[1]);
    source->SetStatus(TaskStatus::kCurrent);
    source->SetPlanTaskType(PlanTaskType::kFupReorg);
    source->SetEnd(world.At(90));
    source->SetHHour(world.At(45));
    source->SetLocation({5000, 6000});
    source->SetFrontage(800);
    source->SetAggro(CPodFloat(0.25));
    source->SetLosses(CPodFloat(0.75));
    source->SetTimingFactor(CPodFloat(0.5));
    source->SetAmbushFlag(true);
    source->SetAvoidFriendliesFlag(false);
    source->SetOptionDistance(1200);
    // The mission task made from an objective keeps its ask for the guns.
    source->SetMainGroupTaskFlag(true);
    source->SetEventStartedFlag(true);
    source->SetTaskClass(TaskClass::kDerivedMissionTask);
    // This leaves the template at revision 1 with a timestamp of minute 20. The copy must show
    // neither: it starts again at revision 0 and is stamped with the scenario's clock, 30.
    source->SetTimestamp(world.At(20), false);
    source->SetPlayerOrderNumber(4);

    // The copy was a Delay of the first side, with a chain and links.
    ScenTask* task = world.Task(TaskType::kDelay);
    ScenTask* before = world.Task(TaskType::kMove);
    task->AddPrecedingTask(before);
    before->AddFollowingTask(task);
    task->SetPlayerOrderNumber(9);
    ASSERT_TRUE(Lists(world.sides[0]->GetDelayTasks(), task));

    // One call has to take the task off its old side's delay list, bring over the orders and the
    // group's content, and list it again under its new type and side.
    task->CopyFrom(*source);
    EXPECT_EQ(task->GetType(), TaskType::kAttack);
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(task->GetPlanTaskType(), PlanTaskType::kFupReorg);
    EXPECT_EQ(task->GetEndTime(), world.At(90));
    EXPECT_EQ(task->GetHHour(), world.At(45));
    EXPECT_EQ(task->GetLocation(), source->GetLocation());
    EXPECT_EQ(task->GetFrontage(), 800);
    EXPECT_EQ(task->GetAggro(), CPodFloat(0.25));
    EXPECT_EQ(task->GetLosses(), CPodFloat(0.75));
    EXPECT_EQ(task->GetTimingFactor(), CPodFloat(0.5));
    EXPECT_TRUE(task->GetAmbushFlag());
    EXPECT_FALSE(task->GetAvoidFriendliesFlag());
    EXPECT_EQ(task->GetOptionDistance(), 1200);
    EXPECT_TRUE(task->GetMainGroupTaskFlag());
    EXPECT_EQ(task->GetTaskClass(), TaskClass::kDerivedMissionTask);
    // The template has this flag set, but it tells how far that task's run has come, so the copy
    // starts with it clear.
    EXPECT_FALSE(task->GetEventStartedFlag());
    // A fresh revision at the highest change level.
    EXPECT_EQ(task->GetPlannerValue(), 10);
    EXPECT_EQ(task->GetRevision(), 0);
    EXPECT_EQ(task->GetCommittedRevision(), 0);
    EXPECT_EQ(task->GetTimestamp(), world.At(30));
    // The template's group, in the copy's own group.
    EXPECT_NE(task->GetForceGroup(), source->GetForceGroup());
    // The two groups are separate objects, yet both lead to the same force, which is how the copy
    // ends up on the template's side.
    EXPECT_EQ(task->GetForce(), source->GetForce());
    // Registered anew, with the side of the group it now holds.
    EXPECT_FALSE(Lists(world.sides[0]->GetDelayTasks(), task));
    // The copy is now in two lists at once: one for its type, attack, and one for its plan task
    // type.
    EXPECT_TRUE(Lists(world.sides[1]->GetOffensiveTasks(), task));
    EXPECT_TRUE(Lists(world.sides[1]->GetFupReorgTasks(), task));
    // What stays the copy's own.
    EXPECT_TRUE(task->HasPrecedingTask(before));
    EXPECT_TRUE(before->HasFollowingTask(task));
    EXPECT_EQ(task->GetPlayerOrderNumber(), 9);
    // The template is untouched.
    EXPECT_EQ(source->GetRevision(), 1);
    EXPECT_TRUE(Lists(world.sides[1]->GetOffensiveTasks(), source));
}

TEST(ScenTaskCopyTest, ACompletedTemplateLeavesTheCopyInNoList)
{
    LinkWorld world;
    ScenTask* source = world.Task(TaskType::kAttack);
    source->SetStatus(TaskStatus::kCompleted);
    ScenTask* task = world.Task(TaskType::kAttack);
    // The copy must be listed beforehand, or its absence afterwards would prove nothing.
    ASSERT_TRUE(Lists(world.sides[0]->GetOffensiveTasks(), task));
    task->CopyFrom(*source);
    EXPECT_FALSE(Lists(world.sides[0]->GetOffensiveTasks(), task));
    // Copying itself changes nothing.
    task->SetPlannerValue(2);
    task->CopyFrom(*task);
    // A real copy sets the level to 10, as the test above shows. The 2 that remains proves that
    // copying a task onto itself returns without touching it.
    EXPECT_EQ(task->GetPlannerValue(), 2);
}

// ----- Cached records -----

TEST(ScenTaskQueryTest, CachedRecordsAreRefreshedOnceAMinuteAndNeverWhenTakenAsTheyAre)
{
    LinkWorld world;
    ScenTask* task = world.Task(TaskType::kMove);
    world.fixture.scenario->SetCurrentTime(world.At(10));
    // Made on first use; taken as it is, not judged yet.
    EXPECT_EQ(task->GetSituation(true).GetRefreshTime(), FPZeroDateTime);
    // A new record starts with this true, and the first refresh turns it false. That makes it a
    // sign of whether the record has been judged yet.
    EXPECT_TRUE(task->GetSituation(true).movedRecently);
    ScenTaskSituation& situation = task->GetSituation(false);
    EXPECT_EQ(situation.GetRefreshTime(), world.At(10));
    EXPECT_FALSE(situation.movedRecently) << "a force that never moved";
    // A marker written by hand: a refresh sets it back to 0, as the end of this part shows, so
    // finding 2 means that none took place.
    situation.timingState = 2;
    EXPECT_EQ(task->GetSituation(false).timingState, 2) << "once a minute";

    world.fixture.scenario->SetCurrentTime(world.At(500));
    // The record is refreshed in place and its address stays the same, so the reference taken
    // earlier can be read throughout the test.
    EXPECT_EQ(&task->GetSituation(true), &situation);
    EXPECT_EQ(situation.timingState, 2) << "as it is, however old";
    EXPECT_EQ(situation.GetRefreshTime(), world.At(10));
    task->GetSituation(false);
    EXPECT_EQ(situation.timingState, 0);
    EXPECT_EQ(situation.GetRefreshTime(), world.At(500));

    TaskEnemySuperGrids& superGrids = task->GetEnemySuperGrids(false);
    EXPECT_EQ(superGrids.GetComputedTime(), world.At(500));
    // The cell is planted by hand. It survives being taken as it is a minute later, and the
    // rebuild that follows finds no enemy in this world and drops it.
    superGrids.SetCells({GridLoc(3, 4)});
    world.fixture.scenario->SetCurrentTime(world.At(501));
    EXPECT_EQ(task->GetEnemySuperGrids(true).cells.size(), 1U);
    EXPECT_TRUE(task->GetEnemySuperGridCells().empty()) << "rebuilt when older than now";
    EXPECT_EQ(superGrids.GetComputedTime(), world.At(501));
}

TEST(ScenTaskQueryTest, TheLossesLevelIsAShareOfTheGroupsFullStrength)
{
    struct Case
    {
        std::int32_t full;
        std::int32_t current;
        double level;
        // The level is turned into a whole number of men before comparing: half of 101 is 50.5,
        // cut to 50, so 49 is below and 50 is not. At level 0 even an empty group is not below.
        // For the large case, 600000 x 4096 is more than a signed 32-bit number holds.
        bool below;
    } const cases[] = {
        {100, 49, 0.5, true},   {100, 50, 0.5, false},  {101, 49, 0.5, true},      {101, 50, 0.5, false},
        {100, 0, 0.0, false},   {100, 99, 1.0, true},   {100, 100, 1.0, false},
        // Beyond the fixed-point range of whole numbers: still exact.
        {600000, 299999, 0.5, true}, {600000, 300000, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " of " << c.full << " at " << c.level);
        LinkWorld world;
        ScenTask* task = world.Task(TaskType::kMove);
        task->SetLosses(CPodFloat(c.level));
        // Taken in this minute, so the figures set here are the ones read.
        ScenForceGroupValues* values = task->GetForceGroupValues(false);
        ASSERT_NE(values, nullptr);
        // The figures are written straight into the record the task keeps, in place of a count of
        // real men. The clock does not move before the check, so no refresh overwrites them.
        values->estabPersonnel = c.full;
        values->personnel = c.current;
        EXPECT_EQ(task->IsBelowLossesLevel(), c.below);
    }
    LinkWorld world;
    EXPECT_FALSE(world.Task(TaskType::kMove, false)->IsBelowLossesLevel()) << "without a group";
}

TEST(ScenTaskQueryTest, AnAttackLacksAnAssaultPhaseWhenItsPlanListsAttacksOnly)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t taskClass;
        // How the plan is found: 0 the task's own, 1 by boss task, 2 by type
        // and place, 3 none.
        std::int32_t found;
        std::vector<std::int32_t> listed;
        // True needs an offensive task, a plan that can be found, at least one attack or probe in
        // it, and no assault. A move fails the first of these, and a plan listing only a move
        // fails the third.
        bool lacks;
    } const cases[] = {
        {"an attack mission with attacks only", TaskType::kAttack, TaskClass::kDerivedMissionTask, 0,
         {TaskType::kMove, TaskType::kAttack}, true},
        {"a probe with an assault planned", TaskType::kProbe, TaskClass::kTempMissionTask, 0,
         {TaskType::kProbe, TaskType::kAssault}, false},
        {"a move", TaskType::kMove, TaskClass::kDerivedMissionTask, 0, {TaskType::kAttack}, false},
        {"a plan with no attack", TaskType::kAttack, TaskClass::kDerivedMissionTask, 0, {TaskType::kMove}, false},
        {"a boss task's plan", TaskType::kAttack, TaskClass::kPlanTask, 1, {TaskType::kAttack}, true},
        {"a plan task's plan by its objective", TaskType::kAttack, TaskClass::kPlanTask, 2, {TaskType::kProbe},
         true},
        {"a player task is not looked up by its objective", TaskType::kAttack, TaskClass::kPlayerTask, 2,
         {TaskType::kAttack}, false},
        {"no plan", TaskType::kAttack, TaskClass::kPlanTask, 3, {TaskType::kAttack}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkWorld world;
        ScenTask* task = world.Task(c.type);
        task->SetTaskClass(c.taskClass);
        task->SetLocation({3000, 3000});
        auto* opPlan = world.Add<ScenOpPlan>();
        // The op plan is attached to the task's force, so the lookups by boss task and by
        // objective reach it from the task by way of that force.
        task->GetForce()->SetOpPlan(opPlan);
        auto* plan = world.Add<ScenMissionPlan>();
        for (const std::int32_t type : c.listed)
            plan->AddPlanTask(world.Task(type));
        ScenTask* objective = world.Task(c.type);
        // The objective shares the task's type and place, which is what the search by type and
        // place compares.
        objective->SetLocation({3000, 3000});
        plan->SetObjectiveTask(objective);
        // Another plan first, which the lookups pass over.
        auto* other = world.Add<ScenMissionPlan>();
        // This plan lists nothing but an attack, so picking it by mistake would give true. The
        // last two cases expect false and would show it.
        other->AddPlanTask(world.Task(TaskType::kAttack));
        opPlan->AddMissionPlan(other);
        if (c.found == 0)
            task->SetMissionPlan(plan);
        if (c.found == 1)
            plan->SetBossTask(task);
        // The plan is left out of the op plan when the task holds it directly, so that case can
        // succeed only through the task's own pointer.
        if (c.found != 0 && c.found != 3)
            opPlan->AddMissionPlan(plan);
        EXPECT_EQ(task->LacksAssaultPhase(), c.lacks);
    }
}

TEST(ScenTaskQueryTest, APlansObjectiveStandsForATaskAtItsPlaceOrNearAPlayersOrder)
{
    struct Case
    {
        const char* name;
        std::int32_t taskClass;
        std::int32_t bossClass;
        std::int32_t type;
        // An ordinary task must stand exactly on the objective, and 1 m off is too far. When the
        // task or the plan's boss task is a player's, a match still holds at 500 m but no longer
        // at 600 m.
        std::int32_t offset;
        bool found;
    } const cases[] = {
        {"at the place", TaskClass::kPlanTask, TaskClass::kPlanTask, TaskType::kDefend, 0, true},
        {"just off it", TaskClass::kPlanTask, TaskClass::kPlanTask, TaskType::kDefend, 1, false},
        {"a player's order 400 m off", TaskClass::kPlayerTask, TaskClass::kPlanTask, TaskType::kDefend, 400, true},
        {"a player's order 500 m off", TaskClass::kPlayerTask, TaskClass::kPlanTask, TaskType::kDefend, 500, true},
        {"a player's order 600 m off", TaskClass::kPlayerTask, TaskClass::kPlanTask, TaskType::kDefend, 600, false},
        {"a player's boss task 400 m off", TaskClass::kPlanTask, TaskClass::kPlayerTask, TaskType::kDefend, 400,
         true},
        {"another type", TaskClass::kPlanTask, TaskClass::kPlanTask, TaskType::kAttack, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkWorld world;
        auto* opPlan = world.Add<ScenOpPlan>();
        auto* empty = world.Add<ScenMissionPlan>();
        // The first plan has neither an objective nor a boss task. The search has to pass over it
        // and go on to the next.
        opPlan->AddMissionPlan(empty);
        auto* plan = world.Add<ScenMissionPlan>();
        // Only the objective's type changes between cases; the task under test is a defend each
        // time. The last case stands at offset 0 and fails by type alone.
        ScenTask* objective = world.Task(c.type);
        objective->SetLocation({4000, 4000});
        plan->SetObjectiveTask(objective);
        ScenTask* boss = world.Task(TaskType::kDefend);
        boss->SetTaskClass(c.bossClass);
        plan->SetBossTask(boss);
        opPlan->AddMissionPlan(plan);
        ScenTask* task = world.Task(TaskType::kDefend);
        task->SetTaskClass(c.taskClass);
        task->SetLocation({4000 + c.offset, 4000});
        EXPECT_EQ(opPlan->FindMissionPlanForTask(*task), c.found ? plan : nullptr);
    }
}
