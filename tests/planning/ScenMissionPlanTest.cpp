// A mission plan's members: its stored form at each version, the repairs
// made as older files load, damaged files, its task lists and its deletion.

#include "MissionPlanTestWorld.h"

#include "planning/ScenAbandonMissionEvent.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

namespace
{
namespace V = ScenVersions;

// Builds small plans in a test world and checks them in one of two ways. Some tests act on the
// live plan, adding, sorting or deleting, and read the result straight back. The others note
// object IDs, write the world out, reopen it and fetch the plan again by ID, so what they check
// has been through the stored form. Where a damaged file is wanted, a callback changes the bytes
// of one stored plan between the writing and the reading. A plan that cannot be read shows up as a
// null result of the lookup.
class ScenMissionPlanTest : public ::testing::Test
{
protected:
    // GoogleTest makes a new fixture, and so a new world, for each test but not for each case of a
    // loop. Tests that loop over files therefore call NewScenario at the top of the loop body.
    MissionPlanTestWorld w;
};

// Every stored member set apart from its default, stored at a version and
// read back: a member stored from a later version comes back as its default.
TEST_F(ScenMissionPlanTest, TheStoredFormKeepsWhatEachVersionStoresAndDefaultsTheRest)
{
    // The flags tell which members a file of that version brings back. Members without a flag are
    // expected back from every version in the table.
    struct Case
    {
        std::int32_t version;
        bool planningRevision;
        bool secondList;
        bool chainLinks;
        bool crossingList;
        bool chainTime;
    };
    // Each row but the last writes the version just before the one that brought in a member, so
    // the table climbs like a stair. At the chain links' version less one the second list is
    // already kept, while links, crossing list and chain time are not. A newly stored member needs
    // a row of its own and a flag in the rows before it.
    const Case cases[] = {
        {V::kScenVersionMissionPlanSecondExtraTasks - 1, false, false, false, false, false},
        {V::kScenVersionMissionPlanChainLinks - 1, false, true, false, false, false},
        {V::kScenVersionMissionPlanCrossingList - 1, false, true, true, false, false},
        {V::kScenVersionMissionPlanChainTime - 1, false, true, true, true, false},
        {V::kScenVersionMissionPlanPlanningRevision - 1, false, true, true, true, true},
        {V::kScenVersionCurrent, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        w.world.NewScenario();
        ScenRealForce* hq = w.Unit();
        ScenRealForce* sub = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, sub, TaskType::kAttack);
        ScenMissionPlan* next = w.Plan(hq, sub, TaskType::kAttack);
        // Both ends are set by hand, because linking a plan forward does not give the next plan
        // its way back.
        plan->SetNextPlan(next);
        next->SetPrevPlan(plan);
        ScenTask* boss = w.Task(hq, TaskType::kAttack);
        plan->SetBossTask(boss);
        ScenTask* first = w.PlanTask(plan, sub, TaskType::kMove, 1);
        ScenTask* support = w.PlanTask(plan, sub, TaskType::kDefend, 19);
        // The two extra lists get different tasks, support here and first in the list filled by
        // AddListedTask. Both are plan tasks as well, so the plan's own list must still come back
        // with two entries, not four.
        plan->AddFirstExtraTask(support);
        plan->AddListedTask(first);
        auto* crossing = w.world.Add<ScenCrossingPoint>();
        auto* listed = w.world.Add<ScenCrossingPoint>();
        // Two separate crossings tell the single reference from the list: the ID check on the
        // reference fails if the listed crossing comes back in its place.
        plan->SetCrossingPoint(crossing);
        plan->AddCrossingPoint(listed);
        // The two revisions must differ, because an older file gives the planning revision the
        // timing revision's value. With equal numbers the check could not tell a stored 9 from the
        // fallback to 5.
        plan->SetTimingRevision(5);
        plan->SetPlanningRevision(9);
        plan->SetChainTime(w.In(30));
        plan->SetRetimedAt(w.In(-20));
        plan->SetSituationValue(CPodFloat::FromRaw(1234));
        // A new plan is Future, so any other status shows that the value came from the file.
        plan->SetStatus(ScenMissionPlan::kStatusAbandoned);
        const std::int32_t id = plan->GetObjectID();
        // The checks below use these by position: 0 boss, 1 objective, 2 mission task, 3 and 4 the
        // plan tasks, 5 the operation plan, 6 the total group, 7 and 8 the crossings, 9 the next
        // plan. Add new IDs at the end, or the later positions shift.
        const std::int32_t ids[] = {boss->GetObjectID(), plan->GetObjectiveTask()->GetObjectID(),
                                    plan->GetMissionTask()->GetObjectID(), first->GetObjectID(),
                                    support->GetObjectID(), hq->GetOpPlan()->GetObjectID(),
                                    plan->GetTotalForceGroup()->GetObjectID(), crossing->GetObjectID(),
                                    listed->GetObjectID(), next->GetObjectID()};
        // The times are copied out before the write, so that the comparison does not go back to
        // the old plan object after the world has been reopened.
        const FPDateTime chainTime = plan->GetChainTime();
        const FPDateTime retimed = plan->GetRetimedAt();
        w.world.WriteAndReopen(c.version);

        const ScenMissionPlan* loaded = w.world.Get<ScenMissionPlan>(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetRetimedAt(), retimed);
        ASSERT_NE(loaded->GetBossTask(), nullptr);
        EXPECT_EQ(loaded->GetBossTask()->GetObjectID(), ids[0]);
        EXPECT_EQ(loaded->GetObjectiveTask()->GetObjectID(), ids[1]);
        EXPECT_EQ(loaded->GetMissionTask()->GetObjectID(), ids[2]);
        EXPECT_EQ(loaded->GetTimingRevision(), 5);
        // The default here is not zero: a file without a planning revision gives 5, the timing
        // revision set above, and the current version gives the 9.
        EXPECT_EQ(loaded->GetPlanningRevision(), c.planningRevision ? 9 : 5);
        EXPECT_EQ(loaded->GetStatus(), ScenMissionPlan::kStatusAbandoned);
        ASSERT_EQ(loaded->GetPlanTasks().size(), 2U);
        EXPECT_EQ(loaded->GetPlanTasks()[0].GetObjectID(), ids[3]);
        ASSERT_NE(loaded->GetOpPlan(), nullptr);
        EXPECT_EQ(loaded->GetOpPlan()->GetObjectID(), ids[5]);
        EXPECT_EQ(loaded->GetSituationValue(), CPodFloat::FromRaw(1234));
        // This test does not set the value, so 1 is simply what a new plan starts with, carried
        // through the file.
        EXPECT_EQ(loaded->GetStoredValue1(), CPodFloat(1));
        ASSERT_NE(loaded->GetTotalForceGroup(), nullptr);
        EXPECT_EQ(loaded->GetTotalForceGroup()->GetObjectID(), ids[6]);
        EXPECT_NE(loaded->GetCoreForceGroup(), nullptr);
        EXPECT_NE(loaded->GetMainForceGroup(), nullptr);
        ASSERT_EQ(loaded->GetFirstExtraTasks().size(), 1U);
        EXPECT_EQ(loaded->GetFirstExtraTasks()[0].GetObjectID(), ids[4]);
        EXPECT_EQ(loaded->GetSecondExtraTasks().size(), c.secondList ? 1U : 0U);
        ASSERT_NE(loaded->GetCrossingPoint(), nullptr);
        EXPECT_EQ(loaded->GetCrossingPoint()->GetObjectID(), ids[7]);
        EXPECT_EQ(loaded->GetCrossingList().size(), c.crossingList ? 1U : 0U);
        EXPECT_EQ(loaded->GetNextPlan() != nullptr, c.chainLinks);
        // Following the link is allowed only where the version stores it; in the first two rows
        // the next plan is null.
        if (c.chainLinks) {
            EXPECT_EQ(loaded->GetNextPlan()->GetObjectID(), ids[9]);
        }
        EXPECT_EQ(loaded->GetChainTime(), c.chainTime ? chainTime : FPZeroDateTime);
        // Never stored.
        EXPECT_EQ(loaded->GetPendingMissionTask(), nullptr);
        EXPECT_EQ(loaded->GetWithheldTaskCount(), 0);
    }
}

// Files before the task classes of plans: an objective of any class but the
// two objective classes becomes "blank", a mission task of neither mission
// class a derived mission task; later files keep what they hold.
TEST_F(ScenMissionPlanTest, OlderFilesGiveTheObjectiveAndMissionTasksTheirClasses)
{
    struct Case
    {
        std::int32_t version;
        std::int32_t objectiveClass;
        std::int32_t missionClass;
        std::int32_t objectiveLoaded;
        std::int32_t missionLoaded;
    };
    // The last version that still gets the repair. The final case uses the next version up, so the
    // two sides of the boundary are both tested.
    const std::int32_t old = V::kScenVersionMissionPlanTaskClasses - 1;
    // The first three rows mix classes that are kept with classes that are replaced, so the two
    // tasks are seen to be judged separately: in the first the objective turns blank while the
    // mission task stays, in the second it is the other way round. The last row holds the second
    // row's mission class and the first row's objective class, and keeps both.
    const Case cases[] = {
        {old, TaskClass::kPlayerTask, TaskClass::kTempMissionTask, TaskClass::kBlank, TaskClass::kTempMissionTask},
        {old, TaskClass::kTempObjectiveTask, TaskClass::kPlanTask, TaskClass::kTempObjectiveTask,
         TaskClass::kDerivedMissionTask},
        {old, TaskClass::kSideTask, TaskClass::kPlayerTask, TaskClass::kBlank, TaskClass::kDerivedMissionTask},
        {V::kScenVersionMissionPlanTaskClasses, TaskClass::kPlayerTask, TaskClass::kPlanTask, TaskClass::kPlayerTask,
         TaskClass::kPlanTask},
    };
    for (const Case& c : cases) {
        // Three of the cases share a version, so the objective's class is added to tell them apart
        // in a failure message.
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.objectiveClass));
        w.world.NewScenario();
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
        plan->GetObjectiveTask()->SetTaskClass(c.objectiveClass);
        plan->GetMissionTask()->SetTaskClass(c.missionClass);
        const std::int32_t id = plan->GetObjectID();
        w.world.WriteAndReopen(c.version);
        const ScenMissionPlan* loaded = w.world.Get<ScenMissionPlan>(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetObjectiveTask()->GetTaskClass(), c.objectiveLoaded);
        EXPECT_EQ(loaded->GetMissionTask()->GetTaskClass(), c.missionLoaded);
    }
}

// An objective task copied from another plan belongs to the plan that loads it.
TEST_F(ScenMissionPlanTest, ALoadedObjectiveOfAnotherPlanComesToThisPlan)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenMissionPlan* other = w.Plan(hq, hq, TaskType::kDefend);
    // The plan still holds the task as its objective while the task names the other plan as its
    // owner. On loading, the plan that holds it wins.
    plan->GetObjectiveTask()->SetMissionPlan(other);
    const std::int32_t id = plan->GetObjectID();
    w.world.WriteAndReopen();
    const ScenMissionPlan* loaded = w.world.Get<ScenMissionPlan>(id);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetObjectiveTask()->GetMissionPlan(), loaded);
}

// The status is one byte: status 4 is the byte 4 right after the mission
// task's reference; a byte no status has makes the plan unreadable.
TEST_F(ScenMissionPlanTest, TheStatusIsOneByteAndABadOneIsDamagedData)
{
    struct Case
    {
        std::uint8_t byte;
        bool readable;
    };
    // 0 and 4 are the lowest and highest bytes accepted and 5 is the first one past them. 255
    // would be -1 if the byte were read as signed, so a check of the upper bound alone on a signed
    // value would let it through.
    for (const Case& c : {Case{4, true}, Case{0, true}, Case{5, false}, Case{255, false}}) {
        SCOPED_TRACE(int{c.byte});
        w.world.NewScenario();
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
        // The file is first written with status 4 in every case. The case that puts 4 back
        // therefore shows that passing through the callback does not itself spoil the plan.
        plan->SetStatus(ScenMissionPlan::kStatusAbandoned);
        const std::int32_t id = plan->GetObjectID();
        const std::int32_t missionID = plan->GetMissionTask()->GetObjectID();
        // Set once the byte has been replaced. Without it the two readable cases would pass even
        // if the callback had not found the plan.
        bool seen = false;
        w.world.WriteAndReopen(V::kScenVersionCurrent, [&](std::int32_t classID, std::int32_t objectID,
                                                           std::vector<std::uint8_t>& bytes) {
            if (classID != ScenMissionPlan::GetStaticClassID() || objectID != id)
                return;
            // A reference is stored as two four-byte numbers, the class ID and then the object ID.
            // Looking for the mission task's pair finds the status without a fixed offset, which
            // would move whenever a member is stored ahead of it.
            std::uint8_t pattern[8];
            const std::int32_t taskClass = ScenTask::GetStaticClassID();
            std::memcpy(pattern, &taskClass, 4);
            std::memcpy(pattern + 4, &missionID, 4);
            const auto found = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
            // Inside the callback a failed ASSERT returns from the lambda, not from the test. The
            // flag then stays false and the check after the reopening reports it as well.
            ASSERT_NE(found, bytes.end());
            ASSERT_LT(found + 8, bytes.end());
            // Then the Plan Tasks' count: 0.
            EXPECT_EQ(*(found + 8), 4);
            EXPECT_EQ(*(found + 9), 0);
            *(found + 8) = c.byte;
            seen = true;
        });
        const ScenMissionPlan* loaded = w.world.Get<ScenMissionPlan>(id);
        EXPECT_TRUE(seen);
        // This has to be an ASSERT and cover both outcomes: an unreadable plan is expected to be
        // null, and the status is read only from one that was loaded.
        ASSERT_EQ(loaded != nullptr, c.readable);
        if (loaded != nullptr) {
            EXPECT_EQ(loaded->GetStatus(), c.byte);
        }
    }
}

// A reference to an object of another class than the member's, and a list
// count beyond the bytes left, make the plan unreadable.
TEST_F(ScenMissionPlanTest, AWrongClassReferenceOrAnOverlongCountIsDamagedData)
{
    struct Case
    {
        const char* what;
        bool countTooLong;
    };
    for (const Case& c : {Case{"boss task names a force group", false}, Case{"plan task count", true}}) {
        SCOPED_TRACE(c.what);
        w.world.NewScenario();
        ScenRealForce* hq = w.Unit();
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
        ScenTask* boss = w.Task(hq, TaskType::kDefend);
        plan->SetBossTask(boss);
        // Exactly one plan task, so the list is stored as the count 1 followed by a reference that
        // begins with the task class ID. The callback searches for that pair.
        ScenTask* task = w.PlanTask(plan, hq, TaskType::kDefend, 16);
        const std::int32_t id = plan->GetObjectID();
        const std::int32_t bossID = boss->GetObjectID();
        const std::int32_t taskID = task->GetObjectID();
        const std::int32_t groupID = plan->GetTotalForceGroup()->GetObjectID();
        w.world.WriteAndReopen(V::kScenVersionCurrent, [&](std::int32_t classID, std::int32_t objectID,
                                                           std::vector<std::uint8_t>& bytes) {
            if (classID != ScenMissionPlan::GetStaticClassID() || objectID != id)
                return;
            const std::int32_t taskClass = ScenTask::GetStaticClassID();
            // The first change turns the count 1 into 2147483647, the largest signed 32-bit
            // number, with no such number of entries behind it. The second swaps the boss task's
            // reference for that of the plan's total force group. That object does exist, so what
            // makes the reference bad is its class and not a missing ID.
            if (c.countTooLong)
                EXPECT_TRUE(MissionPlanReplacePair(bytes, 1, taskClass, 0x7FFFFFFF, taskClass));
            else
                EXPECT_TRUE(MissionPlanReplacePair(bytes, taskClass, bossID, ScenForceGroup::GetStaticClassID(),
                                                   groupID));
        });
        EXPECT_EQ(w.world.Get<ScenMissionPlan>(id), nullptr);
        // The objects it names are untouched.
        EXPECT_NE(w.world.Get<ScenTask>(taskID), nullptr);
        EXPECT_NE(w.world.Get<ScenForceGroup>(groupID), nullptr);
    }
}

TEST_F(ScenMissionPlanTest, ANewPlanIsAFuturePlanRetimedNowWithTheZeroChainTime)
{
    // Added directly instead of through the helper that the other tests use, so the values are
    // those of a plan nobody has filled in yet. With no tasks set, its start time is a default
    // date-time.
    auto* plan = w.world.Add<ScenMissionPlan>();
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusFuture);
    EXPECT_EQ(plan->GetRetimedAt(), w.Now());
    EXPECT_EQ(plan->GetChainTime(), FPZeroDateTime);
    EXPECT_EQ(plan->GetStoredValue1(), CPodFloat(1));
    EXPECT_EQ(plan->GetStartTime(), FPDateTime());
}

// Each list holds a task once, and each add makes the task the plan's.
TEST_F(ScenMissionPlanTest, EachListHoldsATaskOnceAndMakesItThePlans)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenTask* task = w.Task(hq, TaskType::kMove);
    struct Adder
    {
        const char* list;
        void (ScenMissionPlan::*add)(ScenTask*);
        // The noexcept is part of what the pointer accepts: a getter that loses it no longer fits
        // the table and the test stops compiling.
        const ScenMissionPlan::TaskList& (ScenMissionPlan::*get)() const noexcept;
    };
    const Adder adders[] = {{"plan tasks", &ScenMissionPlan::AddPlanTask, &ScenMissionPlan::GetPlanTasks},
                            {"first extra", &ScenMissionPlan::AddFirstExtraTask, &ScenMissionPlan::GetFirstExtraTasks},
                            {"second extra", &ScenMissionPlan::AddListedTask, &ScenMissionPlan::GetSecondExtraTasks}};
    for (const Adder& adder : adders) {
        SCOPED_TRACE(adder.list);
        // The task keeps its place in the lists of earlier rounds, but its owner is cleared.
        // Otherwise the owner set by the first add would satisfy the check for the other two
        // lists.
        task->SetMissionPlan(nullptr);
        (plan->*adder.add)(task);
        (plan->*adder.add)(task);
        EXPECT_EQ((plan->*adder.get)().size(), 1U);
        EXPECT_EQ(task->GetMissionPlan(), plan);
    }
}

// Deleting a list's tasks takes them out of the other lists too; each task
// listed twice over is deleted once.
TEST_F(ScenMissionPlanTest, DeletingPlanTasksEmptiesTheExtraListsOfThem)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenTask* a = w.PlanTask(plan, hq, TaskType::kMove, 16);
    ScenTask* b = w.PlanTask(plan, hq, TaskType::kDefend, 19);
    // Each task sits in the plan's list and in one extra list, b in the first and a in the second,
    // so both extra lists have something to lose.
    plan->AddFirstExtraTask(b);
    plan->AddListedTask(a);
    // The IDs are taken first because the task pointers must not be followed once the tasks are
    // deleted.
    const std::int32_t ids[] = {a->GetObjectID(), b->GetObjectID()};
    plan->DeletePlanTasks();
    EXPECT_TRUE(plan->GetPlanTasks().empty());
    EXPECT_TRUE(plan->GetFirstExtraTasks().empty());
    EXPECT_TRUE(plan->GetSecondExtraTasks().empty());
    for (std::int32_t id : ids)
        EXPECT_EQ(w.world.Get<ScenTask>(id), nullptr);
}

// Equal starts sort by object ID whatever order they were listed in.
TEST_F(ScenMissionPlanTest, SortingByStartBreaksTiesByObjectID)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenTask* early = w.Task(hq, TaskType::kMove, TaskStatus::kFuture, 10);
    ScenTask* low = w.Task(hq, TaskType::kMove, TaskStatus::kFuture, 30);
    ScenTask* high = w.Task(hq, TaskType::kMove, TaskStatus::kFuture, 30);
    // Listed in the reverse of the expected order, with starts 30, 30 and 10. The sort has to
    // bring early to the front and also swap the two equal ones, so merely keeping the listed
    // order of ties would fail.
    for (ScenTask* task : {high, low, early})
        plan->AddPlanTask(task);
    plan->SortPlanTasks();
    ASSERT_EQ(plan->GetPlanTasks().size(), 3U);
    EXPECT_EQ(plan->GetPlanTasks()[0].Get(), early);
    EXPECT_EQ(plan->GetPlanTasks()[1].Get(), low);
    EXPECT_EQ(plan->GetPlanTasks()[2].Get(), high);

    // By status: Current, Future, Abandoned, Completed; equal ones by ID.
    low->SetStatus(TaskStatus::kCompleted);
    // With low Completed and early Abandoned, high is still Future and comes first. The result
    // differs from the order by start, so the second sort has to move tasks.
    early->SetStatus(TaskStatus::kAbandoned);
    plan->SortPlanTasksByStatus();
    EXPECT_EQ(plan->GetPlanTasks()[0].Get(), high);
    EXPECT_EQ(plan->GetPlanTasks()[1].Get(), early);
    EXPECT_EQ(plan->GetPlanTasks()[2].Get(), low);
}

// Deleting a plan: its tasks and groups go, its chain neighbours let go of
// it, its boss task forgets it, and only its own queued abandon-mission
// event at the headquarters is cancelled.
TEST_F(ScenMissionPlanTest, DeletingAPlanTakesItsOwnAndLetsGoOfItsNeighbours)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* sub = w.Unit();
    ScenMissionPlan* prev = w.Plan(hq, sub, TaskType::kMove, false);
    ScenMissionPlan* plan = w.Plan(hq, sub, TaskType::kMove, false);
    ScenMissionPlan* next = w.Plan(hq, sub, TaskType::kMove, false);
    prev->SetNextPlan(plan);
    plan->SetPrevPlan(prev);
    plan->SetNextPlan(next);
    next->SetPrevPlan(plan);
    ScenTask* boss = w.Task(hq, TaskType::kMove);
    plan->SetBossTask(boss);
    // Setting the boss task also enters the plan in that task's own list. This makes sure the
    // entry exists, so that finding the list empty after the deletion means something.
    ASSERT_EQ(boss->GetMissionPlans().size(), 1U);
    ScenTask* task = w.PlanTask(plan, sub, TaskType::kMove, 16);
    hq->GetOpPlan()->AddDeferredPlan(plan);
    auto* own = w.world.Add<ScenAbandonMissionEvent>();
    own->SetForce(hq);
    own->SetMissionPlan(plan);
    auto* others = w.world.Add<ScenAbandonMissionEvent>();
    others->SetForce(hq);
    // Same kind of event and same headquarters, but for the next plan. Cancelling by force or by
    // event type alone would take this one too.
    others->SetMissionPlan(next);
    // No call here queues the event explicitly; giving it a force and a plan is enough. If that
    // changed, the later check that it is gone would pass for the wrong reason.
    ASSERT_TRUE(hq->HasQueuedEvent(own));
    const std::int32_t ids[] = {task->GetObjectID(), plan->GetObjectiveTask()->GetObjectID(),
                                plan->GetMissionTask()->GetObjectID()};
    const std::int32_t groups[] = {plan->GetTotalForceGroup()->GetObjectID(), plan->GetCoreForceGroup()->GetObjectID(),
                                   plan->GetMainForceGroup()->GetObjectID()};
    const std::int32_t ownID = own->GetObjectID();

    // Taking the plan out of the operation plan does not destroy it: its ID is still read and
    // Delete still called afterwards. The ID must be read before Delete.
    hq->GetOpPlan()->RemoveMissionPlan(plan);
    const std::int32_t planID = plan->GetObjectID();
    plan->Delete();

    EXPECT_EQ(w.world.Get<ScenMissionPlan>(planID), nullptr);
    // The chain is cut, not closed: the previous and next plans are not joined to each other but
    // both end up without a neighbour on that side.
    EXPECT_EQ(next->GetPrevPlan(), nullptr);
    EXPECT_EQ(prev->GetNextPlan(), nullptr);
    EXPECT_TRUE(boss->GetMissionPlans().empty());
    EXPECT_FALSE(hq->GetOpPlan()->IsDeferredPlan(plan));
    for (std::int32_t id : ids)
        EXPECT_EQ(w.world.Get<ScenTask>(id), nullptr) << id;
    for (std::int32_t id : groups)
        EXPECT_EQ(w.world.Get<ScenForceGroup>(id), nullptr) << id;
    EXPECT_EQ(w.world.Get<ScenAbandonMissionEvent>(ownID), nullptr);
    EXPECT_TRUE(hq->HasQueuedEvent(others));
    // One event left, the one for the next plan.
    EXPECT_EQ(hq->GetEvents().size(), 1U);
}

// Deleting a bridge-building plan takes it off its crossing's using list
// only; a plan of any other type leaves every list.
TEST_F(ScenMissionPlanTest, DeletingAPlanTakesItOffItsCrossingsLists)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* bridging = w.Plan(hq, hq, TaskType::kConstructBridge, false);
    ScenMissionPlan* listedOnly = w.Plan(hq, hq, TaskType::kMove, false);
    auto* crossing = w.world.Add<ScenCrossingPoint>();
    auto* further = w.world.Add<ScenCrossingPoint>();
    // The two links are made from opposite ends. Here the crossing takes in the plan and the
    // plan's crossing point is set with it; below, the plan takes in a crossing and appears in
    // that crossing's list. Either way both objects hold the link, so the deletion has to clear
    // the crossing's side.
    crossing->AddBridgingMission(bridging, false);
    ASSERT_EQ(bridging->GetCrossingPoint(), crossing);
    listedOnly->AddCrossingPoint(further);
    ASSERT_TRUE(further->ContainsBridgingMission(listedOnly));

    hq->GetOpPlan()->RemoveMissionPlan(bridging);
    bridging->Delete();
    hq->GetOpPlan()->RemoveMissionPlan(listedOnly);
    listedOnly->Delete();
    EXPECT_TRUE(crossing->IsBridgingListEmpty());
    EXPECT_TRUE(further->IsBridgingListEmpty());
}
} // namespace
