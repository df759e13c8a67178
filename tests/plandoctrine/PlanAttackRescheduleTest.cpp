// Buying time for an attack that cannot be ready: how much is asked, who
// gives it and what moves. The assault planned again afterwards needs the
// sample map; here it finds no route, so these tests read the times only.

#include "forces/StaffTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
FPDuration RescheduleMinutes(std::uint32_t minutes)
{
    return FPDuration::FromMinutes(minutes);
}

class PlanAttackRescheduleTest : public ::testing::Test
{
protected:
    PlanAttackRescheduleTest()
    {
        world.scenario->SetEndTime(At(1440));
        subject = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        superior = world.Unit(kEstabSizeBattalion, kEstabRoleHQ);
        subject->SetLocation({1000, 1000});
        plan = world.Add<ScenMissionPlan>();
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(subject);
        plan->SetTotalForceGroup(total);
        mission = Task(TaskType::kAttack);
        mission->SetStart(Now());
        mission->SetEnd(At(300));
        mission->SetHHour(At(100));
        mission->SetLocation({6000, 6000});
        objective = Task(TaskType::kAttack);
        objective->SetStart(Now());
        objective->SetEnd(At(300));
        objective->SetHHour(At(100));
        objective->SetAssigner(superior);
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(objective);
        finalReorg = Task(TaskType::kReorg);
        finalReorg->SetStart(At(260));
        finalReorg->SetEnd(At(300));
        // Ready well before the H-hour, 40 minutes short of the deadline.
        option.SetStartTime(At(1));
        option.SetReorgDuration(RescheduleMinutes(20));
        option.SetTimeShortfall(RescheduleMinutes(40));
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    FPDateTime At(std::uint32_t minutes) const { return Now() + RescheduleMinutes(minutes); }
    std::uint32_t Since(FPDateTime time) const { return time.GetMinutes() - Now().GetMinutes(); }

    ScenTask* Task(std::int32_t type)
    {
        auto* task = world.Add<ScenTask>();
        task->SetType(type);
        task->SetForce(subject);
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->GetForceGroup()->SetRootForce(subject);
        task->SetMissionPlan(plan);
        return task;
    }

    // A boss task of the superior's over the same time.
    ScenTask* GiveBoss()
    {
        ScenTask* boss = Task(TaskType::kAttack);
        boss->SetForce(superior);
        boss->SetStart(Now());
        boss->SetEnd(At(300));
        boss->SetHHour(At(100));
        plan->SetBossTask(boss);
        return boss;
    }

    bool Reschedule()
    {
        bool fromPosition = false;
        bool drop = false;
        return PlanAttack::GetInstance()->RescheduleForLackOfTime(*plan, assault, *finalReorg, option, fromPosition,
                                                                  drop);
    }

    StaffTestWorld world;
    ScenRealForce* subject = nullptr;
    ScenRealForce* superior = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
    ScenTask* objective = nullptr;
    ScenTask* finalReorg = nullptr;
    CPtr<ScenTask> assault;
    AttackOption option;
};

// A player's force takes the whole delay from its boss task: a quarter more
// than the shortfall, or the wait for its ready time when that is longer.
TEST_F(PlanAttackRescheduleTest, APlayersForceTakesTheDelayItNeedsFromItsBossTask)
{
    const struct
    {
        const char* name;
        std::uint32_t approach;
        std::uint32_t delay;
        std::uint32_t hourShift;
    } cases[] = {
        {"a quarter more than the shortfall", 0, 50, 0},
        {"ready 20 minutes after the H-hour: the shortfall's need is larger", 99, 50, 20},
        {"ready 80 minutes after the H-hour: the wait is larger", 159, 80, 80},
    };
    subject->SetPlayerOrdersFlag(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* boss = GiveBoss();
        boss->SetOrderTimingFlag(true);
        mission->SetEnd(At(300));
        mission->SetHHour(At(100));
        objective->SetEnd(At(300));
        finalReorg->SetStart(At(260));
        finalReorg->SetEnd(At(300));
        option.SetApproachDuration(RescheduleMinutes(c.approach));
        Reschedule();
        EXPECT_EQ(Since(mission->GetEndTime()), 300 + c.delay);
        EXPECT_EQ(Since(boss->GetEndTime()), 300 + c.delay);
        EXPECT_EQ(Since(mission->GetHHour()), 100 + c.hourShift);
        EXPECT_EQ(Since(boss->GetHHour()), 100 + c.hourShift);
        EXPECT_EQ(Since(finalReorg->GetStartTime()), 260 + c.delay);
        EXPECT_EQ(Since(finalReorg->GetEndTime()), 300 + c.delay);
        EXPECT_EQ(Since(objective->GetEndTime()), 300 + c.delay) << "the objective ends no sooner";
    }
}

TEST_F(PlanAttackRescheduleTest, TheBossTaskNeverEndsAfterTheScenario)
{
    subject->SetPlayerOrdersFlag(true);
    ScenTask* boss = GiveBoss();
    mission->SetEnd(At(1420));
    Reschedule();
    EXPECT_EQ(boss->GetEndTime(), world.scenario->GetEndTime());
    EXPECT_EQ(Since(mission->GetEndTime()), 1470U) << "the mission itself takes the whole delay";
}

TEST_F(PlanAttackRescheduleTest, TimeLeftBeforeTheObjectiveEndsIsTakenWithoutAsking)
{
    objective->SetEnd(At(400));
    Reschedule();
    EXPECT_EQ(Since(mission->GetEndTime()), 350U);
    EXPECT_EQ(Since(objective->GetEndTime()), 400U);
    EXPECT_EQ(Since(objective->GetHHour()), 100U);
}

// The superior's plan has nothing to give (no boss task to slip) and the
// mission already runs to the objective's end: nothing moves, and the
// assault planned again as it stands fails here as it did.
TEST_F(PlanAttackRescheduleTest, ASuperiorThatCanGrantNothingLeavesTheTimesUntouched)
{
    EXPECT_FALSE(Reschedule());
    EXPECT_EQ(Since(mission->GetEndTime()), 300U);
    EXPECT_EQ(Since(mission->GetHHour()), 100U);
    EXPECT_EQ(Since(objective->GetEndTime()), 300U);
    EXPECT_EQ(Since(finalReorg->GetStartTime()), 260U);
    EXPECT_EQ(Since(finalReorg->GetEndTime()), 300U);

    // A subject that answers to no other headquarters has nobody to ask.
    objective->SetAssigner(subject);
    EXPECT_FALSE(Reschedule());
    EXPECT_EQ(Since(mission->GetEndTime()), 300U);
}
} // namespace
