// Halting a unit to refuel, rest or reorganise: how long each halt lasts,
// that it never outlasts the mission, the halt task it leaves in the plan and
// the unit's reaction status.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
class TaskDoctrineHaltsTest : public ::testing::Test
{
protected:
    TaskDoctrineHaltsTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        task = AddCurrentTask(world, *unit, TaskType::kMove, 2 * 1440);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // Puts the task in a mission plan of the unit whose objective ends after
    // the minutes; the plan is listed in the unit's op plan.
    ScenMissionPlan* GivePlan(std::int32_t objectiveMinutes)
    {
        plan = AddMissionPlanAround(world, *task, TaskType::kMove, objectiveMinutes);
        objective = plan->GetObjectiveTask();
        return plan;
    }

    // The group's values as the rest and reorganisation read them this minute.
    ScenForceGroupValues& Values() { return *task->GetForceGroupValues(false); }

    // The halt the staff accepted: it becomes the plan's mission task (the
    // halt type's doctrine then plans under it); else the one halt task the
    // plan holds, or null.
    ScenTask* HaltTask() const
    {
        if (ScenTask* mission = plan->GetMissionTask();
            mission != nullptr && mission != task && mission != plan->GetObjectiveTask())
            return mission;
        ScenTask* found = nullptr;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
            if (entry.Get() != task)
                found = entry.Get();
        return found;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* objective = nullptr;
};

TEST_F(TaskDoctrineHaltsTest, TheRestLengthGoesByFatigueFitnessAndSupply)
{
    const struct
    {
        const char* name;
        CPodFloat fatigue;
        CPodFloat fitness;
        CPodFloat supply;
        std::uint32_t minutes;
    } cases[] = {
        {"tired and fit, well supplied", CPodFloat(0.9), CPodFloat(1), CPodFloat(0.5), 320},
        {"no more than the least need, fit", CPodFloat(0.5), CPodFloat(1), CPodFloat(0.5), 80},
        {"the least need, unfit", CPodFloat(0.3), CPodFloat(0), CPodFloat(0.5), 133},
        {"no supply at all rests four times as long", CPodFloat(0.9), CPodFloat(1), CPodFloat(0), 1280},
        {"short of supply twice as long", CPodFloat(0.9), CPodFloat(1), CPodFloat(0.25), 640},
    };
    // A unit alone gathers nobody: the length is the rest itself.
    ASSERT_EQ(Values().forceCount, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Values().fatigue = c.fatigue;
        Values().fitness = c.fitness;
        Values().supplyLevel = c.supply;
        EXPECT_EQ(TaskDoctrine::GetRestLength(*task).GetMinutes(), c.minutes);
    }
}

TEST_F(TaskDoctrineHaltsTest, ARestNeverOutlastsTheMissionAndLeavesARestTaskInThePlan)
{
    GivePlan(200);
    Values().fatigue = CPodFloat(0.9);
    Values().fitness = CPodFloat(1);
    Values().supplyLevel = CPodFloat(1);
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::StartResting(*task, out), 5);
    EXPECT_EQ(out, AbandonReason::kResting);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionResting);
    ScenTask* halt = HaltTask();
    ASSERT_NE(halt, nullptr);
    EXPECT_EQ(halt->GetType(), TaskType::kRest);
    EXPECT_EQ(halt->GetForce(), unit);
    EXPECT_EQ(halt->GetFormationType(), 10);
    // 320 minutes of rest would run past the objective's end: it stops there.
    EXPECT_EQ(halt->GetEndTime(), objective->GetEndTime());
    EXPECT_EQ(halt->GetStartTime(), Now() + FPDuration::FromMinutes(1));
}

TEST_F(TaskDoctrineHaltsTest, ARefuelHaltAsksForFuelAndEndsByTheObjectivesEnd)
{
    GivePlan(100);
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::StartRefuelling(*task, out, 2, 1), 5);
    EXPECT_EQ(out, AbandonReason::kOutOfFuel);
    EXPECT_TRUE(unit->IsRefueling());
    ScenTask* halt = HaltTask();
    ASSERT_NE(halt, nullptr);
    EXPECT_EQ(halt->GetType(), TaskType::kDefend);
    EXPECT_EQ(halt->GetEndTime(), objective->GetEndTime());
}

TEST_F(TaskDoctrineHaltsTest, AHaltAbandonsTheUnitsOtherMissionsThatItOverlaps)
{
    GivePlan(2000);
    const auto otherMission = [&](std::int32_t startMinutes) {
        auto* other = world.Add<ScenMissionPlan>();
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(unit);
        other->SetTotalForceGroup(total);
        auto* goal = world.Add<ScenTask>();
        goal->SetStart(Now() + FPDuration::FromMinutes(startMinutes));
        goal->SetEnd(Now() + FPDuration::FromMinutes(startMinutes + 60));
        other->SetObjectiveTask(goal);
        // Still to come: a mission given up before it starts is only ended.
        other->SetStatus(ScenMissionPlan::kStatusFuture);
        unit->GetOpPlan()->AddMissionPlan(other);
        return other;
    };
    ScenMissionPlan* soon = otherMission(30);
    ScenMissionPlan* later = otherMission(1000);
    std::int32_t out = 0;
    ASSERT_EQ(TaskDoctrine::StartRefuelling(*task, out, 1, 1), 5);
    EXPECT_EQ(soon->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(later->GetStatus(), ScenMissionPlan::kStatusFuture);
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusCurrent);
}

TEST_F(TaskDoctrineHaltsTest, ReorganisationIsNotNeededAtItsTargetAndSlowerForANewlyArrivedUnit)
{
    // A Defend task aims at half cohesion.
    task->SetType(TaskType::kDefend);
    Values().training = CPodFloat(0.5);
    Values().cohesion = CPodFloat(0.5);
    EXPECT_EQ(TaskDoctrine::GetReorganisationLength(*task).GetMinutes(), 0U);
    std::int32_t out = -1;
    EXPECT_EQ(TaskDoctrine::StartReorganising(*task, out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);

    Values().cohesion = CPodFloat(0.2);
    // 0.3 to make up at 0.015 a minute (every other factor 1): 20 minutes,
    // give or take the fixed-point steps; twice that in the first hour.
    unit->SetArrivalTime(Now() - FPDuration::FromMinutes(30));
    const std::uint32_t newlyArrived = TaskDoctrine::GetReorganisationLength(*task).GetMinutes();
    unit->SetArrivalTime(Now() - FPDuration::FromMinutes(61));
    const std::uint32_t settled = TaskDoctrine::GetReorganisationLength(*task).GetMinutes();
    EXPECT_NEAR(settled, 20U, 1U);
    EXPECT_NEAR(newlyArrived, 2 * settled, 2U);

    EXPECT_EQ(TaskDoctrine::StartReorganising(*task, out), 5);
    EXPECT_EQ(out, AbandonReason::kDisorganised);
    EXPECT_TRUE(unit->IsReorganising(true));
}

TEST_F(TaskDoctrineHaltsTest, AShortHaltIsNoHaltAndMakesNoTask)
{
    GivePlan(600);
    task->SetType(TaskType::kDefend);
    Values().training = CPodFloat(1);
    Values().cohesion = CPodFloat(0.47);
    std::int32_t out = -1;
    // 0.03 at a rate of 0.0225 a minute is a minute's work.
    EXPECT_EQ(TaskDoctrine::StartReorganising(*task, out), 0);
    EXPECT_EQ(HaltTask(), nullptr);
    EXPECT_EQ(unit->GetReactionStatus(), kScenReactionNone);
}
TEST_F(TaskDoctrineHaltsTest, AGroupOfSeveralUnitsTakesTimeToGatherUnlessOrdersTakeNoTime)
{
    ScenForceGroup member;
    member.SetRootForce(world.Unit(kEstabSizePlatoon, kEstabRoleLine));
    task->GetForceGroup()->InsertGroupUnder(unit, member);
    const auto restMinutes = [&](CPodFloat ordersDelay) {
        world.scenario->SetOrdersDelay(ordersDelay);
        ScenForceGroupValues& values = Values();
        values.fatigue = CPodFloat(0.9);
        values.fitness = CPodFloat(1);
        values.supplyLevel = CPodFloat(1);
        return TaskDoctrine::GetRestLength(*task).GetMinutes();
    };
    ASSERT_EQ(Values().forceCount, 2);
    EXPECT_EQ(restMinutes(CPodFloat()), 320U);
    EXPECT_GT(restMinutes(CPodFloat(1)), 320U);
}
} // namespace
