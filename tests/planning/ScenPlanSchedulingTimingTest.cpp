// Orders that change only their timing: each mission plan is retimed, or
// removed, reopened or handed back to be planned again.

#include "MissionPlanTestWorld.h"
#include "RandomStateKept.h"

#include "planning/ScenPlanScheduling.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenPlanSchedulingTimingTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingTimingTest()
    {
        w.world.scenario->SetStartTime(w.In(-600));
        hq = w.Unit();
        superior = w.Unit();
        boss = w.Task(hq, TaskType::kAttack, TaskStatus::kCurrent, -30, 270);
        boss->SetAssigner(superior);
        plan = w.PlanBelow(boss, TaskType::kAttack);
        for (ScenTask* task : {plan->GetObjectiveTask(), plan->GetMissionTask()}) {
            task->SetStart(w.In(-30));
            task->SetEnd(w.In(210));
            task->SetHHour(w.In(-30));
            task->SetStartAtTime(w.In(-30));
        }
        newTasks = {boss};
    }

    bool Retime(const ScenPlanScheduling::BossTaskVersions* versions = nullptr)
    {
        return hq->GetPlanScheduling().RetimeMissionPlan(*plan, superior, versions, newTasks, missionsToPlan, remove,
                                                          reopened, replan);
    }

    RandomStateKept randomState;
    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* superior = nullptr;
    ScenTask* boss = nullptr;
    ScenMissionPlan* plan = nullptr;
    std::vector<ScenTask*> newTasks;
    ScenPlanScheduling::MissionList missionsToPlan;
    bool remove = true;
    bool reopened = true;
    bool replan = true;
};

TEST_F(ScenPlanSchedulingTimingTest, ALaterEndIsTakenOverAndTheRevisionRecorded)
{
    boss->SetTimestamp(w.Now(), true);
    const std::int32_t revision = boss->GetRevision();
    EXPECT_FALSE(Retime());
    EXPECT_FALSE(remove);
    EXPECT_FALSE(reopened);
    EXPECT_TRUE(replan);
    EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(240));
    EXPECT_EQ(plan->GetTimingRevision(), revision);
    EXPECT_TRUE(missionsToPlan.empty());

    // Retimed again to the same times: nothing to replan, the revision kept.
    EXPECT_FALSE(Retime());
    EXPECT_FALSE(replan);
    EXPECT_EQ(plan->GetTimingRevision(), revision);
}

// Stale orders: a plan that has taken over a later revision than the orders
// carry (or, without versions, than the boss task holds) ignores them.
TEST_F(ScenPlanSchedulingTimingTest, APlanAheadOfTheOrdersRevisionIsLeftAlone)
{
    struct Case
    {
        const char* name;
        bool withVersions;
        std::int32_t carried;
        std::int32_t handled;
        bool retimed;
    };
    const std::vector<Case> cases = {
        {"the orders carry an older revision", true, 3, 5, false},
        {"the orders carry the one handled", true, 5, 5, true},
        {"no versions: the boss task's own revision", false, 0, 99, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan->GetMissionTask()->SetEnd(w.In(210));
        plan->GetObjectiveTask()->SetEnd(w.In(210));
        plan->SetTimingRevision(c.handled);
        ScenPlanScheduling::BossTaskVersions versions;
        BossTaskVersion version(boss);
        version.revision = c.carried;
        versions.push_back(version);
        Retime(c.withVersions ? &versions : nullptr);
        EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(c.retimed ? 240 : 210));
        EXPECT_EQ(plan->GetTimingRevision(), c.handled);
    }
}

TEST_F(ScenPlanSchedulingTimingTest, AnOrderThatIsOverRemovesThePlan)
{
    boss->SetEnd(w.Now());
    EXPECT_FALSE(Retime());
    EXPECT_TRUE(remove);
    EXPECT_FALSE(replan);
}

// Orders from another headquarters than the boss task's assigner, or that no
// longer hold the boss task, do not retime it; a boss task left out that is
// done takes the plan away.
TEST_F(ScenPlanSchedulingTimingTest, OnlyTheAssignersOrdersRetimeThePlan)
{
    EXPECT_FALSE(hq->GetPlanScheduling().RetimeMissionPlan(*plan, w.Unit(), nullptr, newTasks, missionsToPlan,
                                                           remove, reopened, replan));
    EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(210));

    newTasks = {w.Task(hq, TaskType::kMove)};
    EXPECT_FALSE(Retime());
    EXPECT_FALSE(remove);
    boss->SetStatus(TaskStatus::kCompleted);
    EXPECT_TRUE(Retime());
    EXPECT_TRUE(remove);
    EXPECT_TRUE(reopened);
}

// A mission done whose order now runs longer is taken up again afresh.
TEST_F(ScenPlanSchedulingTimingTest, ACompletedPlanWhoseOrderRunsOnIsReopened)
{
    plan->SetStatus(ScenMissionPlan::kStatusCompleted);
    plan->GetObjectiveTask()->SetStatus(TaskStatus::kCompleted);
    EXPECT_TRUE(Retime());
    EXPECT_TRUE(reopened);
    EXPECT_FALSE(remove);
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
    EXPECT_EQ(plan->GetObjectiveTask()->GetStatus(), TaskStatus::kCurrent);
    EXPECT_EQ(plan->GetObjectiveTask()->GetEndTime(), w.In(240));
    EXPECT_FALSE(plan->GetTotalForceGroup()->HasHead()) << "its forces are planned afresh";
    ASSERT_EQ(missionsToPlan.size(), 1U);
    EXPECT_EQ(missionsToPlan.front().Get(), plan);
}

// A running mission whose order now starts later is no longer running: the
// plan goes, to be made again for the order.
TEST_F(ScenPlanSchedulingTimingTest, ARunningMissionMovedIntoTheFutureIsRemoved)
{
    plan->GetMissionTask()->SetStatus(TaskStatus::kFuture);
    plan->GetMissionTask()->SetStart(w.In(10));
    plan->GetObjectiveTask()->SetStart(w.In(10));
    boss->SetStart(w.In(40));
    boss->SetHHour(w.In(40));
    boss->SetStartAtTime(w.In(40));
    Retime();
    EXPECT_EQ(plan->GetMissionTask()->GetStartTime(), w.In(40));
    EXPECT_TRUE(remove);
}
} // namespace
