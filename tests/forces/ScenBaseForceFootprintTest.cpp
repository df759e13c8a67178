// A unit's frontage and depth step toward its formation's size, and a side's
// picture of an enemy unit follows what it is shown.

#include "forces/ForceTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "forces/ScenForceTypes.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenRoute.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
class ScenBaseForceFootprintTest : public ::testing::Test
{
protected:
    ScenBaseForceFootprintTest()
    {
        for (const std::int32_t type : {kScenFormationVee, kScenFormationRoadColumn})
            SetEffects(type);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), kMen);
    }

    void SetEffects(std::int32_t type)
    {
        auto* effects = new EstabFormationEffects();
        world.estabDatabase.AddObject(effects);
        effects->SetFormationType(type);
        effects->SetFrontagePerMan(CPodFloat(2));
        effects->SetDepthPerMan(CPodFloat(1));
        world.scenario->SetFormationEffects(type, effects);
    }

    // The size the formation asks of the unit's men, spaced out or close.
    std::int32_t Frontage(std::int32_t type, bool full) const
    {
        return world.scenario->GetFormationEffects(type)->GetFrontage(kMen, full).ToInt();
    }
    std::int32_t Depth(std::int32_t type, bool full) const
    {
        return world.scenario->GetFormationEffects(type)->GetDepth(kMen, full).ToInt();
    }

    static constexpr std::int32_t kMen = 600;
    ForceTestWorld world;
    ScenRealForce* unit = nullptr;
};

// One step toward the formation's size: at most 50 m of growth either way,
// at most 50 m off the frontage and 100 m off the depth; a column is 20 m
// wide; a route under way but not yet past its second point keeps the
// column's length.
TEST_F(ScenBaseForceFootprintTest, FrontageAndDepthStepTowardTheFormationsSize)
{
    const std::int32_t veeFrontage = Frontage(kScenFormationVee, true);
    const std::int32_t veeDepth = Depth(kScenFormationVee, true);
    ASSERT_GT(veeFrontage, 200);
    ASSERT_GT(veeDepth, 200);
    struct Case
    {
        const char* name;
        std::int32_t formation;
        bool full;
        std::int32_t progress;
        std::int32_t frontage;
        std::int32_t depth;
        std::int32_t wantFrontage;
        std::int32_t wantDepth;
    };
    const Case cases[] = {
        {"both grow by one step", kScenFormationVee, true, ScenBaseForce::kNoRouteProgress, veeFrontage - 120,
         veeDepth - 120, veeFrontage - 70, veeDepth - 70},
        {"both shrink, the depth faster", kScenFormationVee, true, ScenBaseForce::kNoRouteProgress,
         veeFrontage + 120, veeDepth + 120, veeFrontage + 70, veeDepth + 20},
        {"the last step lands on the size", kScenFormationVee, true, ScenBaseForce::kNoRouteProgress,
         veeFrontage - 30, veeDepth + 80, veeFrontage, veeDepth},
        {"close spacing asks less", kScenFormationVee, false, ScenBaseForce::kNoRouteProgress,
         Frontage(kScenFormationVee, false), Depth(kScenFormationVee, false), Frontage(kScenFormationVee, false),
         Depth(kScenFormationVee, false)},
        {"in situ stands as a Vee", kScenFormationInSitu, true, ScenBaseForce::kNoRouteProgress, veeFrontage,
         veeDepth - 10, veeFrontage, veeDepth},
        {"a column is 20 m wide", kScenFormationRoadColumn, true, ScenBaseForce::kNoRouteProgress, 100,
         Depth(kScenFormationRoadColumn, true), 50, Depth(kScenFormationRoadColumn, true)},
        {"a column not yet under way keeps its length", kScenFormationVee, true, 1, veeFrontage, veeDepth - 120,
         veeFrontage, veeDepth - 120},
        {"a column under way grows", kScenFormationVee, true, 2, veeFrontage, veeDepth - 120, veeFrontage,
         veeDepth - 70},
        {"a column from next to nothing", kScenFormationRoadColumn, true, ScenBaseForce::kNoRouteProgress, 1, 1, 20,
         51},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit->SetFrontage(c.frontage);
        unit->SetDepth(c.depth);
        unit->AdjustFootprintForTask(c.formation, c.full, c.progress, nullptr);
        EXPECT_EQ(unit->GetFrontage(), c.wantFrontage);
        EXPECT_EQ(unit->GetDepth(), c.wantDepth);
    }
}

// A column on the move closes up toward the Vee depth near its route's end,
// by at most 100 m a step, unless it marches on into another move.
TEST_F(ScenBaseForceFootprintTest, AColumnClosesUpNearItsRoutesEnd)
{
    SetEffects(kScenFormationRoadColumn);
    world.scenario->GetFormationEffects(kScenFormationRoadColumn)->SetDepthPerMan(CPodFloat(3));
    const std::int32_t columnDepth = Depth(kScenFormationRoadColumn, true);
    ASSERT_LT(Depth(kScenFormationVee, true), 1400);
    ASSERT_GT(columnDepth, 1600);
    struct Case
    {
        const char* name;
        std::int32_t progressIndex;
        bool movesOn;
        std::int32_t depth;
    };
    // 40 route points; a column 1500 m long on 100 m cells reaches 8 points.
    const Case cases[] = {
        {"far from the end it lengthens", 2, false, 1550},
        {"near the end it closes up", 30, false, 1400},
        {"marching on into another move it lengthens", 30, true, 1550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* task = world.Add<ScenTask>();
        task->SetType(TaskType::kMove);
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task->SetForceGroup(group);
        task->SetLocation(FPPoint<std::int32_t>(3950, 50));
        auto& points = task->GetRoute().GetRoute().GetPoints();
        points.clear();
        for (std::int32_t i = 0; i < 40; ++i)
            points.push_back(FPPoint<std::int32_t>(i * 100 + 50, 50));
        task->GetRoute().SetProgressIndex(c.progressIndex);
        if (c.movesOn) {
            auto* next = world.Add<ScenTask>();
            next->SetType(TaskType::kMove);
            auto* nextGroup = world.Add<ScenForceGroup>();
            nextGroup->SetRootForce(unit);
            next->SetForceGroup(nextGroup);
            task->GetFollowingTasks().emplace_back(next);
        }
        unit->SetLocation(FPPoint<std::int32_t>(50, 50));
        unit->SetFrontage(20);
        unit->SetDepth(1500);
        unit->AdjustFootprintForTask(kScenFormationRoadColumn, true, 2, task);
        EXPECT_EQ(unit->GetDepth(), c.depth);
        EXPECT_EQ(unit->GetFrontage(), 20);
    }
}

// A formation the scenario gives no effects for leaves the footprint alone.
TEST_F(ScenBaseForceFootprintTest, AFormationWithoutEffectsChangesNothing)
{
    unit->SetFrontage(300);
    unit->SetDepth(200);
    unit->AdjustFootprintForTask(kScenFormationLine, true, ScenBaseForce::kNoRouteProgress, nullptr);
    EXPECT_EQ(unit->GetFrontage(), 300);
    EXPECT_EQ(unit->GetDepth(), 200);
}

// The picture an observation refreshes steps its footprint toward the Vee of
// the men it now shows; a picture revealed in full steps toward the
// formation the unit really stands in.
TEST_F(ScenBaseForceFootprintTest, APictureFollowsTheFormationItIsShown)
{
    unit->SetStatus(kScenForceOnMap);
    unit->SetFormation(kScenFormationRoadColumn);
    auto* picture = world.Add<ScenIntelEnemyForce>();
    picture->SetRealForce(unit);
    picture->SetStatus(kScenForceOnMap);
    picture->SetIdentified(true);
    picture->SetFrontage(10);
    picture->SetDepth(10);
    picture->RefreshFromRealForce(CPodFloat(1), true);
    EXPECT_EQ(picture->GetFrontage(), 60) << "toward the Vee";
    EXPECT_EQ(picture->GetDepth(), 60);

    picture->SetFrontage(100);
    picture->RevealFully();
    EXPECT_EQ(picture->GetFrontage(), 50) << "toward the column it really is";
}
} // namespace
