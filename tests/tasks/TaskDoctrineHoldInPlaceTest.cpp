// Holding in place: the formation a force takes up where its positional task
// holds it, and what each change costs.

#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// Checks what TaskDoctrine::ScheduleHold does to a unit already standing at its task's location.
// Each table row sets the task type, the wanted formation and the deployment, then states the
// formation expected afterwards and whether cohesion was paid for it. In every row a defend event
// must end up on the task, even when the formation stays as it was.
class TaskDoctrineHoldInPlaceTest : public ::testing::Test
{
protected:
    TaskEventTestWorld world;
};

TEST_F(TaskDoctrineHoldInPlaceTest, AForceAtItsPostTakesUpTheTaskFormationAtACostOutsideAReorganisation)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        std::int32_t wanted;
        std::int32_t deployment;
        std::int32_t formation;
        bool costs;
    } const cases[] = {
        {"Hold", TaskType::kHold, kScenFormationLine, kScenDeploymentUndeployed, kScenFormationLine, true},
        {"Reorg", TaskType::kReorg, kScenFormationLine, kScenDeploymentUndeployed, kScenFormationLine, false},
        {"dug in", TaskType::kHold, kScenFormationLine, kScenDeploymentDugIn, kScenFormationMob, false},
        {"In-Situ", TaskType::kHold, kScenFormationInSitu, kScenDeploymentUndeployed, kScenFormationMob, false},
        // A Hold never stands in road column.
        {"not allowed", TaskType::kHold, kScenFormationRoadColumn, kScenDeploymentUndeployed, kScenFormationMob,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstabForce* estab = world.AddEstab(kEstabRoleLine);
        ScenRealForce* unit = world.AddUnit(c.taskType);
        unit->SetEstab(estab);
        // Every unit starts in this formation, so a row that expects it again means the change was
        // refused or not needed.
        unit->SetFormation(kScenFormationMob);
        unit->SetDeployment(c.deployment);
        unit->SetCohesion(CPodFloat(0.8));
        ScenTask& task = *unit->GetTask();
        // Puts the post exactly where the unit stands, so that it holds there with no distance
        // left to cover.
        task.SetLocation(unit->GetLocation());
        task.SetFormationType(c.wanted);
        TaskDoctrine::ScheduleHold(task);
        EXPECT_EQ(unit->GetFormation(), c.formation);
        // A paid change keeps nine tenths of the cohesion, 0.8 to 0.72. The product is formed in
        // CPodFloat so that its rounding matches for the exact comparison.
        EXPECT_EQ(unit->GetCohesion(), c.costs ? CPodFloat(0.8) * CPodFloat(0.9) : CPodFloat(0.8));
        EXPECT_NE(dynamic_cast<ScenDefendEvent*>(task.GetTaskEvent()), nullptr);
    }
}
} // namespace
