// The pace of a mission: the rest its forces can afford before the side's
// deadline, along the chain of missions that follow, written into its tasks.

#include "PlanningSideWorld.h"
#include "RandomStateKept.h"

#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDailySupplyPriority.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenMissionPlanPaceTest : public PlanningSideWorld
{
protected:
    // A mission whose order came with the pace given (not a side task).
    ScenMissionPlan* Handed(std::int32_t pace, std::int32_t status = ScenMissionPlan::kStatusCurrent)
    {
        ScenMissionPlan* plan = Mission(hq, TaskType::kSecure, Centre(16, 5), status);
        plan->GetBossTask()->SetRestLevel(pace);
        return plan;
    }

    // A mission of the type for the side's objective at the point, ending in
    // the minutes given and worth 100 points to take.
    ScenMissionPlan* ForObjective(const Point& at, std::int32_t minutes, std::int32_t type = TaskType::kSecure)
    {
        ScenMissionPlan* plan = Mission(hq, type, at, ScenMissionPlan::kStatusCurrent, true, minutes);
        ScenTask* objective = plan->GetBossTask();
        objective->SetTaskClass(TaskClass::kSideTask);
        // A small objective: 100 m round its point.
        objective->SetFrontage(200);
        objective->SetDepth(200);
        auto* condition = Add<ScenVictoryCondition>();
        condition->SetSide(own);
        condition->SetObjective(objective);
        condition->SetOccupationPoints(100);
        own->AddVictoryCondition(condition);
        return plan;
    }

    static void Chain(ScenMissionPlan* first, ScenMissionPlan* next)
    {
        first->SetNextPlan(next);
        next->SetPrevPlan(first);
    }

    static std::int32_t Assess(ScenMissionPlan* plan, bool& changed)
    {
        changed = false;
        return plan->AssessPace(changed, FPZeroDateTime);
    }

    RandomStateKept randomState;
};

// A secured objective: hurried with the enemy close, steady with it far
// and the group rested.
TEST_F(ScenMissionPlanPaceTest, ASecuredObjectiveIsHeldHurriedWithTheEnemyClose)
{
    struct Case
    {
        const char* name;
        std::int32_t enemyMetres;
        std::int32_t pace;
    };
    const std::vector<Case> cases = {
        {"a known enemy 400 m away", 400, 1},
        {"the nearest known enemy 1500 m away", 1500, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        own->GetKnownEnemies().clear();
        AddPicture(own, hq->GetLocation() + FPSize<std::int32_t>(c.enemyMetres, 0));
        ScenMissionPlan* plan = ForObjective(hq->GetLocation(), 600);
        plan->GetMissionTask()->SetRestLevel(0);
        bool changed = false;
        EXPECT_EQ(Assess(plan, changed), c.pace);
        EXPECT_TRUE(changed);
        EXPECT_EQ(plan->GetObjectiveTask()->GetRestLevel(), c.pace);
        EXPECT_EQ(plan->GetMissionTask()->GetRestLevel(), c.pace);
        EXPECT_EQ(plan->GetChainTime(), In(0));
    }
}

// Ten minutes before the deadline with a day's march ahead: no pace will
// do, and the missions that follow are not even looked at. With days to
// spare the march fits, but not for a force that cannot move at all: its
// way there takes for ever.
TEST_F(ScenMissionPlanPaceTest, ADeadlineOutOfReachGivesNoPaceAndEndsTheChain)
{
    fixture.scenario->SetEndTime(In(10 * 1440));
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t deadlineIn;
        bool fits;
    };
    const std::vector<Case> cases = {
        {"ten minutes left", TaskType::kMove, 10, false},
        {"four days left", TaskType::kMove, 4 * 1440, true},
        {"four days left to get there without a speed", TaskType::kSecure, 4 * 1440, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = ForObjective(Centre(16, 5), c.deadlineIn, c.type);
        ScenTask* work = Task(hq, c.type, Centre(16, 5), 0, 1440, TaskStatus::kCurrent);
        plan->AddPlanTask(work);
        ScenMissionPlan* next = Handed(3, ScenMissionPlan::kStatusFuture);
        Chain(plan, next);
        bool changed = false;
        const std::int32_t pace = Assess(plan, changed);
        EXPECT_EQ(pace > 0, c.fits);
        EXPECT_EQ(work->GetRestLevel(), pace);
        EXPECT_EQ(next->GetChainTime() == In(0), c.fits) << "the next mission is assessed only when the work fits";
    }
}

// The pace handed down with the orders, lowered by the missions that
// follow; a pace of 0 is never raised by them.
TEST_F(ScenMissionPlanPaceTest, TheMissionsThatFollowOnlyLowerThePace)
{
    struct Case
    {
        const char* name;
        std::int32_t own;
        std::int32_t next;
        std::int32_t pace;
        bool nextAssessed;
    };
    const std::vector<Case> cases = {
        {"a later mission in a hurry", 3, 1, 1, true},
        {"a later mission at leisure", 1, 3, 1, true},
        {"no pace at all", 0, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = Handed(c.own);
        ScenMissionPlan* next = Handed(c.next, ScenMissionPlan::kStatusFuture);
        Chain(plan, next);
        next->GetMissionTask()->SetRestLevel(c.next == 3 ? 2 : 3);
        const std::int32_t nextBefore = next->GetMissionTask()->GetRestLevel();
        bool changed = false;
        EXPECT_EQ(Assess(plan, changed), c.pace);
        EXPECT_EQ(plan->GetMissionTask()->GetRestLevel(), c.pace);
        EXPECT_EQ(next->GetMissionTask()->GetRestLevel(), nextBefore) << "only the plan asked writes";
        EXPECT_EQ(next->GetChainTime() == In(0), c.nextAssessed);
    }
}

// Asked again with nothing changed, nothing is written.
TEST_F(ScenMissionPlanPaceTest, AssessingAgainWritesNothingNew)
{
    ScenMissionPlan* plan = Handed(1);
    bool changed = false;
    Assess(plan, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(plan->GetMissionTask()->GetPlannerValue(), 3) << "a change deeper than timing";
    const std::int32_t revision = plan->GetMissionTask()->GetRevision();
    EXPECT_EQ(Assess(plan, changed), 1);
    EXPECT_FALSE(changed);
    EXPECT_EQ(plan->GetMissionTask()->GetRevision(), revision);
}

// On a day of a single supply delivery a Depot task, and every task after
// it, goes no faster than hurried; so does the answer.
TEST_F(ScenMissionPlanPaceTest, ADepotOnAFlaggedDayCapsThePaceFromThereOn)
{
    // Before the side has its day records a day counts as not flagged.
    ScenDailySupplyPriority* today = nullptr;
    for (const int stage : {0, 1, 2}) {
        const bool flagged = stage == 2;
        SCOPED_TRACE(stage == 0 ? "no record for the day" : flagged ? "a flagged day" : "a day not flagged");
        if (stage == 1) {
            own->UpdateDailySupplyPriorities();
            today = own->GetDailySupplyPriority(fixture.scenario->GetDay());
            ASSERT_NE(today, nullptr);
        }
        if (today != nullptr)
            today->SetOnceADay(flagged);
        ScenMissionPlan* plan = Handed(3);
        std::vector<ScenTask*> tasks;
        for (const std::int32_t role : {ScenPlanRole::kUnspecified, ScenPlanRole::kDepot, ScenPlanRole::kUnspecified}) {
            ScenTask* task = Task(hq, TaskType::kDefend, Centre(3, 5));
            task->SetPlanTaskType(role);
            plan->AddPlanTask(task);
            tasks.push_back(task);
        }
        bool changed = false;
        EXPECT_EQ(Assess(plan, changed), flagged ? 1 : 3);
        EXPECT_EQ(plan->GetMissionTask()->GetRestLevel(), 3);
        EXPECT_EQ(tasks[0]->GetRestLevel(), 3);
        EXPECT_EQ(tasks[1]->GetRestLevel(), flagged ? 1 : 3);
        EXPECT_EQ(tasks[2]->GetRestLevel(), flagged ? 1 : 3);
    }
}

// Damaged chains: a later plan without its way back is judged with its own
// forces, and a looped chain ends.
TEST_F(ScenMissionPlanPaceTest, ABrokenOrLoopedChainStillEnds)
{
    ScenMissionPlan* plan = Handed(3);
    ScenMissionPlan* next = Handed(2, ScenMissionPlan::kStatusFuture);
    plan->SetNextPlan(next);
    bool changed = false;
    EXPECT_EQ(Assess(plan, changed), 2);

    next->SetNextPlan(plan);
    plan->SetPrevPlan(next);
    next->SetPrevPlan(plan);
    EXPECT_EQ(Assess(plan, changed), 2);
}
} // namespace
