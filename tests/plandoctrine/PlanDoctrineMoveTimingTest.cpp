// A move plan's sub-tasks take their times from what goes before them, and
// the plan's finish is fitted to the time the mission was given.

#include "planning/MissionPlanTestWorld.h"

#include "plandoctrine/PlanDoctrine.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The plan task type given to the moving legs. CreateMoveSubTask stores it in the new sub-task,
// where GetPlanTaskType reads it back.
constexpr std::int32_t kMoveTimingTestMoveRole = 23;
// A Defend with this plan task type does not hold the plan up. Its end is passed over when the
// latest predecessor or the plan's finish is worked out, and is then cut back to that time if it
// lies beyond it.
constexpr std::int32_t kMoveTimingTestUnreachable = 31;

class PlanDoctrineMoveTimingTest : public ::testing::Test
{
protected:
    PlanDoctrineMoveTimingTest()
    {
        w.world.scenario->SetStartTime(w.Now());
        hq = w.Unit({1000, 1000});
        subject = w.Unit({2000, 2000});
        plan = w.Plan(hq, subject, TaskType::kMove);
        // The mission ends 100 minutes before the objective, so a test can tell which of the two
        // bounded a time, and a late plan has some room to slip.
        plan->GetMissionTask()->SetEnd(w.In(600));
        plan->GetObjectiveTask()->SetEnd(w.In(700));
    }

    PlanDoctrine& Doctrine() { return *PlanDoctrine::GetDoctrine(TaskType::kMove); }

    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* subject = nullptr;
    ScenMissionPlan* plan = nullptr;
};

// Only the leg counts as the latest predecessor: it ends at 100, so the new task starts at 101.
// The unreachable Defend would run to 300; it is cut to 100 instead of pushing the start to 301.
TEST_F(PlanDoctrineMoveTimingTest, ASubTaskStartsAMinuteAfterItsLatestPredecessorAndCutsAnUnreachableDefendThere)
{
    ScenTask* leg = w.PlanTask(plan, subject, TaskType::kMove, kMoveTimingTestMoveRole, TaskStatus::kCurrent, 0, 100);
    ScenTask* stuck =
        w.PlanTask(plan, subject, TaskType::kDefend, kMoveTimingTestUnreachable, TaskStatus::kCurrent, 0, 300);
    const std::vector<FPPoint<std::int32_t>> waypoints = {{3000, 3000}, {7000, 7000}};
    ScenTask* task = Doctrine().CreateMoveSubTask(*plan, PlanDoctrine::kMissionTaskType, kMoveTimingTestMoveRole,
                                                  waypoints, {leg, stuck}, nullptr);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetStartTime(), w.In(101));
    EXPECT_EQ(task->GetStartAtTime(), w.In(101));
    // The end comes from the mission's 600, not from the objective's 700.
    EXPECT_EQ(task->GetEndTime(), w.In(600));
    EXPECT_EQ(stuck->GetEndTime(), w.In(100));
    EXPECT_EQ(leg->GetEndTime(), w.In(100));
    // The link is kept on both sides, so a change to one task's predecessors has to reach the
    // other task's followers too.
    EXPECT_TRUE(task->HasPrecedingTask(leg) && task->HasPrecedingTask(stuck));
    EXPECT_TRUE(leg->HasFollowingTask(task) && stuck->HasFollowingTask(task));
    // The main group's sub-task is the plan subject's.
    EXPECT_EQ(task->GetForce(), subject);
    EXPECT_EQ(task->GetType(), TaskType::kMove);
    EXPECT_EQ(task->GetPlanTaskType(), kMoveTimingTestMoveRole);
    // The task's location is the last waypoint, the place where the move finishes.
    ASSERT_EQ(task->GetWaypointCount(), 2);
    EXPECT_EQ(task->GetLocation(), FPPoint<std::int32_t>(7000, 7000));
    EXPECT_TRUE(plan->ContainsPlanTask(task));
}

TEST_F(PlanDoctrineMoveTimingTest, ASubTaskOfAnotherGroupIsItsHeadsAndOutlastsAnEndedMission)
{
    ScenRealForce* company = w.Unit({4000, 4000});
    auto* group = w.world.Add<ScenForceGroup>();
    group->SetRootForce(company);
    // A mission ending now leaves no time for a task starting at 1, so its end cannot be taken
    // over. The sub-task ends at 2 instead, which keeps its end after its start.
    plan->GetMissionTask()->SetEnd(w.Now());
    ScenTask* task = Doctrine().CreateMoveSubTask(*plan, TaskType::kDefend, 17, {{5000, 5000}}, {}, group);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetForce(), company);
    EXPECT_EQ(task->GetType(), TaskType::kDefend);
    EXPECT_EQ(task->GetStartTime(), w.In(1));
    EXPECT_EQ(task->GetEndTime(), w.In(2));
}

// The leg starts at 10 and lasts 190, so the plan finishes at 200 and the mission's end comes in
// from 600 to match. The listed Defend ending at 500 and the unreachable one ending at 400 do not
// set the finish; they are brought back to it.
TEST_F(PlanDoctrineMoveTimingTest, AnEarlyPlanPullsInTheMissionAndTheTasksApartFromIt)
{
    w.PlanTask(plan, subject, TaskType::kMove, kMoveTimingTestMoveRole, TaskStatus::kFuture, 10, 190);
    ScenTask* apart = w.PlanTask(plan, subject, TaskType::kDefend, 17, TaskStatus::kFuture, 0, 500);
    plan->AddListedTask(apart);
    ScenTask* stuck =
        w.PlanTask(plan, subject, TaskType::kDefend, kMoveTimingTestUnreachable, TaskStatus::kCurrent, 0, 400);
    ScenTask* shortStuck =
        w.PlanTask(plan, subject, TaskType::kDefend, kMoveTimingTestUnreachable, TaskStatus::kCurrent, 0, 50);
    EXPECT_EQ(Doctrine().FitMovePlanTiming(*plan), 0);
    EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(200));
    EXPECT_EQ(apart->GetEndTime(), w.In(200));
    EXPECT_EQ(stuck->GetEndTime(), w.In(200));
    // Fitting only shortens such a task: one that ends before the plan's finish keeps its own end.
    EXPECT_EQ(shortStuck->GetEndTime(), w.In(50));
    EXPECT_EQ(plan->GetObjectiveTask()->GetEndTime(), w.In(700));
}

// The leg finishes at 10 + 640 = 650, past the mission's 600 but before the objective's 700, so
// the mission's end slips by 50 and nothing fails.
TEST_F(PlanDoctrineMoveTimingTest, ALatePlanWithinTheObjectiveMovesTheMissionsEnd)
{
    w.PlanTask(plan, subject, TaskType::kMove, kMoveTimingTestMoveRole, TaskStatus::kFuture, 10, 640);
    EXPECT_EQ(Doctrine().FitMovePlanTiming(*plan), 0);
    EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(650));
}

TEST_F(PlanDoctrineMoveTimingTest, AnOverrunNobodyAbsorbsFailsForLackOfTime)
{
    const struct
    {
        const char* name;
        bool selfAssigned;
        std::int32_t finishIn;
        std::int32_t objectiveEndIn;
    } cases[] = {
        // More to make up (300) than there is time before the objective's end (100).
        {"too little time", false, 400, 100},
        // The objective is the mission force's own: no one above to ask.
        {"its own objective", true, 800, 700},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case takes a new plan, because the tasks and ends set for one would otherwise count
        // in the next.
        ScenMissionPlan* own = w.Plan(hq, subject, TaskType::kMove);
        own->GetMissionTask()->SetEnd(w.In(c.objectiveEndIn));
        own->GetObjectiveTask()->SetEnd(w.In(c.objectiveEndIn));
        if (c.selfAssigned)
            own->GetObjectiveTask()->SetAssigner(subject);
        // The last argument is a length, not an end, so the start of 10 is taken off the finish
        // wanted.
        w.PlanTask(own, subject, TaskType::kMove, kMoveTimingTestMoveRole, TaskStatus::kFuture, 10, c.finishIn - 10);
        EXPECT_EQ(Doctrine().FitMovePlanTiming(*own), AbandonReason::kLackOfTime);
    }
}

// The leg runs from 150 to 400, 100 past the mission and the objective. There are 300 minutes
// before that end, so the leg moves back by the overrun, from 150 to 50, and the mission's end
// stays where it was.
TEST_F(PlanDoctrineMoveTimingTest, AnOverrunWithTimeToSpareStartsThePlanEarlier)
{
    plan->GetMissionTask()->SetEnd(w.In(300));
    plan->GetObjectiveTask()->SetEnd(w.In(300));
    ScenTask* leg = w.PlanTask(plan, subject, TaskType::kMove, kMoveTimingTestMoveRole, TaskStatus::kFuture, 150, 250);
    EXPECT_EQ(Doctrine().FitMovePlanTiming(*plan), 0);
    EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), w.In(300));
    EXPECT_LE(leg->GetEndTime(), w.In(300));
    EXPECT_EQ(leg->GetStartTime(), w.In(50));
}
} // namespace
