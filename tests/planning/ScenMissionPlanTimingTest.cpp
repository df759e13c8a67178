// A mission plan takes over a change of its order's timing: the objective's
// times, the mission's, and every plan task's place inside the mission.

#include "MissionPlanTestWorld.h"
#include "RandomStateKept.h"

#include "planning/ScenPlanRoles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
namespace Role = ScenPlanRole;

class ScenMissionPlanTimingTest : public ::testing::Test
{
protected:
    ScenMissionPlanTimingTest()
    {
        w.world.scenario->SetStartTime(w.In(-600));
        hq = w.Unit();
        superior = w.Unit();
        boss = w.Task(hq, TaskType::kAttack, TaskStatus::kCurrent, 10, 200);
        boss->SetAssigner(superior);
        plan = w.PlanBelow(boss, TaskType::kAttack);
        objective = plan->GetObjectiveTask();
        mission = plan->GetMissionTask();
        Times(objective, 10, 210, 10, 10);
        Times(mission, 10, 210, 10, 10);
        mission->SetStatus(TaskStatus::kFuture);
    }

    void Times(ScenTask* task, std::int32_t start, std::int32_t end, std::int32_t hHour, std::int32_t startAt)
    {
        task->SetStart(w.In(start));
        task->SetEnd(w.In(end));
        task->SetHHour(w.In(hHour));
        task->SetStartAtTime(w.In(startAt));
    }

    RandomStateKept randomState;
    MissionPlanTestWorld w;
    ScenRealForce* hq = nullptr;
    ScenRealForce* superior = nullptr;
    ScenTask* boss = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* objective = nullptr;
    ScenTask* mission = nullptr;
};

// When nothing is to be retimed, nothing is touched, not even the plan's
// retimed-at time.
TEST_F(ScenMissionPlanTimingTest, APlanThatIsNotCurrentOrIsUpToDateIsLeftAlone)
{
    struct Case
    {
        const char* name;
        std::int32_t status;
        std::int32_t bossEndIn;
        std::int32_t bossStartIn;
        std::int32_t result;
    };
    const std::vector<Case> cases = {
        {"a Future plan", ScenMissionPlan::kStatusFuture, 240, 40, ScenMissionPlan::kRetimeUnchanged},
        {"a Suspended plan", ScenMissionPlan::kStatusSuspended, 240, 40, ScenMissionPlan::kRetimeUnchanged},
        {"the objective has the order's times", ScenMissionPlan::kStatusCurrent, 210, 10,
         ScenMissionPlan::kRetimeUnchanged},
        {"the order ends now", ScenMissionPlan::kStatusCurrent, 0, -30, ScenMissionPlan::kRetimeBossTaskOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plan->SetStatus(c.status);
        plan->SetRetimedAt(w.In(-100));
        Times(boss, c.bossStartIn, c.bossEndIn, c.bossStartIn, c.bossStartIn);
        EXPECT_EQ(plan->ApplyBossTaskTiming(), c.result);
        EXPECT_EQ(plan->GetRetimedAt(), w.In(-100));
        EXPECT_EQ(objective->GetStartTime(), w.In(10));
        EXPECT_EQ(mission->GetStartTime(), w.In(10));
    }
}

// A Current plan that lost its objective (damaged data) is skipped.
TEST_F(ScenMissionPlanTimingTest, ACurrentPlanWithoutObjectiveIsSkipped)
{
    plan->SetObjectiveTask(nullptr);
    Times(boss, 40, 240, 40, 40);
    EXPECT_EQ(plan->ApplyBossTaskTiming(), ScenMissionPlan::kRetimeUnchanged);
    EXPECT_EQ(mission->GetStartTime(), w.In(10));
}

// The order moves 30 minutes later before the mission began: the mission
// and every plan task move with it, a task starting with the mission and
// one after it alike.
TEST_F(ScenMissionPlanTimingTest, AnOrderThirtyMinutesLaterMovesTheMissionAndItsTasks)
{
    ScenRealForce* sub = w.Unit();
    ScenTask* first = w.PlanTask(plan, sub, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 10, 100);
    ScenTask* second = w.PlanTask(plan, sub, TaskType::kDefend, Role::kUnspecified, TaskStatus::kFuture, 120, 80);
    Times(boss, 40, 240, 40, 40);

    EXPECT_EQ(plan->ApplyBossTaskTiming(), ScenMissionPlan::kRetimeApplied);
    EXPECT_EQ(objective->GetStartTime(), w.In(40));
    EXPECT_EQ(objective->GetEndTime(), w.In(240));
    EXPECT_EQ(mission->GetStartTime(), w.In(40));
    EXPECT_EQ(mission->GetEndTime(), w.In(240));
    EXPECT_EQ(mission->GetStartAtTime(), w.In(40));
    EXPECT_EQ(first->GetStartTime(), w.In(40));
    EXPECT_EQ(first->GetEndTime(), w.In(140));
    EXPECT_EQ(second->GetStartTime(), w.In(150));
    EXPECT_EQ(second->GetEndTime(), w.In(230));
    for (ScenTask* task : {objective, mission, first, second})
        EXPECT_EQ(task->GetPlannerValue(), 1) << "a change of timing only";
    EXPECT_EQ(plan->GetRetimedAt(), w.Now());
}

// A mission that has begun keeps its start, and a time already passed is
// never rewritten.
TEST_F(ScenMissionPlanTimingTest, ABegunMissionKeepsItsStartAndTheTimesPassed)
{
    Times(objective, -30, 210, -30, -30);
    Times(mission, -30, 210, -30, -30);
    mission->SetStatus(TaskStatus::kCurrent);
    ScenTask* started = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kCurrent, -30, 100);
    Times(boss, 20, 240, 20, 20);

    EXPECT_EQ(plan->ApplyBossTaskTiming(), ScenMissionPlan::kRetimeApplied);
    EXPECT_EQ(objective->GetStartTime(), w.In(-30));
    EXPECT_EQ(mission->GetStartTime(), w.In(-30));
    EXPECT_EQ(mission->GetEndTime(), w.In(240));
    EXPECT_EQ(started->GetStartTime(), w.In(-30));
    EXPECT_EQ(started->GetEndTime(), w.In(100));
}

// With the order's H-hour passed, an H-hour moved with the mission's start
// that would fall within 15 minutes of its new end falls back to the start.
TEST_F(ScenMissionPlanTimingTest, AnHHourTooCloseToTheNewEndFallsBackToTheStart)
{
    struct Case
    {
        const char* name;
        std::int32_t bossEndIn;
        std::int32_t endIn;
        std::int32_t hHourIn;
    };
    const std::vector<Case> cases = {
        {"20 minutes after the start, 29 before the end", 50, 50, 21},
        {"20 minutes after the start, 9 before the end", 30, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Times(objective, 20, 200, 40, 20);
        Times(mission, 20, 200, 40, 20);
        Times(boss, -30, c.bossEndIn, -10, -30);
        EXPECT_EQ(plan->ApplyBossTaskTiming(), ScenMissionPlan::kRetimeApplied);
        EXPECT_EQ(mission->GetStartTime(), w.In(1)) << "the order has begun: the mission starts next minute";
        EXPECT_EQ(mission->GetEndTime(), w.In(c.endIn));
        EXPECT_EQ(mission->GetHHour(), w.In(c.hHourIn));
    }
}

// A plan task that can no longer start before the mission's new end is
// ended as Completed; the subject's own task outweighs a subordinate's in
// whichever order they come.
TEST_F(ScenMissionPlanTimingTest, TasksThatNoLongerFitAreEndedTheSubjectsOwnWeighingMost)
{
    struct Case
    {
        const char* name;
        std::int32_t ownStartIn;
        std::int32_t subordinateStartIn;
        bool withOwn;
    };
    const std::vector<Case> cases = {
        {"a subordinate's task alone", 150, 160, false},
        {"the subject's first", 150, 160, true},
        {"the subordinate's first", 160, 150, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionPlanTestWorld& v = w;
        ScenRealForce* head = v.Unit();
        ScenTask* order = v.Task(head, TaskType::kAttack, TaskStatus::kCurrent, 10, 90);
        order->SetAssigner(v.Unit());
        ScenMissionPlan* retimed = v.PlanBelow(order, TaskType::kAttack);
        ScenTask* missionTask = retimed->GetMissionTask();
        missionTask->SetStart(v.In(10));
        missionTask->SetHHour(v.In(10));
        missionTask->SetStartAtTime(v.In(10));
        missionTask->SetEnd(v.In(210));
        missionTask->SetStatus(TaskStatus::kFuture);
        retimed->GetObjectiveTask()->SetEnd(v.In(210));
        // Under way now, it ends with the mission; what follows it cannot
        // start before the mission is over.
        ScenTask* under = v.PlanTask(retimed, v.Unit(), TaskType::kMove, Role::kUnspecified, TaskStatus::kCurrent,
                                     -10, 310);
        ScenTask* sub = v.PlanTask(retimed, v.Unit(), TaskType::kDefend, Role::kUnspecified, TaskStatus::kFuture,
                                   c.subordinateStartIn, 40);
        sub->AddPrecedingTask(under);
        ScenTask* own = nullptr;
        if (c.withOwn) {
            own = v.PlanTask(retimed, head, TaskType::kDefend, Role::kUnspecified, TaskStatus::kFuture, c.ownStartIn,
                             40);
            own->AddPrecedingTask(under);
        }
        EXPECT_EQ(retimed->ApplyBossTaskTiming(), c.withOwn ? ScenMissionPlan::kRetimeEndedOwnTask
                                                              : ScenMissionPlan::kRetimeEndedSubordinateTask);
        EXPECT_EQ(missionTask->GetEndTime(), v.In(100));
        EXPECT_EQ(under->GetEndTime(), v.In(100));
        EXPECT_EQ(sub->GetStatus(), TaskStatus::kCompleted);
        if (own != nullptr) {
            EXPECT_EQ(own->GetStatus(), TaskStatus::kCompleted);
        }
    }
}

// The order's move rate reaches the mission and its live tasks, unless the
// mission is an attack of another type than the order and the objective.
TEST_F(ScenMissionPlanTimingTest, TheOrdersMoveRateReachesTheMissionUnlessItIsAnotherAttack)
{
    struct Case
    {
        const char* name;
        std::int32_t missionType;
        std::int32_t rate;
    };
    const std::vector<Case> cases = {
        {"a mission of the order's type", TaskType::kAttack, TaskMoveRate::kMax},
        {"a probe under an attack order", TaskType::kProbe, TaskMoveRate::kNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mission->SetType(c.missionType);
        mission->SetMoveRate(TaskMoveRate::kNormal);
        objective->SetMoveRate(TaskMoveRate::kNormal);
        ScenTask* task = w.PlanTask(plan, hq, TaskType::kMove, Role::kUnspecified, TaskStatus::kFuture, 10, 100);
        task->SetMoveRate(TaskMoveRate::kNormal);
        Times(boss, 10, 210, 10, 10);
        boss->SetMoveRate(TaskMoveRate::kMax);
        plan->ApplyBossTaskTiming();
        EXPECT_EQ(objective->GetMoveRate(), TaskMoveRate::kMax);
        EXPECT_EQ(mission->GetMoveRate(), c.rate);
        EXPECT_EQ(task->GetMoveRate(), c.rate);
    }
}

// A copy of times keeps what has passed and writes a source time that has
// passed as the next minute.
TEST_F(ScenMissionPlanTimingTest, CopiedTimesNeverLieBeforeNow)
{
    ScenTask* task = w.Task(hq, TaskType::kDefend, TaskStatus::kCurrent, -20, 120);
    ScenTask* source = w.Task(hq, TaskType::kDefend, TaskStatus::kCurrent, 30, 30);
    source->SetEnd(w.In(-5));
    EXPECT_TRUE(CopyTaskTimings(*task, *source));
    EXPECT_EQ(task->GetStartTime(), w.In(-20)) << "a start already passed stays";
    EXPECT_EQ(task->GetEndTime(), w.In(1)) << "an end passed in the source is the next minute";
    EXPECT_EQ(task->GetPlannerValue(), 1);

    const std::int32_t revision = task->GetRevision();
    EXPECT_FALSE(CopyTaskTimings(*task, *task));
    EXPECT_EQ(task->GetRevision(), revision) << "nothing changed, nothing stamped";
}
} // namespace
