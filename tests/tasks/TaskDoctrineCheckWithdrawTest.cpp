// A force under pressure withdraws only when the enemy, weighed by its
// commander and by chance, is stronger than its plan has stood up to and
// stronger than itself.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"

#include <gtest/gtest.h>

namespace
{
class TaskDoctrineCheckWithdrawTest : public ::testing::Test
{
protected:
    TaskDoctrineCheckWithdrawTest()
    {
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        mission = world.Add<ScenTask>();
        mission->SetForceGroup(world.Add<ScenForceGroup>());
        mission->SetForce(unit);
        unit->SetTask(mission);
        plan = world.Add<ScenMissionPlan>();
        auto* total = world.Add<ScenForceGroup>();
        total->SetRootForce(unit);
        plan->SetTotalForceGroup(total);
        plan->SetMissionTask(mission);
        mission->SetMissionPlan(plan);
    }

    // The enemy's larger estimate this minute, with the commander's
    // determination; the check runs on the seed's first draw.
    std::int32_t Check(CPodFloat strength, CPodFloat determination, std::uint32_t seed)
    {
        ScenTaskSituation& situation = mission->GetSituation(false);
        situation.enemyStrengthEstimates = {strength / CPodFloat(2), strength};
        unit->GetCommander()->SetDetermination(determination);
        SeedRandom(seed);
        return TaskDoctrine::CheckWithdrawUnderPressure(*plan);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* mission = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(TaskDoctrineCheckWithdrawTest, ANewPlanWithdrawsOnlyAboveAWeightedStrengthOfOne)
{
    const std::uint32_t even = SeedDrawingFirst(2048); // weighs the draw at exactly 1.0
    const CPodFloat middling(0.5);
    EXPECT_EQ(Check(CPodFloat(1), middling, even), 0) << "exactly 1.0 is not enough";
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(21, Now()));
    EXPECT_EQ(Check(CPodFloat(1) + CPodFloat::FromRaw(2), middling, even), 5);
    EXPECT_FALSE(unit->GetSOPLastActionedTimes().IsPastHold(21, Now()));
    EXPECT_EQ(unit->GetSOPLastActionedTimes().GetLastActioned(21), Now());
    EXPECT_EQ(unit->GetSOPLastActionedTimes().GetLastActioned(15), Now());
}

TEST_F(TaskDoctrineCheckWithdrawTest, ThePlansThresholdMustBeExceededToo)
{
    const std::uint32_t even = SeedDrawingFirst(2048);
    plan->SetSituationValue(CPodFloat(1.5));
    EXPECT_EQ(Check(CPodFloat(1.4), CPodFloat(0.5), even), 0);
    EXPECT_EQ(Check(CPodFloat(1.6), CPodFloat(0.5), even), 5);
}

TEST_F(TaskDoctrineCheckWithdrawTest, TheCommanderAndTheDrawWeighBetween064And144)
{
    const std::uint32_t highest = SeedDrawingFirst(4095);
    const std::uint32_t lowest = SeedDrawingFirst(0);
    const struct
    {
        double strength;
        double determination;
        std::uint32_t seed;
        std::int32_t expected;
    } cases[] = {
        {0.70, 1.0, highest, 5}, // 0.70 x 1.44 just above 1
        {0.69, 1.0, highest, 0}, // 0.69 x 1.44 just below
        {1.57, 0.0, lowest, 5},  // 1.57 x 0.64 just above 1
        {1.56, 0.0, lowest, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        for (std::int32_t kind : {21, 15})
            unit->GetSOPLastActionedTimes().MarkActioned(kind, FPDateTime(1), FPDuration());
        EXPECT_EQ(Check(CPodFloat(c.strength), CPodFloat(c.determination), c.seed), c.expected);
    }
}

TEST_F(TaskDoctrineCheckWithdrawTest, ADueRunDrawsWhateverItsAnswerAndAHeldOneDoesNot)
{
    SeedRandom(7);
    Random();
    const CPodFloat second = Random();
    EXPECT_EQ(Check(CPodFloat(0), CPodFloat(0.5), 7), 0);
    EXPECT_EQ(Random(), second);

    unit->GetSOPLastActionedTimes().MarkActioned(21, Now(), FPDuration::FromMinutes(60));
    SeedRandom(7);
    const CPodFloat first = Random();
    EXPECT_EQ(Check(CPodFloat(5), CPodFloat(0.5), 7), 0) << "held off";
    EXPECT_EQ(Random(), first);
}
} // namespace
