// Which unit a unit follows in its formation: the formation of its task, or
// for a task of a plan that serves a boss task, the formation its sub-group
// belongs to.

#include "forcegroups/FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Role = ScenFormationSubGroup::Role;

TEST(ScenRealForceUnitAheadTest, AUnitFollowsTheUnitAheadInItsTasksFormationOrItsSubGroups)
{
    // The division's road column: infantry, tanks, the division, the battery.
    FormationTestWorld world;
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationRoadColumn, true);
    ScenForceFormation* formation = world.NewFormation(task, kScenFormationRoadColumn);
    ScenFormationSubGroup* rear = world.NewSubGroup(formation, Role::kRoleRearGuard, world.battery);
    world.NewSubGroup(formation, Role::kRoleAdvanceGuard, world.infantry);
    world.NewSubGroup(formation, Role::kRoleMainGuard, world.tanks);
    formation->BuildMarchOrder();
    EXPECT_EQ(world.division->GetFormationUnitAhead(nullptr), world.tanks) << "its current task's formation";

    // The battery's own task has no formation; its sub-group's counts only
    // for a mission that serves a boss task.
    auto* own = world.Add<ScenTask>();
    own->SetFormationSubGroup(rear);
    auto* plan = world.Add<ScenMissionPlan>();
    own->SetMissionPlan(plan);
    EXPECT_EQ(world.battery->GetFormationUnitAhead(own), nullptr);
    plan->SetBossTask(task);
    EXPECT_EQ(world.battery->GetFormationUnitAhead(own), world.division);
}
} // namespace
