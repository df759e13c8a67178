// The blocking positions of a delaying force: found by their nearness to the
// start of the route, only while live, and a delay without any is sent back
// to its planner without a mark on the unit's standing orders.

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
constexpr std::int32_t kBlockingRole = 18;

class TaskDoctrineCheckDelayMissionTest : public ::testing::Test
{
protected:
    TaskDoctrineCheckDelayMissionTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(1440));
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        plan = world.Add<ScenMissionPlan>();
        task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetType(TaskType::kDelay);
        task->SetMissionPlan(plan);
        unit->SetTask(task);
        plan->SetMissionTask(task);
        plan->SetObjectiveTask(task);
        plan->SetBossTask(task);
        FPRouteOutput route;
        for (std::int32_t x = 0; x <= 10000; x += 1000)
            route.GetPoints().push_back(FPPoint<std::int32_t>(x, 0));
        task->SetRoute(route);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ScenTask* Blocking(std::int32_t x, std::int32_t status)
    {
        auto* blocking = world.Add<ScenTask>();
        blocking->SetPlanTaskType(kBlockingRole);
        blocking->SetStatus(status);
        blocking->SetLocation(FPPoint<std::int32_t>(x, 0));
        plan->AddPlanTask(blocking);
        return blocking;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

TEST_F(TaskDoctrineCheckDelayMissionTest, ADelayWithoutALiveBlockingPositionGoesBackToItsPlanner)
{
    Blocking(2000, TaskStatus::kCompleted);
    Blocking(3000, TaskStatus::kAbandoned);
    std::int32_t secondary = -1;
    EXPECT_EQ(TaskDoctrine::CheckDelayMission(*task, secondary), 6);
    EXPECT_EQ(secondary, 0);
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsDue(19, Now(), true));
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsDue(15, Now(), true));
}

TEST_F(TaskDoctrineCheckDelayMissionTest, ADelayWithBlockingPositionsHoldsThem)
{
    Blocking(2000, TaskStatus::kCurrent);
    std::int32_t secondary = -1;
    EXPECT_EQ(TaskDoctrine::CheckDelayMission(*task, secondary), 0);
    EXPECT_EQ(secondary, 0);
}

TEST_F(TaskDoctrineCheckDelayMissionTest, TheFirstPositionIsTheLiveOneNearestTheRouteStart)
{
    ScenTask* far = Blocking(6000, TaskStatus::kFuture);
    Blocking(500, TaskStatus::kCompleted);
    ScenTask* near = Blocking(2000, TaskStatus::kCurrent);
    ScenTask* tied = Blocking(-2000, TaskStatus::kFuture);
    ScenTask* second = nullptr;
    // Of two as near, the earlier in the plan's list.
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), near);
    // The second is the last other live one in the list.
    EXPECT_EQ(second, tied);
    tied->SetStatus(TaskStatus::kAbandoned);
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), near);
    EXPECT_EQ(second, far);
    near->SetStatus(TaskStatus::kCompleted);
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), far);
    EXPECT_EQ(second, nullptr);
}

TEST_F(TaskDoctrineCheckDelayMissionTest, APositionOutOfReachOfTheRouteStartIsNotFound)
{
    Blocking(99999, TaskStatus::kCurrent);
    ScenTask* second = nullptr;
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), nullptr);
    EXPECT_EQ(second, nullptr);
}
} // namespace
