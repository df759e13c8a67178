// A headquarters' operation plan: its stored layout at each version and
// what deleting it takes with it.

#include "MissionPlanTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
namespace V = ScenVersions;

// Fixture for op plans built by hand, then stored, reopened or deleted. The world makes the
// objects; the pointers here merely name the parts of the last plan that AddFilledPlan built, so a
// test that reopens or deletes reads the IDs it needs first.
class ScenOpPlanTest : public ::testing::Test
{
protected:
    // A plan of a headquarters with both groups, two mission plans, the
    // second of them put off.
    ScenOpPlan* AddFilledPlan()
    {
        // Calling this again overwrites every pointer of the fixture, which is how the version
        // test gets a fresh set of parts for each case.
        hq = world.AddUnit(nullptr);
        auto* plan = world.Add<ScenOpPlan>();
        plan->SetHQ(hq);
        group = world.Add<ScenForceGroup>();
        group->SetRootForce(hq);
        plan->SetForceGroup(group);
        current = world.Add<ScenForceGroup>();
        plan->SetCurrentForceGroup(current);
        first = world.Add<ScenMissionPlan>();
        second = world.Add<ScenMissionPlan>();
        plan->AddMissionPlan(first);
        plan->AddMissionPlan(second);
        // The second mission goes into both lists: being deferred does not take it out of the
        // mission plans. A filled plan therefore counts two missions and one deferred plan.
        plan->AddDeferredPlan(second);
        return plan;
    }

    ForceTestWorld world;
    ScenRealForce* hq = nullptr;
    ScenForceGroup* group = nullptr;
    ScenForceGroup* current = nullptr;
    ScenMissionPlan* first = nullptr;
    ScenMissionPlan* second = nullptr;
};

TEST_F(ScenOpPlanTest, EachVersionKeepsWhatItStores)
{
    // One stored version and what is expected to survive it. A false flag means that the part is
    // not in the file, and the loader either makes a substitute, as for the current group, or
    // leaves the list empty, as for the deferred plans.
    struct Case
    {
        std::int32_t version;
        bool currentGroup;
        bool deferred;
    };
    // Each constant less one is the last version without that part. The middle row expects
    // deferred plans but no current group, so it holds as long as the deferred plans came in at a
    // lower version than the current group.
    const Case cases[] = {{V::kScenVersionOpPlanDeferredPlans - 1, false, false},
                          {V::kScenVersionOpPlanCurrentGroup - 1, false, true},
                          {V::kScenVersionCurrent, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Each case starts from a new scenario, since the previous pass ended in one reopened from
        // an older layout.
        world.NewScenario();
        // The clock is set before the plan is made because the plan takes its creation time from
        // it. The same 5000 must come back after loading, at every version in the table.
        world.scenario->SetCurrentTime(FPDateTime(5000));
        ScenOpPlan* plan = AddFilledPlan();
        EXPECT_EQ(plan->GetCreated(), FPDateTime(5000));
        EXPECT_EQ(first->GetOpPlan(), plan);
        // Loading builds new objects, so identity across the reopen can be checked by object ID
        // alone. The IDs are read while the written objects are still at hand.
        const std::int32_t planID = plan->GetObjectID();
        const std::int32_t hqID = hq->GetObjectID();
        const std::int32_t groupID = group->GetObjectID();
        const std::int32_t currentID = current->GetObjectID();
        const std::int32_t secondID = second->GetObjectID();
        world.WriteAndReopen(c.version);

        const ScenOpPlan* loaded = world.Get<ScenOpPlan>(planID);
        ASSERT_NE(loaded, nullptr);
        ASSERT_NE(loaded->GetHQ(), nullptr);
        EXPECT_EQ(loaded->GetHQ()->GetObjectID(), hqID);
        ASSERT_NE(loaded->GetForceGroup(), nullptr);
        EXPECT_EQ(loaded->GetForceGroup()->GetObjectID(), groupID);
        // Older files make the current group a new copy of the force group.
        const ScenForceGroup* loadedCurrent = loaded->GetCurrentForceGroup();
        // A current group is required at every version; the stored flag decides which of the two
        // sets of checks below applies to it.
        ASSERT_NE(loadedCurrent, nullptr);
        if (c.currentGroup) {
            EXPECT_EQ(loadedCurrent->GetObjectID(), currentID);
        } else {
            // The substitute must be an object of its own. If it were the force group itself, a
            // later change to the current group would change the planned one as well.
            EXPECT_NE(loadedCurrent->GetObjectID(), groupID);
            EXPECT_NE(loadedCurrent->GetObjectID(), currentID);
            // Equal content and a different ID together show a copy: it has the same forces, the
            // headquarters among them, and can be looked up in the scenario under its new ID like
            // a stored group.
            EXPECT_TRUE(loadedCurrent->IsEqual(*loaded->GetForceGroup()));
            EXPECT_TRUE(loadedCurrent->ContainsForce(loaded->GetHQ()));
            EXPECT_EQ(world.Get<ScenForceGroup>(loadedCurrent->GetObjectID()), loadedCurrent);
        }
        ASSERT_EQ(loaded->GetMissionPlans().size(), 2U);
        // The position is checked as well as the count: the second mission added is still the
        // second after loading, so the order of the list is kept.
        EXPECT_EQ(loaded->GetMissionPlans()[1].GetObjectID(), secondID);
        EXPECT_EQ(loaded->GetDeferredPlans().size(), c.deferred ? 1U : 0U);
        EXPECT_EQ(loaded->GetCreated(), FPDateTime(5000));
    }
}

TEST_F(ScenOpPlanTest, DeletingThePlanDeletesItsMissionsAndGroups)
{
    ScenOpPlan* plan = AddFilledPlan();
    // The IDs are taken before the delete, because afterwards the lookup by ID is the way to show
    // that an object has left the scenario.
    const std::int32_t ids[] = {first->GetObjectID(), second->GetObjectID()};
    const std::int32_t groupIDs[] = {group->GetObjectID(), current->GetObjectID()};
    const std::int32_t planID = plan->GetObjectID();

    plan->Delete();

    for (std::int32_t id : ids)
        EXPECT_EQ(world.Get<ScenMissionPlan>(id), nullptr);
    for (std::int32_t id : groupIDs)
        EXPECT_EQ(world.Get<ScenForceGroup>(id), nullptr);
    EXPECT_EQ(world.Get<ScenOpPlan>(planID), nullptr);
    // The headquarters outlives its plan. The plan refers to the unit, whereas its missions and
    // both groups go with it.
    EXPECT_NE(world.GetUnit(hq->GetObjectID()), nullptr);
}

TEST_F(ScenOpPlanTest, ADeletedMissionLeavesTheDeferredPlans)
{
    ScenOpPlan* plan = AddFilledPlan();
    ASSERT_TRUE(plan->IsDeferredPlan(second));
    // The mission is deleted directly and not through the plan, so the deferred entry has to
    // disappear without the plan being asked to remove it.
    second->Delete();
    EXPECT_FALSE(plan->IsDeferredPlan(second));
    EXPECT_TRUE(plan->ContainsMissionPlan(first));
    // This is the other way out of the list: the plan itself is told to remove a mission.
    plan->RemoveMissionPlan(first);
    EXPECT_FALSE(plan->ContainsMissionPlan(first));
}

class ScenOpPlanQueryTest : public ::testing::Test
{
protected:
    MissionPlanTestWorld w;
};

// An op plan without missions: nothing to count or find, and no deferred
// start before the scenario's end plus a minute.
TEST_F(ScenOpPlanQueryTest, AnEmptyPlanCountsNothingAndFindsNothing)
{
    ScenRealForce* hq = w.Unit();
    ScenOpPlan* plan = hq->GetOpPlan();
    ScenTask* task = w.Task(hq, TaskType::kAttack);
    // The vector starts with a task in it on purpose. It must come back empty, so CollectBossTasks
    // replaces what it is handed, unlike CollectDueFuturePlans, which appends.
    std::vector<ScenTask*> bosses{task};
    plan->CollectBossTasks(bosses);
    std::vector<CPtr<ScenMissionPlan>> due;
    plan->CollectDueFuturePlans(due);
    EXPECT_EQ(plan->CountCurrent(), 0);
    EXPECT_EQ(plan->CountCurrentOrAbandoned(), 0);
    EXPECT_EQ(plan->FindMissionPlanByBossTask(task), nullptr);
    // Null is an accepted argument and matches no plan.
    EXPECT_EQ(plan->FindMissionPlanByBossTask(nullptr), nullptr);
    EXPECT_EQ(plan->FindMissionPlanForTask(*task), nullptr);
    EXPECT_EQ(plan->FindNextFuturePlan(nullptr), nullptr);
    EXPECT_TRUE(due.empty());
    EXPECT_TRUE(bosses.empty());
    EXPECT_FALSE(plan->IsAnyAssaultUnderway(true));
    EXPECT_FALSE(plan->IsSubjectOfCurrentPlan(w.Unit()));
    // With no deferred plan the answer is a time just past the scenario's end rather than a null
    // time, so a caller can compare it with other times without a special case.
    EXPECT_EQ(plan->GetEarliestDeferredStart(), w.world.scenario->GetEndTime() + FPDuration(1));
}

TEST_F(ScenOpPlanQueryTest, CountsAndSubjectsGoByStatus)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* sub = w.Unit();
    // Two Current, one Abandoned and one Future: CountCurrent gives 2, and CountCurrentOrAbandoned
    // gives 2 + 1 = 3. The Future plan counts in neither.
    const std::int32_t statuses[] = {ScenMissionPlan::kStatusCurrent, ScenMissionPlan::kStatusAbandoned,
                                     ScenMissionPlan::kStatusFuture, ScenMissionPlan::kStatusCurrent};
    // The Future plan is the one that has the sub-unit as its subject; the others have the
    // headquarters. This sets up both refusals below: the wrong status for one unit, the
    // headquarters itself for the other.
    for (std::int32_t status : statuses)
        w.Plan(hq, status == ScenMissionPlan::kStatusFuture ? sub : hq, TaskType::kDefend, false, status);
    ScenOpPlan* plan = hq->GetOpPlan();
    EXPECT_EQ(plan->CountCurrent(), 2);
    EXPECT_EQ(plan->CountCurrentOrAbandoned(), 3);
    // The headquarters is never a subject to ask about; a Future plan's is not.
    EXPECT_FALSE(plan->IsSubjectOfCurrentPlan(hq));
    EXPECT_FALSE(plan->IsSubjectOfCurrentPlan(sub));
    // The same subject, now in a Current plan, turns the answer to true, so it was the status that
    // held it back before.
    w.Plan(hq, sub, TaskType::kDefend, false);
    EXPECT_TRUE(plan->IsSubjectOfCurrentPlan(sub));
}

// Both sorts are total: equal starts, and equal statuses, go by object ID.
TEST_F(ScenOpPlanQueryTest, EqualStartsAndStatusesSortByObjectID)
{
    ScenRealForce* hq = w.Unit();
    ScenOpPlan* opPlan = hq->GetOpPlan();
    // The five plans are made without a headquarters and put into the op plan by hand further
    // down, which leaves the test in charge of the list's order. Their IDs rise from a to e in the
    // order they are made.
    ScenMissionPlan* a = w.Plan(nullptr, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    ScenMissionPlan* b = w.Plan(nullptr, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    ScenMissionPlan* c = w.Plan(nullptr, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusCurrent);
    ScenMissionPlan* d = w.Plan(nullptr, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusCompleted);
    ScenMissionPlan* e = w.Plan(nullptr, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusSuspended);
    // a and b keep the start they were made with and so tie. The others are set around them: d an
    // hour before now, c an hour after and e 90 minutes after.
    c->GetObjectiveTask()->SetStart(w.In(60));
    d->GetObjectiveTask()->SetStart(w.In(-60));
    e->GetObjectiveTask()->SetStart(w.In(90));
    // The order of adding matches neither expected result. It also has b ahead of a, so a sort
    // that merely kept equal starts in their old order would leave b first and fail.
    for (ScenMissionPlan* plan : {c, e, b, d, a})
        opPlan->AddMissionPlan(plan);
    // Reads the list afresh at each call, so the same helper serves after both sorts.
    const auto order = [opPlan] {
        std::vector<const ScenMissionPlan*> plans;
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
            plans.push_back(entry.Get());
        return plans;
    };
    opPlan->SortMissionPlansByStart();
    EXPECT_EQ(order(), (std::vector<const ScenMissionPlan*>{d, a, b, c, e}));
    opPlan->SortMissionPlansByStatus();
    // By status the order is Current, Future, Suspended, Completed. The completed d, first by
    // start, moves to the end, and c moves from fourth place to the front.
    EXPECT_EQ(order(), (std::vector<const ScenMissionPlan*>{c, a, b, e, d}));
}

// A Player Task finds the plan whose objective of its type lies within
// 500 m; any other task only the one at its very point.
TEST_F(ScenOpPlanQueryTest, APlayersTaskFindsItsPlanWithinFiveHundredMetres)
{
    // One task to look up: its class, its distance from the objective in metres, its type, and
    // whether the plan should be found for it.
    struct Case
    {
        const char* what;
        std::int32_t taskClass;
        std::int32_t offset;
        std::int32_t type;
        bool found;
    };
    // The rows fix the edges. 500 m still counts and 600 m does not; a player's task on the very
    // point fails on type alone; and for a plan task a single metre is already too far.
    const Case cases[] = {
        {"player task at 400 m", TaskClass::kPlayerTask, 400, TaskType::kAttack, true},
        {"player task at 500 m", TaskClass::kPlayerTask, 500, TaskType::kAttack, true},
        {"player task at 600 m", TaskClass::kPlayerTask, 600, TaskType::kAttack, false},
        {"player task of another type", TaskClass::kPlayerTask, 0, TaskType::kDefend, false},
        {"side task at 400 m", TaskClass::kSideTask, 400, TaskType::kAttack, false},
        {"side task at the point", TaskClass::kSideTask, 0, TaskType::kAttack, true},
        {"plan task at 1 m", TaskClass::kPlanTask, 1, TaskType::kAttack, false},
    };
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack, false);
    // The tasks below are shifted along x alone, so the offset is the distance: 400 puts the task
    // at (5400, 5000), 400 m from this point.
    plan->GetObjectiveTask()->SetLocation({5000, 5000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenTask* task = w.Task(hq, c.type, TaskStatus::kCurrent, 0, 60, {5000 + c.offset, 5000});
        task->SetTaskClass(c.taskClass);
        // Comparing the result with the plan gives a plain yes or no, so one line covers the rows
        // that match and those that do not.
        EXPECT_EQ(hq->GetOpPlan()->FindMissionPlanForTask(*task) == plan, c.found);
    }
}

// Reinforcements' headquarters take over the plans: a Current plan for a
// side task stays, a Future one is dropped; objective and mission tasks of
// the old or no assigner get the new one.
TEST_F(ScenOpPlanQueryTest, HandingPlansOverKeepsCurrentSideTaskPlansAndDropsFutureOnes)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* oldHQ = w.Unit();
    ScenRealForce* newHQ = w.Unit();
    ScenRealForce* other = w.Unit();
    ScenOpPlan* opPlan = hq->GetOpPlan();
    ScenMissionPlan* current = w.Plan(hq, hq, TaskType::kDefend, false);
    ScenMissionPlan* future = w.Plan(hq, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    // Both plans get the same kind of boss task, a side task of the old headquarters, so that
    // their status is the one thing that decides which of them stays.
    for (ScenMissionPlan* plan : {current, future}) {
        ScenTask* side = w.Task(oldHQ, TaskType::kDefend);
        side->SetTaskClass(TaskClass::kSideTask);
        plan->SetBossTask(side);
    }
    // The two cases that must change hands: an objective assigned by the old headquarters and a
    // mission task assigned by nobody.
    current->GetObjectiveTask()->SetAssigner(oldHQ);
    current->GetMissionTask()->SetAssigner(nullptr);
    // A Future plan that is not given a side task as its boss. It must survive, which shows that
    // being Future is not enough to be dropped.
    ScenMissionPlan* kept = w.Plan(hq, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    // An assigner that is neither the old headquarters nor null is left alone, even though the
    // mission task of the same plan changes hands.
    kept->GetObjectiveTask()->SetAssigner(other);
    kept->GetMissionTask()->SetAssigner(oldHQ);
    const std::int32_t futureID = future->GetObjectID();

    // The new headquarters comes first and the old one second. Both are plain unit pointers, so
    // swapping them would compile without complaint.
    opPlan->ReassignPlans(newHQ, oldHQ);

    EXPECT_TRUE(opPlan->ContainsMissionPlan(current));
    EXPECT_TRUE(opPlan->ContainsMissionPlan(kept));
    EXPECT_EQ(opPlan->GetMissionPlans().size(), 2U);
    // The dropped plan is gone from the scenario and not merely from the op plan's list.
    EXPECT_EQ(w.world.Get<ScenMissionPlan>(futureID), nullptr);
    EXPECT_EQ(current->GetObjectiveTask()->GetAssigner(), newHQ);
    EXPECT_EQ(current->GetMissionTask()->GetAssigner(), newHQ);
    EXPECT_EQ(kept->GetObjectiveTask()->GetAssigner(), other);
    EXPECT_EQ(kept->GetMissionTask()->GetAssigner(), newHQ);
}

// The next Future plan is the soonest to start after now whose boss task is
// live; the due plans are those that share the earliest start.
TEST_F(ScenOpPlanQueryTest, TheNextAndDueFuturePlansStartSoonestAfterNow)
{
    ScenRealForce* hq = w.Unit();
    ScenOpPlan* opPlan = hq->GetOpPlan();
    // Makes a Future plan that starts the given minutes from now, with a boss task of the given
    // status. These are the two things the searches below differ on.
    const auto future = [&](std::int32_t startIn, std::int32_t bossStatus) {
        ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
        plan->GetObjectiveTask()->SetStart(w.In(startIn));
        plan->SetBossTask(w.Task(hq, TaskType::kDefend, bossStatus));
        return plan;
    };
    ScenMissionPlan* late = future(120, TaskStatus::kFuture);
    // The earliest start after now, but with a completed boss task: FindNextFuturePlan passes over
    // it, while CollectDueFuturePlans takes it.
    future(30, TaskStatus::kCompleted);
    ScenMissionPlan* first = future(60, TaskStatus::kCurrent);
    ScenMissionPlan* twin = future(60, TaskStatus::kFuture);
    // Starts exactly now, which does not count as after now, so neither search returns it.
    future(0, TaskStatus::kFuture);
    // Would be the soonest at 10 minutes with a live boss task, but it is Current and so no
    // candidate.
    ScenMissionPlan* current = w.Plan(hq, hq, TaskType::kDefend, false);
    current->GetObjectiveTask()->SetStart(w.In(10));
    current->SetBossTask(w.Task(hq, TaskType::kDefend));

    EXPECT_EQ(opPlan->FindNextFuturePlan(nullptr), first);
    // With the first plan passed in, the search gives the other plan that starts at the same 60
    // minutes, so a caller can step through plans with equal starts.
    EXPECT_EQ(opPlan->FindNextFuturePlan(first), twin);
    std::vector<CPtr<ScenMissionPlan>> due{CPtr<ScenMissionPlan>(late)};
    opPlan->CollectDueFuturePlans(due);
    // Appended to what the vector held; the completed boss does not matter here.
    ASSERT_EQ(due.size(), 2U);
    // The entry at 0 is the plan put in beforehand. The one added starts at 30 minutes, and the
    // two at 60 stay out because they do not share that earliest start.
    EXPECT_EQ(due[1].Get()->GetStartTime(), w.In(30));

    // The later plan is deferred first, 120 before 60, so the answer of 60 has to come from
    // comparing starts and not from taking the first entry.
    opPlan->AddDeferredPlan(late);
    opPlan->AddDeferredPlan(twin);
    EXPECT_EQ(opPlan->GetEarliestDeferredStart(), w.In(60));
}

// The current group holds what the Current missions hold; what else the
// headquarters commands comes under it unit by unit.
TEST_F(ScenOpPlanQueryTest, RebuildingTheGroupsPutsTheUnusedForcesUnderTheHeadquarters)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* busy = w.Unit();
    ScenRealForce* idle = w.Unit();
    ScenOpPlan* opPlan = hq->GetOpPlan();
    auto* group = w.world.Add<ScenForceGroup>();
    group->SetRootForce(hq);
    // InsertGroupUnder takes a group, so each unit is first wrapped in a group of its own. Both
    // then stand directly under the headquarters.
    for (ScenRealForce* unit : {busy, idle}) {
        auto* alone = w.world.Add<ScenForceGroup>();
        alone->SetRootForce(unit);
        group->InsertGroupUnder(hq, *alone);
    }
    opPlan->SetForceGroup(group);
    // The current group starts without a root force, so its head and everything found in it
    // afterwards were put there by the rebuild.
    opPlan->SetCurrentForceGroup(w.world.Add<ScenForceGroup>());
    w.Plan(hq, busy, TaskType::kDefend, false);
    // A completed mission holds nothing for the rebuild. The idle unit therefore has to come in as
    // one of the forces left over, while the busy one comes from its Current mission.
    w.Plan(hq, idle, TaskType::kDefend, false, ScenMissionPlan::kStatusCompleted);

    opPlan->RebuildForceGroups();

    const ScenForceGroup* current = opPlan->GetCurrentForceGroup();
    EXPECT_EQ(current->GetHead(), hq);
    EXPECT_TRUE(current->ContainsForce(busy));
    EXPECT_TRUE(current->ContainsForce(idle));
    // Both units end directly under the headquarters again, one by each route, so the result
    // equals the planned group.
    EXPECT_TRUE(current->IsEqual(*group));
}

// Plans whose objective this headquarters set itself and that are Current go.
TEST_F(ScenOpPlanQueryTest, DroppingOwnCurrentPlansLeavesTheRest)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* superior = w.Unit();
    ScenOpPlan* opPlan = hq->GetOpPlan();
    ScenMissionPlan* own = w.Plan(hq, hq, TaskType::kDefend, false);
    ScenMissionPlan* ownFuture = w.Plan(hq, hq, TaskType::kDefend, false, ScenMissionPlan::kStatusFuture);
    ScenMissionPlan* given = w.Plan(hq, hq, TaskType::kDefend, false);
    // This plan differs from the ones to be dropped in nothing but who assigned its objective, and
    // that alone keeps it.
    given->GetObjectiveTask()->SetAssigner(superior);
    // A second plan to drop, made after two that stay, so removing one must not end the walk
    // through the list or upset it.
    ScenMissionPlan* ownToo = w.Plan(hq, hq, TaskType::kDefend, false);
    const std::int32_t ids[] = {own->GetObjectID(), ownToo->GetObjectID()};

    opPlan->DropOwnCurrentPlans();

    EXPECT_EQ(opPlan->GetMissionPlans().size(), 2U);
    EXPECT_TRUE(opPlan->ContainsMissionPlan(ownFuture));
    EXPECT_TRUE(opPlan->ContainsMissionPlan(given));
    for (std::int32_t id : ids)
        EXPECT_EQ(w.world.Get<ScenMissionPlan>(id), nullptr);
}

TEST_F(ScenOpPlanQueryTest, UnlinkingChainsClearsEveryLink)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* a = w.Plan(hq, hq, TaskType::kMove, false);
    ScenMissionPlan* b = w.Plan(hq, hq, TaskType::kMove, false);
    // The links form a loop, a to b and back to a. Clearing must not depend on reaching a chain's
    // end, and both directions have to be null afterwards.
    a->SetNextPlan(b);
    b->SetPrevPlan(a);
    b->SetNextPlan(a);
    hq->GetOpPlan()->UnlinkPlanChains();
    for (const ScenMissionPlan* plan : {a, b}) {
        EXPECT_EQ(plan->GetNextPlan(), nullptr);
        EXPECT_EQ(plan->GetPrevPlan(), nullptr);
    }
}
} // namespace

namespace
{
// Whose order a new task is: a task of a mission plan is always the order of
// that plan's headquarters, whichever staff wrote it (a sub-group's head
// writes its own defence into its battalion's plan), so that giving it up
// later is news for that headquarters, not a plan of the unit's own; a task
// outside any plan is its writer's, and a player's or side's task outside a
// plan is nobody's.
TEST_F(ScenOpPlanQueryTest, ATaskOfAMissionPlanIsItsHeadquartersOrderWhicheverStaffWritesIt)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* company = w.Unit({1500, 1000});
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend, false);
    // The writer is the unit whose staff creates the task, and the assigner is the one expected on
    // it, null standing for nobody. The plan may be null too.
    struct Case
    {
        const char* what;
        ScenRealForce* writer;
        ScenMissionPlan* plan;
        std::int32_t taskClass;
        ScenRealForce* assigner;
    };
    // The rows work in pairs: the company's plan task belongs to the headquarters inside the plan
    // and to the company outside it, and a player's task goes from the headquarters to nobody in
    // the same way.
    const Case cases[] = {
        {"the headquarters' own staff", hq, plan, TaskClass::kPlanTask, hq},
        {"the company's staff, into the headquarters' plan", company, plan, TaskClass::kPlanTask, hq},
        {"a player's task in the plan", company, plan, TaskClass::kPlayerTask, hq},
        {"no plan", company, nullptr, TaskClass::kPlanTask, company},
        {"a player's task in no plan", company, nullptr, TaskClass::kPlayerTask, nullptr},
        {"a side's task in no plan", hq, nullptr, TaskClass::kSideTask, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The task is for the company in every row, even when the headquarters writes it, so the
        // force that carries it out stays apart from the question of whose order it is.
        const ScenTask* task = c.writer->GetPlanScheduling().CreateTask(company, TaskType::kDefend, c.plan, c.taskClass);
        ASSERT_NE(task, nullptr);
        EXPECT_EQ(task->GetForce(), company);
        EXPECT_EQ(task->GetAssigner(), c.assigner);
    }
}
} // namespace
