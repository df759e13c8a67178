// Bringing held mission plans in line with new orders: which plans are kept,
// dropped with or without their ending, revised in place, and what the
// revision counters and change levels record afterwards.

#include "MissionPlanTestWorld.h"

#include "forces/ScenForceTypes.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using MissionList = ScenPlanScheduling::MissionList;
using Versions = ScenPlanScheduling::BossTaskVersions;

// A headquarters holding one mission for a boss task that its superior (the
// sender) gave it, the boss task part of the superior's own plan.
struct ReconcileWorld
{
    ReconcileWorld()
    {
        w.world.scenario->SetStartTime(w.In(-24 * 60));
        hq = w.Unit({1000, 1000});
        hq->SetStatus(kScenForceOnMap);
        sender = w.Unit({2000, 2000});
        sender->SetStatus(kScenForceOnMap);
        other = w.Unit({3000, 3000});
        ScenMissionPlan* sending = w.Plan(sender, sender, TaskType::kDefend, false);
        boss = w.Task(hq, TaskType::kDefend, TaskStatus::kCurrent, 0, 600, {5000, 5000});
        boss->SetAssigner(sender);
        boss->SetMissionPlan(sending);
        plan = w.Plan(hq, hq, TaskType::kDefend);
        plan->SetBossTask(boss);
        plan->GetObjectiveTask()->SetAssigner(sender);
    }

    ScenPlanScheduling& Planner() { return hq->GetPlanScheduling(); }

    bool Holds(const ScenMissionPlan* held) const { return hq->GetOpPlan()->ContainsMissionPlan(held); }

    int Reconcile(const std::vector<ScenTask*>& newTasks, const Versions* versions = nullptr,
                  ScenRealForce* from = nullptr)
    {
        MissionList toPlan;
        return Planner().ReconcileMissionPlans(from != nullptr ? from : sender, versions, newTasks, 0,
                                               commandGroupChanged, planAgain, retimed, toPlan);
    }

    // Stamps the boss task as its superior does when it changes it.
    void Change(std::int32_t level)
    {
        boss->SetTimestamp(w.Now(), false);
        boss->SetPlannerValue(level);
    }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* sender = nullptr;
    ScenRealForce* other = nullptr;
    ScenTask* boss = nullptr;
    ScenMissionPlan* plan = nullptr;
    bool commandGroupChanged = false;
    bool planAgain = false;
    bool retimed = false;
};

bool HasCompleteEvent(const ScenRealForce& unit)
{
    for (const auto& entry : unit.GetEvents())
        if (dynamic_cast<ScenCompleteMissionEvent*>(entry.Get()) != nullptr)
            return true;
    return false;
}

TEST(ScenPlanSchedulingReconcileTest, WhichPlansStayAndWhichGo)
{
    enum class Orders
    {
        None,        // the orders carry no tasks at all
        WithBoss,    // the boss task comes again
        WithoutBoss, // only some other task
    };
    struct Case
    {
        std::string name;
        Orders orders;
        int assigner; // 0 the sender, 1 the headquarters itself, 2 another headquarters
        std::int32_t bossStatus;
        bool kept;
        bool ended; // dropped with ending: the superior hears of it
    };
    const std::vector<Case> cases = {
        {"no tasks, the sender's order goes", Orders::None, 0, TaskStatus::kCurrent, false, true},
        {"no tasks, an order of its own stays", Orders::None, 1, TaskStatus::kCurrent, true, false},
        {"no tasks, another headquarters' order stays", Orders::None, 2, TaskStatus::kCurrent, true, false},
        {"no tasks, but a completed order goes", Orders::None, 2, TaskStatus::kCompleted, false, true},
        {"a completed order goes though received again", Orders::WithBoss, 0, TaskStatus::kCompleted, false,
         true},
        {"an abandoned order goes though received again", Orders::WithBoss, 0, TaskStatus::kAbandoned, false,
         true},
        {"the order comes again unchanged", Orders::WithBoss, 0, TaskStatus::kCurrent, true, false},
        {"the sender's order is not in the new orders", Orders::WithoutBoss, 0, TaskStatus::kCurrent, false,
         true},
        {"the unit's own order is not in them", Orders::WithoutBoss, 1, TaskStatus::kCurrent, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReconcileWorld r;
        ScenRealForce* assigners[] = {r.sender, r.hq, r.other};
        r.boss->SetAssigner(assigners[c.assigner]);
        r.boss->SetStatus(c.bossStatus);
        // Another order of the sender that does not overlap the held one.
        ScenTask* later = r.w.Task(r.hq, TaskType::kMove, TaskStatus::kFuture, 700, 60);
        later->SetAssigner(r.sender);
        std::vector<ScenTask*> newTasks;
        if (c.orders == Orders::WithBoss)
            newTasks = {r.boss};
        else if (c.orders == Orders::WithoutBoss)
            newTasks = {later};
        const CPtr<ScenMissionPlan> held(r.plan);

        EXPECT_EQ(r.Reconcile(newTasks), ScenPlanScheduling::kNoRevision);
        EXPECT_EQ(r.Holds(held.Get()), c.kept);
        EXPECT_EQ(HasCompleteEvent(*r.hq), c.ended);
        EXPECT_FALSE(r.planAgain);
    }
}

TEST(ScenPlanSchedulingReconcileTest, AnOverlappingOrderOfAnotherAssignerDropsAForeignPlan)
{
    ReconcileWorld r;
    r.boss->SetAssigner(r.other);
    ScenTask* clash = r.w.Task(r.hq, TaskType::kMove, TaskStatus::kFuture, 100, 60);
    clash->SetAssigner(r.sender);
    const CPtr<ScenMissionPlan> held(r.plan);
    r.Reconcile({clash, r.boss});
    EXPECT_FALSE(r.Holds(held.Get()));
}

TEST(ScenPlanSchedulingReconcileTest, TheChangeLevelDecidesWhatIsDoneWithARevision)
{
    struct Case
    {
        std::string name;
        std::int32_t level;
        std::int32_t timingRevision;   // what the plan has dealt with before
        std::int32_t planningRevision;
        bool kept;
        std::int32_t planningAfter; // the planning revision recorded afterwards
        int result;
    };
    // The boss task stands at committed revision 2 after the change.
    const std::vector<Case> cases = {
        {"no change: the revision is only recorded", 0, 0, 0, true, 2, ScenPlanScheduling::kNoRevision},
        {"a timing change goes to the retiming", 1, 0, 0, true, 0, ScenPlanScheduling::kNoRevision},
        {"a timing change already dealt with is left", 1, 2, 0, true, 0, ScenPlanScheduling::kNoRevision},
        {"a deeper change after a retiming is still acted on", 6, 2, 0, true, 2, ScenPlanScheduling::kRevised},
        {"a change already dealt with leaves the plan untouched", 6, 2, 2, true, 2,
         ScenPlanScheduling::kNoRevision},
        {"a new task: the plan goes to be made afresh", 10, 0, 0, false, 0, ScenPlanScheduling::kNoRevision},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReconcileWorld r;
        r.boss->SetTimestamp(r.w.Now(), false);
        r.Change(c.level);
        ASSERT_EQ(r.boss->GetCommittedRevision(), 2);
        r.plan->SetTimingRevision(c.timingRevision);
        r.plan->SetPlanningRevision(c.planningRevision);
        const CPtr<ScenMissionPlan> held(r.plan);

        EXPECT_EQ(r.Reconcile({r.boss}), c.result);
        ASSERT_EQ(r.Holds(held.Get()), c.kept);
        if (c.kept) {
            EXPECT_EQ(held->GetPlanningRevision(), c.planningAfter);
        }
        // Neither a kept plan nor a new task's plan is ended for its superior.
        EXPECT_FALSE(HasCompleteEvent(*r.hq));
    }
}

TEST(ScenPlanSchedulingReconcileTest, OrdersWithoutAVersionUseTheCommittedRevisionAndOnlyAFreshStampsLevel)
{
    // Stamped an hour ago at level 6: the orders now carry no change level.
    ReconcileWorld r;
    r.boss->SetTimestamp(r.w.In(-60), false);
    r.boss->SetPlannerValue(6);
    const std::int32_t before = r.plan->GetObjectiveTask()->GetRevision();
    EXPECT_EQ(r.Reconcile({r.boss}), ScenPlanScheduling::kNoRevision);
    EXPECT_EQ(r.plan->GetPlanningRevision(), 1);
    EXPECT_EQ(r.plan->GetTimingRevision(), 1);
    EXPECT_EQ(r.plan->GetObjectiveTask()->GetRevision(), before);
}

TEST(ScenPlanSchedulingReconcileTest, TheVersionTheOrdersCarryWinsOverTheTasksOwn)
{
    // The task moved on to revision 2 since the orders were sent with revision
    // 1 at level 0: the plan records revision 1 only.
    ReconcileWorld r;
    r.Change(6);
    r.Change(6);
    Versions versions;
    BossTaskVersion version(r.boss);
    version.revision = 1;
    version.changeLevel = 0;
    versions.push_back(version);
    EXPECT_EQ(r.Reconcile({r.boss}, &versions), ScenPlanScheduling::kNoRevision);
    EXPECT_EQ(r.plan->GetPlanningRevision(), 1);
}

TEST(ScenPlanSchedulingReconcileTest, ANewLocationNeedsASubjectOnTheMove)
{
    struct Case
    {
        std::string name;
        std::int32_t subjectTaskType; // -1: the subject has no task
        bool kept;
    };
    const std::vector<Case> cases = {
        {"on a move the plan is revised", TaskType::kMove, true},
        {"holding, the plan is made afresh", TaskType::kDefend, false},
        {"without a task, the plan is made afresh", -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReconcileWorld r;
        r.hq->SetTask(c.subjectTaskType < 0 ? nullptr : r.w.Task(r.hq, c.subjectTaskType));
        r.Change(8);
        const CPtr<ScenMissionPlan> held(r.plan);
        r.Reconcile({r.boss});
        EXPECT_EQ(r.Holds(held.Get()), c.kept);
    }
}

TEST(ScenPlanSchedulingReconcileTest, AReactingSubjectOrAnAbandonedPlanIsMadeAfresh)
{
    for (const bool reacting : {true, false}) {
        SCOPED_TRACE(reacting ? "reacting" : "abandoned");
        ReconcileWorld r;
        if (reacting)
            r.hq->SetReactionStatus(kScenReactionBunkeringDown);
        else
            r.plan->SetStatus(ScenMissionPlan::kStatusAbandoned);
        r.Change(4);
        const CPtr<ScenMissionPlan> held(r.plan);
        r.Reconcile({r.boss});
        EXPECT_FALSE(r.Holds(held.Get()));
        EXPECT_FALSE(HasCompleteEvent(*r.hq));
    }
}

TEST(ScenPlanSchedulingReconcileTest, APlayersOrderHasItsChangeLevelClearedWhateverTheStep)
{
    for (const std::int32_t level : {0, 6, 10}) {
        SCOPED_TRACE(level);
        ReconcileWorld r;
        r.boss->SetTaskClass(TaskClass::kPlayerTask);
        r.Change(level);
        r.Reconcile({r.boss});
        EXPECT_EQ(r.boss->GetPlannerValue(), 0);
    }
    // A superior's order keeps it for the levels below.
    ReconcileWorld r;
    r.Change(6);
    r.Reconcile({r.boss});
    EXPECT_EQ(r.boss->GetPlannerValue(), 6);
}

TEST(ScenPlanSchedulingReconcileTest, ARevisionThatCannotBeDoneInPlaceAsksForPlanningAgain)
{
    // A Hold the headquarters does not carry out through a derived mission
    // task cannot follow its order's change.
    ReconcileWorld r;
    r.boss->SetType(TaskType::kHold);
    r.plan->GetObjectiveTask()->SetType(TaskType::kHold);
    r.plan->GetMissionTask()->SetType(TaskType::kHold);
    r.plan->GetMissionTask()->SetTaskClass(TaskClass::kPlanTask);
    r.Change(4);
    const CPtr<ScenMissionPlan> held(r.plan);
    EXPECT_EQ(r.Reconcile({r.boss}), ScenPlanScheduling::kReplanNeeded);
    EXPECT_TRUE(r.planAgain);
    EXPECT_FALSE(r.Holds(held.Get()));
}

TEST(ScenPlanSchedulingReconcileTest, OrdersOfOneAssignerNeverConflictAndTouchingTimesOverlap)
{
    struct Case
    {
        std::string name;
        bool sameAssigner;
        std::int32_t newStartIn; // the held task runs from now for 600 minutes
        std::int32_t newMinutes;
        bool conflict;
    };
    const std::vector<Case> cases = {
        {"same assigner, same time", true, 0, 600, false},
        {"other assigner, overlapping", false, 100, 60, true},
        {"other assigner, starting as the held one ends", false, 600, 60, true},
        {"other assigner, ending as the held one starts", false, -60, 60, true},
        {"other assigner, a minute after", false, 601, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReconcileWorld r;
        ScenTask* held = r.w.Task(r.hq, TaskType::kDefend, TaskStatus::kCurrent, 0, 600);
        held->SetAssigner(r.other);
        ScenTask* fresh = r.w.Task(r.hq, TaskType::kMove, TaskStatus::kFuture, c.newStartIn, c.newMinutes);
        fresh->SetAssigner(c.sameAssigner ? r.other : r.sender);
        ScenTask* conflicting = nullptr;
        EXPECT_EQ(r.Planner().FindConflictingOrder(conflicting, *held, {fresh}, r.sender, false), c.conflict);
        EXPECT_EQ(conflicting, c.conflict ? fresh : nullptr);
    }
}

} // namespace
