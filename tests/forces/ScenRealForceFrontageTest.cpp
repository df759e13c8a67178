// A unit's footprint steps toward what its task's force formation and its
// place in it call for, one bounded step per task event.

#include "forces/ForceTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "intel/ScenRoute.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ScenRealForceFrontageTest : public ::testing::Test
{
protected:
    ScenRealForceFrontageTest()
    {
        for (const std::int32_t type : {kScenFormationVee, kScenFormationRoadColumn, kScenFormationLine}) {
            auto* effects = new EstabFormationEffects();
            world.estabDatabase.AddObject(effects);
            effects->SetFormationType(type);
            effects->SetFrontagePerMan(CPodFloat(2));
            effects->SetDepthPerMan(CPodFloat(1));
            world.scenario->SetFormationEffects(type, effects);
        }
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), kMen);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(FPPoint<std::int32_t>(500, 500));
    }

    // A defend task of the unit, governed by a force formation of the type
    // and, when asked, placed in a sub-group of the given size.
    ScenTask* GiveTask(std::int32_t formationType, bool withSubGroup, std::int32_t subFrontage,
                       std::int32_t subDepth)
    {
        auto* task = world.Add<ScenTask>();
        task->SetType(TaskType::kDefend);
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task->SetForceGroup(group);
        task->SetLocation(FPPoint<std::int32_t>(900, 500));
        task->SetFormationFlag(true);
        auto* formation = world.Add<ScenForceFormation>();
        formation->SetType(formationType);
        task->SetForceFormation(formation);
        if (withSubGroup) {
            auto* subGroup = world.Add<ScenFormationSubGroup>();
            subGroup->SetFrontage(subFrontage);
            subGroup->SetDepth(subDepth);
            subGroup->SetRole(ScenFormationSubGroup::kRoleCentreGuard);
            task->SetFormationSubGroup(subGroup);
        }
        unit->SetTask(task);
        return task;
    }

    std::vector<std::int32_t> StepDepths(std::int32_t steps)
    {
        std::vector<std::int32_t> depths;
        for (std::int32_t i = 0; i < steps; ++i) {
            unit->StepFrontageAndDepth();
            depths.push_back(unit->GetDepth());
        }
        return depths;
    }

    std::int32_t VeeFrontage(bool full) const
    {
        return world.scenario->GetFormationEffects(kScenFormationVee)->GetFrontage(kMen, full).ToInt();
    }

    static constexpr std::int32_t kMen = 600;
    ForceTestWorld world;
    ScenRealForce* unit = nullptr;
};

// Without a task a road column narrows 50 m a step toward its 20 m.
TEST_F(ScenRealForceFrontageTest, AColumnWithoutATaskNarrowsTo20Metres)
{
    unit->SetFormation(kScenFormationRoadColumn);
    unit->SetFrontage(200);
    std::vector<std::int32_t> frontages;
    for (std::int32_t i = 0; i < 5; ++i) {
        unit->StepFrontageAndDepth();
        frontages.push_back(unit->GetFrontage());
    }
    EXPECT_EQ(frontages, (std::vector<std::int32_t>{150, 100, 50, 20, 20}));
}

// The sub-group's size bounds the targets: depth shrinks 100 m a step and
// grows 50 m a step; growth waits while a route has not passed its second
// point; nothing goes below 1 m.
TEST_F(ScenRealForceFrontageTest, TheSubGroupsSizeIsApproachedInBoundedSteps)
{
    unit->SetFormation(kScenFormationVee);
    GiveTask(kScenFormationVee, true, 400, 200);
    unit->SetFrontage(400);
    unit->SetDepth(1000);
    EXPECT_EQ(StepDepths(9), (std::vector<std::int32_t>{900, 800, 700, 600, 500, 400, 300, 200, 200}));

    ScenTask* task = GiveTask(kScenFormationVee, true, 400, 400);
    unit->SetDepth(100);
    EXPECT_EQ(StepDepths(3), (std::vector<std::int32_t>{150, 200, 250})) << "no route";

    auto& points = task->GetRoute().GetRoute().GetPoints();
    for (std::int32_t i = 0; i < 10; ++i)
        points.push_back(FPPoint<std::int32_t>(500 + i * 40, 500));
    for (const std::int32_t progress : {0, 1}) {
        task->GetRoute().SetProgressIndex(progress);
        unit->SetDepth(100);
        EXPECT_EQ(StepDepths(2), (std::vector<std::int32_t>{100, 100})) << "progress " << progress;
    }

    GiveTask(kScenFormationVee, true, 0, 0);
    unit->SetFrontage(30);
    unit->SetDepth(60);
    unit->StepFrontageAndDepth();
    EXPECT_EQ(unit->GetFrontage(), 1);
    EXPECT_EQ(unit->GetDepth(), 1);
}

// The force formation's factors scale the formation's own size; a unit in
// formation None counts as a Vee and so is governed by a Vee formation.
TEST_F(ScenRealForceFrontageTest, FactorsScaleAndNoneCountsAsVee)
{
    unit->SetFormation(kScenFormationNone);
    ScenTask* task = GiveTask(kScenFormationVee, false, 0, 0);
    task->GetForceFormation()->SetFrontageScale(CPodFloat(0.5));
    const std::int32_t target = (CPodFloat(VeeFrontage(true)) * CPodFloat(0.5)).ToInt();
    unit->SetFrontage(target + 30);
    unit->StepFrontageAndDepth();
    EXPECT_EQ(unit->GetFrontage(), target);

    // A formation of another type does not govern: the Vee's own size.
    task->GetForceFormation()->SetType(kScenFormationLine);
    unit->SetFrontage(VeeFrontage(true) - 20);
    unit->StepFrontageAndDepth();
    EXPECT_EQ(unit->GetFrontage(), VeeFrontage(true));
}

// A unit routing away from its task's place, or reacting, steps toward the
// formation's own size whatever the force formation says; so does a unit
// without a task.
TEST_F(ScenRealForceFrontageTest, RoutingOrReactingUnitsFallBackToTheFormationsSize)
{
    unit->SetFormation(kScenFormationVee);
    struct Case
    {
        const char* name;
        std::int32_t rout;
        std::int32_t reaction;
        std::int32_t want;
    };
    const std::int32_t governed = 100;
    const Case cases[] = {
        {"normal: the sub-group's size", kScenRoutNormal, kScenReactionNone, governed},
        {"retreating away from the task", kScenRoutRetreating, kScenReactionNone, VeeFrontage(true)},
        {"reacting", kScenRoutNormal, kScenReactionResting, VeeFrontage(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GiveTask(kScenFormationVee, true, governed, 200);
        unit->SetRoutStatus(c.rout);
        unit->SetReactionStatus(c.reaction);
        unit->SetFrontage(c.want + 10);
        unit->StepFrontageAndDepth();
        EXPECT_EQ(unit->GetFrontage(), c.want);
    }
}

// A base never takes the full spacing: it steps toward the close (0.6) size.
TEST_F(ScenRealForceFrontageTest, ABaseSpacesClose)
{
    ScenRealForce* base = world.AddUnit(world.builder.GetSupplyBase(), kMen);
    base->SetStatus(kScenForceOnMap);
    base->SetFormation(kScenFormationVee);
    ASSERT_TRUE(base->IsBase());
    ASSERT_LT(VeeFrontage(false), VeeFrontage(true));
    base->SetFrontage(VeeFrontage(false) + 20);
    base->StepFrontageAndDepth();
    EXPECT_EQ(base->GetFrontage(), VeeFrontage(false));
}
} // namespace
