/*
 * Checks how wide and how deep a formation wants to be. The static functions of ScenForceFormation
 * look for a size on the task, then on the task's sub-group, and last work one out from the
 * establishment's effects and the number of men. The fixture sets effects for Road Column and Line
 * alone, so Vee stands for a type without any. Expected values are either worked by hand or asked
 * of the same effects objects.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
class ScenForceFormationSizingTest : public ::testing::Test
{
protected:
    ScenForceFormationSizingTest()
    {
        // A Road Column strings its men out 2 m apart whatever its size.
        column = world.SetEffects(kScenFormationRoadColumn, CPodFloat(1), CPodFloat(2));
        line = world.SetEffects(kScenFormationLine, CPodFloat(3), CPodFloat(1));
    }

    FormationTestWorld world;
    EstabFormationEffects* column = nullptr;
    EstabFormationEffects* line = nullptr;
};

TEST_F(ScenForceFormationSizingTest, TheWantedFrontageFallsBackFromTheTaskToItsSubGroupToTheEstablishment)
{
    // The division's whole tree holds 1220 men.
    const std::int32_t lineFrontage = line->GetFrontage(1220, true).ToInt();
    // A zero here would make the establishment row look the same as the Vee row, which expects 0
    // because it has no effects.
    ASSERT_GT(lineFrontage, 0);
    struct Case
    {
        const char* name;
        std::int32_t formationType;
        // Zero or less means the task sets no frontage, as the rows with 0 and -5 show by falling
        // through to the next source.
        std::int32_t taskFrontage;
        std::int32_t subGroupFrontage; // -1: no sub-group
        bool fullFrontage;
        std::int32_t wanted;
    };
    // The first row gives both a task and a sub-group frontage and still wants 20, since a Road
    // Column's frontage is fixed. The second has the same two sizes, and there the task's 500
    // wins.
    const Case cases[] = {
        {"a Road Column, whatever the task says", kScenFormationRoadColumn, 500, 300, true, 20},
        {"the task's own frontage over its sub-group's", kScenFormationLine, 500, 300, true, 500},
        {"the sub-group's without one", kScenFormationLine, 0, 300, true, 300},
        {"the establishment's for the group", kScenFormationLine, 0, -1, true, lineFrontage},
        {"loose spacing", kScenFormationLine, -5, -1, false, line->GetFrontage(1220, false).ToInt()},
        {"no effects for the type", kScenFormationVee, 0, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.BuildOrderOfBattle();
        ScenTask* task = world.NewTask(world.division, TaskType::kMove, c.formationType, true);
        task->SetFrontage(c.taskFrontage);
        task->SetFormationFlag(c.fullFrontage);
        if (c.subGroupFrontage >= 0) {
            auto* subGroup = world.Add<ScenFormationSubGroup>();
            subGroup->SetFrontage(c.subGroupFrontage);
            task->SetFormationSubGroup(subGroup);
        }
        EXPECT_EQ(ScenForceFormation::GetWantedFrontage(task), c.wanted);
    }
}

// Only the frontage of a Road Column is fixed. Its depth starts at 1220 men times 2 m, which is
// 2440 m, then gives way to the sub-group's 700, and that to the task's 900.
TEST_F(ScenForceFormationSizingTest, ARoadColumnsWantedDepthFollowsTheOrdinaryRule)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationRoadColumn, true);
    // The cull flag (the task's offset option) is set by default.
    task->SetOffsetFlag(false);
    EXPECT_EQ(ScenForceFormation::GetWantedDepth(task), 2 * 1220);
    auto* subGroup = world.Add<ScenFormationSubGroup>();
    subGroup->SetDepth(700);
    task->SetFormationSubGroup(subGroup);
    EXPECT_EQ(ScenForceFormation::GetWantedDepth(task), 700);
    task->SetDepth(900);
    EXPECT_EQ(ScenForceFormation::GetWantedDepth(task), 900);
}

TEST_F(ScenForceFormationSizingTest, WithTheCullFlagTheDepthLeavesOutSupplyAndFireBaseUnits)
{
    // 1st Brigade (120), its infantry (600) and a supply base of 720 men
    // below the infantry: half of the 1440 men are the base's.
    ScenRealForce* base = world.NewUnit(world.baseEstab, "Base", 720);
    ForceGroupTestWorld::Subordinate(world.brigade1, base);
    // Destroyed tanks are not counted, which leaves 120 + 600 + 720 = 1440 men.
    world.tanks->SetStatus(kScenForceDestroyed);
    ScenTask* task = world.NewTask(world.brigade1, TaskType::kMove, kScenFormationRoadColumn, true);
    task->SetOffsetFlag(false);
    EXPECT_EQ(ScenForceFormation::GetWantedDepth(task), 2 * 1440);
    task->SetOffsetFlag(true);
    // Without the base's 720 men the depth falls from 2880 m to 1440 m. The men are left out of
    // the sum only, not taken out of the task's group.
    EXPECT_EQ(ScenForceFormation::GetWantedDepth(task), 2 * 720);
    EXPECT_TRUE(task->GetForceGroup()->ContainsForce(base)) << "the task's own group keeps its base";

    // A group headed by a base keeps it.
    ScenTask* baseTask = world.NewTask(base, TaskType::kMove, kScenFormationRoadColumn, false);
    baseTask->SetOffsetFlag(true);
    // If the base were left out here too, no men would remain to give a depth.
    EXPECT_EQ(ScenForceFormation::GetWantedDepth(baseTask), 2 * 720);
}

TEST_F(ScenForceFormationSizingTest, TheTypeSizesComeFromTheForcesOwnPersonnel)
{
    ScenTask* task = world.NewTask(world.division, TaskType::kMove, kScenFormationLine, true);
    // The task covers the whole division, but the force passed in decides the count: 600 infantry,
    // 2 m apart, make a depth of 1200 m.
    EXPECT_EQ(ScenForceFormation::GetTypeFrontage(kScenFormationRoadColumn, task, world.infantry), 20);
    EXPECT_EQ(ScenForceFormation::GetTypeDepth(kScenFormationRoadColumn, task, world.infantry), 1200);
    EXPECT_EQ(ScenForceFormation::GetTypeFrontage(kScenFormationLine, task, world.infantry),
              line->GetFrontage(600, true).ToInt());
    task->SetFormationFlag(false);
    EXPECT_EQ(ScenForceFormation::GetTypeDepth(kScenFormationRoadColumn, task, world.infantry),
              column->GetDepth(600, false).ToInt());
    EXPECT_EQ(ScenForceFormation::GetTypeFrontage(kScenFormationVee, task, world.infantry), 0);
}
} // namespace
