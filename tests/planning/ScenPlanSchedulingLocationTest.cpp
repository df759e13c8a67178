// Where a mission's task can be: fire missions only stay on the map, and an
// In-Situ task stands on its headquarters.

#include "scenario/ScenSideTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// The terrain value written into a whole column of cells to put a river between the headquarters
// and the objective.
constexpr std::int32_t kLocationTestMajorRiver = 10;

class ScenPlanSchedulingLocationTest : public ScenSideTestWorld
{
protected:
    // Everything lies on row 5: headquarters at column 3, task at 6, objective at 15. A river at
    // column 10 therefore separates the task from the objective.
    ScenPlanSchedulingLocationTest()
    {
        hq = AddUnit(own, Centre(3, 5));
        objective = NewTask(TaskType::kDefend, Centre(15, 5));
        task = NewTask(TaskType::kDefend, Centre(6, 5));
        task->SetTaskClass(TaskClass::kTempMissionTask);
        plan = new ScenMissionPlan();
        fixture.database->AddObject(plan);
        plan->SetObjectiveTask(objective);
        plan->SetMissionTask(task);
    }

    ScenTask* NewTask(std::int32_t type, const Point& at)
    {
        auto* made = new ScenTask();
        fixture.database->AddObject(made);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        group->SetRootForce(hq);
        made->SetForceGroup(group);
        made->SetType(type);
        made->SetLocation(at);
        made->SetForce(hq);
        return made;
    }

    // The point is changed in place. The result does not tell whether it moved: the tests expect
    // false even where the point is altered.
    bool Adjust(Point& point) { return hq->GetPlanScheduling().AdjustTaskLocation(plan, task, point); }

    ScenRealForce* hq = nullptr;
    ScenTask* objective = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(ScenPlanSchedulingLocationTest, AFireMissionOnlyKeepsItsPointOnTheMap)
{
    for (const std::int32_t type : {TaskType::kBombard, TaskType::kFire}) {
        SCOPED_TRACE(type);
        // The type is set on the objective while the mission task stays a Defend, so it is the
        // objective that makes this a fire mission.
        objective->SetType(type);
        // Across an impassable river the point stays where it is.
        for (std::int32_t row = 0; row < kRows; ++row)
            terrain.Put(10, row, kLocationTestMajorRiver);
        Point across = Centre(15, 5);
        EXPECT_FALSE(Adjust(across));
        EXPECT_EQ(across, Centre(15, 5));
        // The point lies 700 past the right edge and 300 before the top row. Each coordinate is
        // brought back separately: x to the last value on the map, kColumns * 100 - 1, and y to 0.
        Point off(kColumns * 100 + 700, -300);
        EXPECT_FALSE(Adjust(off));
        EXPECT_EQ(off, Point(kColumns * 100 - 1, 0));
    }
}

TEST_F(ScenPlanSchedulingLocationTest, AnInSituTaskStandsOnItsHeadquarters)
{
    // The objective remains a Defend elsewhere; the formation type alone draws the point from
    // column 12, row 8 to the headquarters.
    task->SetFormationType(kScenFormationInSitu);
    Point point = Centre(12, 8);
    EXPECT_FALSE(Adjust(point));
    EXPECT_EQ(point, hq->GetLocation());
}

} // namespace
