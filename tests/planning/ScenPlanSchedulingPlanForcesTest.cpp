// The other forces of a unit's mission whose tasks run out before the
// unit's own: which tasks are looked at, which run on and which leave their
// forces defending where they stand.

#include "PlanningSideWorld.h"

#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingPlanForces.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The headquarters defends with its own task for ten hours; a company of
// its mission has a task of its own in the plan.
class ScenPlanSchedulingPlanForcesTest : public PlanningSideWorld
{
protected:
    ScenPlanSchedulingPlanForcesTest()
    {
        fixture.scenario->SetEndTime(In(24 * 60));
        plan = Mission(hq, TaskType::kDefend, Centre(3, 5));
        ownTask = Task(hq, TaskType::kDefend, Centre(3, 5));
        plan->AddPlanTask(ownTask);
        hq->SetTask(ownTask);
        company = AddUnit(own, Centre(6, 5));
    }

    // The company's task of the type at the point, ending in the minutes
    // given, listed in the plan.
    ScenTask* CompanyTask(std::int32_t type, const Point& at, std::int32_t endIn)
    {
        ScenTask* task = Task(company, type, at, -30, 30 + endIn);
        plan->AddPlanTask(task);
        return task;
    }

    bool Run(std::int32_t& result) { return ExtendOrRetaskPlanForces(Planner(), *hq, *ownTask, *plan, result); }

    ScenMissionPlan* plan = nullptr;
    ScenTask* ownTask = nullptr;
    ScenRealForce* company = nullptr;
};

// A task whose forces are all free and whose job is not done runs on to the
// end of the unit's task, when it ends now or within the next minute and
// before the unit's task; others are left as they are.
TEST_F(ScenPlanSchedulingPlanForcesTest, AFreeTaskEndingWithinTheMinuteRunsOnToTheUnitsEnd)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t role;
        std::int32_t endIn;
        bool runsOn;
    };
    const std::vector<Case> cases = {
        {"a defence ending in a minute", TaskType::kDefend, ScenPlanRole::kUnspecified, 1, true},
        {"a defence ending now", TaskType::kDefend, ScenPlanRole::kUnspecified, 0, true},
        {"a move not yet there, ending in a minute", TaskType::kMove, ScenPlanRole::kUnspecified, 1, true},
        {"a defence that ended a minute ago", TaskType::kDefend, ScenPlanRole::kUnspecified, -1, false},
        {"a defence ending in two minutes", TaskType::kDefend, ScenPlanRole::kUnspecified, 2, false},
        {"a defence ending with the unit's task", TaskType::kDefend, ScenPlanRole::kUnspecified, 600, false},
        {"an assault", TaskType::kAssault, ScenPlanRole::kAssault, 1, false},
        {"an interim move", TaskType::kMove, ScenPlanRole::kInterimMove, 1, false},
        {"a feeder move", TaskType::kMove, ScenPlanRole::kFeederMove, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CompanyTask(c.type, Centre(8, 5), c.endIn);
        task->SetPlanTaskType(c.role);
        const FPDateTime end = task->GetEndTime();
        std::int32_t result = -1;
        EXPECT_EQ(Run(result), c.runsOn);
        EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
        EXPECT_EQ(task->GetEndTime(), c.runsOn ? ownTask->GetEndTime() : end);
        if (c.runsOn) {
            EXPECT_GE(task->GetPlannerValue(), 1) << "the company hears of a change of timing";
            EXPECT_EQ(result, AbandonReason::kNotAbandoned);
        }
        task->SetStatus(TaskStatus::kCompleted);
    }
}

// The run on never reaches past the battle's end.
TEST_F(ScenPlanSchedulingPlanForcesTest, ATaskRunsOnNoLaterThanTheScenarioEnd)
{
    ownTask->SetEnd(In(48 * 60));
    ScenTask* task = CompanyTask(TaskType::kDefend, Centre(8, 5), 1);
    std::int32_t result = -1;
    EXPECT_TRUE(Run(result));
    EXPECT_EQ(task->GetEndTime(), fixture.scenario->GetEndTime());
}

// A move whose job is done ends; its forces, all free, defend where it led
// until the unit's task ends, in a new task of the plan's lists it was in.
TEST_F(ScenPlanSchedulingPlanForcesTest, ADoneMoveEndsAndItsForcesDefendWhereItLed)
{
    ScenTask* task = CompanyTask(TaskType::kMove, company->GetLocation(), 1);
    plan->AddFirstExtraTask(task);
    const std::size_t before = plan->GetFirstExtraTasks().size();
    std::int32_t result = -1;
    EXPECT_TRUE(Run(result));
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    ASSERT_EQ(plan->GetFirstExtraTasks().size(), before + 1);
    const ScenTask* defence = plan->GetFirstExtraTasks()[before].Get();
    ASSERT_NE(defence, nullptr);
    EXPECT_EQ(defence->GetType(), TaskType::kDefend);
    EXPECT_EQ(defence->GetForce(), company);
    EXPECT_EQ(defence->GetLocation(), task->GetLocation());
    EXPECT_EQ(defence->GetStartTime(), In(1));
    EXPECT_EQ(defence->GetEndTime(), ownTask->GetEndTime());
    EXPECT_EQ(defence->GetMissionPlan(), plan);
    EXPECT_FALSE(plan->IsInSecondExtraTaskList(defence));
}
} // namespace
