// A real force's lead time: the orders' way down from the top of its side
// and the time its task's group needs to pass them on, each halved when the
// task moves at its fastest.

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// A unit planning at its size's cap whatever its chance draws: the poorest
// commander and staff put its personal factor above the cap, riding in its
// best position halves the service's time.
ScenRealForce* CappedUnit(StaffTestWorld& world, std::int32_t size, std::int32_t planningMinutes)
{
    world.builder.GetService()->SetTime(6, size, FPDuration::FromMinutes(planningMinutes));
    ScenRealForce* unit = world.Unit(size, kEstabRoleLine);
    unit->SetEditorFactor(CPodFloat(1));
    unit->SetStaffQuality(CPodFloat(0));
    unit->GetCommander()->SetEfficiency(CPodFloat(0));
    return unit;
}
} // namespace

TEST(ScenTaskLeadTimeTest, AForcesLeadTimeIsItsOrdersDelayAndTaskTimeHalvedAtTheFastestRate)
{
    StaffTestWorld world;
    // Orders of 20 minutes: the top of the side plans in 10 x 0.5 x 4.
    world.MakeTop(CappedUnit(world, 7, 10));
    // A task time of 50 minutes: the task's force heads its group and plans
    // in 25 x 0.5 x 4.
    ScenRealForce* unit = CappedUnit(world, 6, 25);
    unit->SetPlayerOrdersFlag(true);
    ScenForceGroup* group = world.Command(unit, {});
    ASSERT_EQ(unit->EstimateOrdersDelay(false, false).GetMinutes(), 20U);
    ASSERT_EQ(unit->EstimateTaskTime(group, CPodFloat(1), false).GetMinutes(), 50U);

    auto* task = world.Add<ScenTask>();
    task->SetType(TaskType::kMove);
    task->SetForce(unit);
    task->SetForceGroup(group);
    task->SetStart(world.scenario->GetCurrentTime());
    ASSERT_EQ(task->GetForce(), unit) << "a task's force is its group's head";
    const struct
    {
        std::int32_t mode;
        std::int32_t moveRate;
        std::uint32_t minutes;
    } cases[] = {
        {2, TaskMoveRate::kNormal, 70},
        {2, TaskMoveRate::kMax, 35},
        {3, TaskMoveRate::kNormal, 35},
        {1, TaskMoveRate::kNormal, 5},
    };
    for (const auto& c : cases) {
        task->SetMoveRate(c.moveRate);
        EXPECT_EQ(task->EstimateLeadTime(FPZeroDateTime, c.mode, FPZeroDateTime, nullptr).GetMinutes(), c.minutes)
            << "mode " << c.mode << ", rate " << c.moveRate;
    }
}
