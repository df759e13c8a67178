// The questions asked of a mission plan: tasks by role and force, and how
// far an attack has got, down through the plans of the subordinates.

#include "MissionPlanTestWorld.h"

#include "planning/ScenPlanRoles.h"

#include <gtest/gtest.h>

namespace
{
namespace Role = ScenPlanRole;

class ScenMissionPlanQueriesTest : public ::testing::Test
{
protected:
    // An attack of the headquarters carried out by its subordinates: one
    // Attack plan task for each, and the plan each subordinate made for it.
    struct Attack
    {
        ScenRealForce* hq = nullptr;
        ScenMissionPlan* plan = nullptr;
        std::vector<ScenMissionPlan*> below;
    };
    Attack SubordinateAttacks(std::int32_t count)
    {
        Attack attack;
        attack.hq = w.Unit();
        attack.plan = w.Plan(attack.hq, attack.hq, TaskType::kAttack);
        for (std::int32_t i = 0; i < count; ++i) {
            ScenRealForce* sub = w.Unit({1000 + 100 * i, 1000});
            ScenTask* task = w.PlanTask(attack.plan, sub, TaskType::kAttack, Role::kUnspecified);
            attack.below.push_back(w.PlanBelow(task, TaskType::kAttack));
        }
        return attack;
    }

    MissionPlanTestWorld w;
};

// The role family answers only for an attack or probe and gives the last
// live task of its role; the first-of-role search gives the first.
TEST_F(ScenMissionPlanQueriesTest, TheRoleFamilyGivesTheLastAndFindByRoleTheFirst)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    ScenTask* first = w.PlanTask(plan, hq, TaskType::kDefend, Role::kFUPReorg);
    ScenTask* second = w.PlanTask(plan, hq, TaskType::kDefend, Role::kFUPReorg);
    w.PlanTask(plan, hq, TaskType::kDefend, Role::kFUPReorg, TaskStatus::kCompleted);
    ScenTask* reorg = w.PlanTask(plan, hq, TaskType::kDefend, Role::kFinalReorg, TaskStatus::kAbandoned);
    EXPECT_EQ(plan->FindLastFUPReorg(), second);
    EXPECT_EQ(plan->FindTaskByRole(Role::kFUPReorg, false), first);
    EXPECT_EQ(plan->FindLastFinalReorg(false), nullptr);
    EXPECT_EQ(plan->FindLastFinalReorg(true), reorg);
    EXPECT_EQ(plan->FindLastAdvanceToFUP(), nullptr);

    ScenMissionPlan* move = w.Plan(hq, hq, TaskType::kMove, false);
    w.PlanTask(move, hq, TaskType::kDefend, Role::kFUPReorg);
    w.PlanTask(move, hq, TaskType::kDefend, Role::kReserve);
    EXPECT_EQ(move->FindLastFUPReorg(), nullptr);
    EXPECT_EQ(move->FindLastReserve(), nullptr);
    EXPECT_NE(move->FindTaskByRole(Role::kReserve, false), nullptr);
}

// Of two candidates with equal starts the previous task is the later
// listed, the next task the earlier listed.
TEST_F(ScenMissionPlanQueriesTest, AForcesTasksBeforeAndAfterAnother)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* unit = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack, false);
    ScenTask* early = w.PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 60, 60);
    ScenTask* earlyToo = w.PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 60, 60);
    ScenTask* middle = w.PlanTask(plan, unit, TaskType::kDefend, Role::kUnspecified, TaskStatus::kFuture, 180, 60);
    ScenTask* lateA = w.PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 300, 60);
    ScenTask* lateB = w.PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 300, 60);
    w.PlanTask(plan, unit, TaskType::kMove, Role::kUnspecified, TaskStatus::kCompleted, 120, 10);
    w.PlanTask(plan, w.Unit(), TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 200, 10);

    EXPECT_EQ(plan->FindPreviousTaskOfForce(unit, middle), earlyToo);
    EXPECT_EQ(plan->FindNextTaskOfForce(unit, middle), lateA);
    EXPECT_EQ(plan->FindPreviousTaskOfForce(unit, nullptr), lateB);
    EXPECT_EQ(plan->FindFirstTaskOfForce(unit), early);
    EXPECT_EQ(plan->FindLatestTaskOfForce(unit, nullptr), lateA);
    EXPECT_EQ(plan->FindLatestTaskOfForce(unit, lateA), lateB);
    EXPECT_EQ(plan->FindTaskWithForce(unit), early);
    std::vector<ScenTask*> previous;
    auto* group = w.world.Add<ScenForceGroup>();
    group->SetRootForce(unit);
    plan->CollectPreviousTasks(*group, previous, *middle);
    EXPECT_EQ(previous, std::vector<ScenTask*>{earlyToo});
}

// Counted over the subordinates' attacks: ready only when every one is.
TEST_F(ScenMissionPlanQueriesTest, AnAttackIsReadyWhenEverySubordinateAttackIsReady)
{
    for (std::int32_t readyCount : {0, 2, 3}) {
        SCOPED_TRACE(readyCount);
        Attack attack = SubordinateAttacks(3);
        for (std::int32_t i = 0; i < readyCount; ++i) {
            ScenMissionPlan* below = attack.below[static_cast<std::size_t>(i)];
            w.PlanTask(below, below->GetPlanSubject(), TaskType::kDefend, Role::kFUPReorg);
        }
        EXPECT_EQ(attack.plan->IsReadyToAssault(true, false), readyCount == 3);
        // Not counting, one ready subordinate is enough.
        EXPECT_EQ(attack.plan->IsReadyToAssault(false, false), readyCount > 0);
    }
}

// Half the subordinates' attacks in close range are enough.
TEST_F(ScenMissionPlanQueriesTest, AnAttackIsInCloseRangeWhenHalfItsSubordinatesAre)
{
    for (std::int32_t closeCount : {0, 1, 2}) {
        SCOPED_TRACE(closeCount);
        Attack attack = SubordinateAttacks(2);
        for (std::size_t i = 0; i < attack.below.size(); ++i) {
            ScenMissionPlan* below = attack.below[i];
            ScenRealForce* subject = below->GetPlanSubject();
            below->GetMissionTask()->SetLocation({9000, 7000});
            w.PlanTask(below, subject, TaskType::kAssault, Role::kAssault);
            subject->SetLocation(static_cast<std::int32_t>(i) < closeCount ? FPPoint<std::int32_t>{9000, 7000}
                                                                            : FPPoint<std::int32_t>{1000, 1000});
        }
        EXPECT_EQ(attack.plan->IsAttackInCloseRange(), closeCount >= 1);
    }
}

// An assault under way below: seen through the subordinates' plans, and
// only for a Current plan.
TEST_F(ScenMissionPlanQueriesTest, AnAssaultUnderwayIsSeenThroughTheSubordinatesPlans)
{
    Attack attack = SubordinateAttacks(2);
    EXPECT_FALSE(attack.plan->IsAssaultUnderway(false));
    ScenMissionPlan* below = attack.below[1];
    ScenTask* assault = w.PlanTask(below, below->GetPlanSubject(), TaskType::kAssault, Role::kAssault);
    EXPECT_TRUE(below->IsAssaultUnderway(false));
    EXPECT_TRUE(attack.plan->IsAssaultUnderway(false));
    EXPECT_TRUE(attack.hq->GetOpPlan()->IsAnyAssaultUnderway(false));
    assault->SetStatus(TaskStatus::kFuture);
    EXPECT_FALSE(attack.plan->IsAssaultUnderway(false));
    assault->SetStatus(TaskStatus::kCurrent);
    attack.plan->SetStatus(ScenMissionPlan::kStatusFuture);
    EXPECT_FALSE(attack.plan->IsAssaultUnderway(false));
}

// A plan that is its own subordinate's plan (damaged data) ends the walk.
TEST_F(ScenMissionPlanQueriesTest, ALoopOfPlansEndsTheRecursiveQueries)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    ScenTask* task = w.PlanTask(plan, hq, TaskType::kAttack, Role::kUnspecified);
    plan->SetBossTask(task);
    ASSERT_EQ(hq->GetOpPlan()->FindMissionPlanByBossTask(task), plan);
    EXPECT_FALSE(plan->IsAssaultUnderway(true));
    EXPECT_FALSE(plan->IsReadyToAssault(true, true));
    EXPECT_FALSE(plan->IsInFinalReorg());
    EXPECT_FALSE(plan->IsAttackInCloseRange());
    EXPECT_EQ(plan->GetAttackHHour(false, false), task->GetHHour() > task->GetStartTime() ? task->GetHHour()
                                                                                           : FPZeroDateTime);
}

// With an Assault of its own, the attack's H-hour is the last Assault's
// start-at time, or none when that is unset; without, the earliest H-hour
// of its attacks below.
TEST_F(ScenMissionPlanQueriesTest, TheAttacksHHour)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kAttack);
    ScenTask* a = w.PlanTask(plan, hq, TaskType::kAssault, Role::kAssault);
    ScenTask* b = w.PlanTask(plan, hq, TaskType::kAssault, Role::kAssault);
    a->SetStartAtTime(w.In(40));
    b->SetStartAtTime(w.In(90));
    EXPECT_EQ(plan->GetAttackHHour(true, false), w.In(90));
    b->SetStartAtTime(FPDateTime());
    EXPECT_EQ(plan->GetAttackHHour(true, false), FPZeroDateTime);

    Attack attack = SubordinateAttacks(2);
    const std::int32_t hours[] = {120, 75};
    for (std::size_t i = 0; i < 2; ++i) {
        ScenMissionPlan* below = attack.below[i];
        ScenTask* assault = w.PlanTask(below, below->GetPlanSubject(), TaskType::kAssault, Role::kAssault);
        assault->SetStartAtTime(w.In(hours[i]));
    }
    EXPECT_EQ(attack.plan->GetAttackHHour(false, false), w.In(75));
}

// The simple membership and count queries.
TEST_F(ScenMissionPlanQueriesTest, ExtraTasksDepotsAndLatestEnds)
{
    ScenRealForce* hq = w.Unit();
    ScenRealForce* base = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kDefend);
    ScenTask* depot = w.PlanTask(plan, base, TaskType::kDefend, Role::kDepot, TaskStatus::kCurrent, 0, 900);
    ScenTask* staticDefence = w.PlanTask(plan, hq, TaskType::kDefend, Role::kStaticDefend);
    ScenTask* bridge = w.PlanTask(plan, hq, TaskType::kConstructBridge, 24, TaskStatus::kCurrent, 0, 700);
    w.PlanTask(plan, hq, TaskType::kDefend, Role::kUnreachableDefend, TaskStatus::kFuture, 0, 800);
    for (ScenTask* task : {depot, staticDefence, bridge})
        plan->AddFirstExtraTask(task);
    EXPECT_EQ(plan->CountActiveFirstExtraTasks(), 1);
    EXPECT_TRUE(plan->HasActiveExtraTasks());
    EXPECT_TRUE(plan->HasDepotTask(nullptr));
    EXPECT_EQ(plan->FindDepotTask(nullptr), depot);
    EXPECT_EQ(plan->GetLatestTaskEnd(false, false, false), w.In(900));
    EXPECT_EQ(plan->GetLatestTaskEnd(true, false, false), w.In(800));
    // Every task left out: the zero date-time.
    EXPECT_EQ(plan->GetLatestTaskEnd(true, false, true), FPZeroDateTime);
    EXPECT_TRUE(plan->HasUnfinishedTasks());
    EXPECT_TRUE(plan->IsObjectiveSelfAssigned());
    EXPECT_FALSE(plan->IsSubjectOtherThanHQ());
    // Without a given task or a mission task the objective decides.
    plan->SetMissionTask(nullptr);
    plan->GetObjectiveTask()->SetForce(base);
    plan->GetObjectiveTask()->SetFormationType(12);
    EXPECT_FALSE(plan->TestTaskFlag(nullptr));
    plan->GetObjectiveTask()->SetFormationType(3);
    EXPECT_TRUE(plan->TestTaskFlag(nullptr));
}

TEST_F(ScenMissionPlanQueriesTest, ASubjectWithoutLiveTasksHasNoPlannedDuration)
{
    ScenRealForce* hq = w.Unit();
    ScenMissionPlan* plan = w.Plan(hq, hq, TaskType::kMove);
    w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kCompleted);
    EXPECT_EQ(plan->GetPlannedDuration(false).GetMinutes(), 0U);
    ScenTask* first = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 30, 59);
    ScenTask* second = w.PlanTask(plan, hq, TaskType::kDefend, Role::kUnspecified, TaskStatus::kFuture, 90, 119);
    first->AddFollowingTask(second);
    // Each task from its start to a minute past its end.
    EXPECT_EQ(plan->GetPlannedDuration(false).GetMinutes(), 180U);
}
} // namespace
