// A Move mission on a scenario without a map: what fails before anything is
// planned, and how the finish of a staged crossing is fitted to the time
// the mission was given.

#include "planning/MissionPlanTestWorld.h"

#include "plandoctrine/PlanMove.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class PlanMoveMissionTest : public ::testing::Test
{
protected:
    PlanMoveMissionTest()
    {
        // The scenario starts at the present minute, so the times given below as minutes from now
        // also count from its start.
        w.world.scenario->SetStartTime(w.Now());
        hq = w.Unit({1000, 1000});
        subject = w.Unit({2000, 2000});
        plan = w.Plan(hq, subject, TaskType::kMove);
        plan->GetMissionTask()->SetLocation({7000, 7000});
        // The mission ends 100 minutes before the objective. That gap is what lets a finish at 650
        // stretch the mission without touching the objective.
        plan->GetMissionTask()->SetEnd(w.In(600));
        plan->GetObjectiveTask()->SetEnd(w.In(700));
    }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* subject = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(PlanMoveMissionTest, ADestinationNoOneCanReachFailsBeforeAnythingIsMade)
{
    // No map: nothing is reachable and no bridge could be rebuilt.
    plan->SetPendingMissionTask(plan->GetMissionTask());
    // The route is checked before any task is made, so a failure leaves the plan empty and there
    // is nothing to take back.
    EXPECT_EQ(PlanMove::GetInstance()->PlanMission(*plan, 1, 0, 0), AbandonReason::kNoValidRoute);
    EXPECT_EQ(plan->CountPlanTasks(), 0);
    EXPECT_EQ(plan->GetPendingMissionTask(), nullptr) << "the derived task is cleared";
}

TEST_F(PlanMoveMissionTest, TheLastStageOfACrossingIsFittedToTheMissionAndObjectiveEnds)
{
    constexpr std::int32_t kLeg = 26;
    const struct
    {
        const char* name;
        std::int32_t finishIn;
        bool sideTaskBossEndsEarly;
        std::int32_t result;
        std::int32_t missionEndIn;
        std::int32_t objectiveEndIn;
    } cases[] = {
        {"within the mission", 500, false, 0, 600, 700},
        {"within the objective", 650, false, 0, 650, 700},
        // The objective is the headquarters' and it has no slack to give.
        {"past the objective", 900, false, AbandonReason::kLackOfTime, 700, 700},
        {"past the scenario's end", 49 * 60, false, AbandonReason::kLackOfTime, 600, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The check moves the ends of the mission and the objective, so each case needs a plan of
        // its own with both ends set anew.
        ScenMissionPlan* own = w.Plan(hq, subject, TaskType::kMove);
        own->GetMissionTask()->SetEnd(w.In(600));
        own->GetObjectiveTask()->SetEnd(w.In(700));
        ScenTask* first = w.PlanTask(own, subject, TaskType::kMove, kLeg, TaskStatus::kFuture, 0, 100);
        // Starts at minute 101 and lasts the rest, so it ends at finishIn: for 650 that is 101 +
        // 549.
        ScenTask* last = w.PlanTask(own, subject, TaskType::kMove, kLeg, TaskStatus::kFuture, 101, c.finishIn - 101);
        // The link is made in both directions, so the stages can be followed from either end.
        first->AddFollowingTask(last);
        last->AddPrecedingTask(first);
        EXPECT_EQ(PlanMove::GetInstance()->CheckCrossingPlanTiming(*own, {first, last}), c.result);
        // A refusal can still leave a change behind. A finish at 900 stretches the mission to the
        // objective's 700 before it fails, while one past the scenario's end leaves the mission at
        // 600.
        EXPECT_EQ(own->GetMissionTask()->GetEndTime(), w.In(c.missionEndIn));
        EXPECT_EQ(own->GetObjectiveTask()->GetEndTime(), w.In(c.objectiveEndIn));
    }
}

TEST_F(PlanMoveMissionTest, AnObjectiveOfItsOwnTakesTheFinishUnlessABossSideTaskEndsFirst)
{
    // With the subject as its own assigner the objective may be moved. A finish at 900, refused
    // when the headquarters had set it, now carries both ends along.
    plan->GetObjectiveTask()->SetAssigner(subject);
    ScenTask* last = w.PlanTask(plan, subject, TaskType::kMove, 27, TaskStatus::kFuture, 0, 900);
    EXPECT_EQ(PlanMove::GetInstance()->CheckCrossingPlanTiming(*plan, {last}), 0);
    EXPECT_EQ(plan->GetObjectiveTask()->GetEndTime(), w.In(900));
    EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(900));

    ScenTask* boss = w.Task(hq, TaskType::kMove);
    boss->SetTaskClass(TaskClass::kSideTask);
    boss->SetEnd(w.In(800));
    plan->SetBossTask(boss);
    // Both ends stand at 900 after the first check. A finish at 1000 would have to move them
    // again, but the boss's side task ends at 800 and forbids it.
    ScenTask* later = w.PlanTask(plan, subject, TaskType::kMove, 27, TaskStatus::kFuture, 0, 1000);
    EXPECT_EQ(PlanMove::GetInstance()->CheckCrossingPlanTiming(*plan, {later}), AbandonReason::kLackOfTime);
}
} // namespace
