// The route geometry of a delay: where a route is cut to start at a
// position, how deep one bound is, and where the next position lies.

#include "forces/ForceTestWorld.h"
#include "intel/RouteTestSupport.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "plandoctrine/PlanDelay.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t kPlanDelayTestColumns = 40;
// A region layer whose ground the test closes to every mover.
constexpr std::int32_t kPlanDelayTestBlockLayer = 10;

RoutePoint PlanDelayTestPoint(std::int32_t column)
{
    return CellCentre(column, 1);
}

FPRouteOutput PlanDelayTestRoute(std::int32_t points)
{
    FPRouteOutput route;
    for (std::int32_t column = 0; column < points; ++column)
        route.GetPoints().push_back(PlanDelayTestPoint(column));
    return route;
}

const PlanDelay& Delay()
{
    return *static_cast<const PlanDelay*>(PlanDoctrine::GetDoctrine(TaskType::kDelay));
}

class PlanDelayTest : public ::testing::Test
{
protected:
    PlanDelayTest()
    {
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 600);
        unit->SetLocation(PlanDelayTestPoint(0));
        group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
    }

    ForceTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenForceGroup* group = nullptr;
};

TEST_F(PlanDelayTest, ARouteIsCutAtItsPointNearestThePosition)
{
    const FPRouteOutput source = PlanDelayTestRoute(10);
    const struct
    {
        const char* name;
        RoutePoint point;
        std::int32_t firstColumn;
    } cases[] = {
        {"on the route", PlanDelayTestPoint(4), 4},
        {"beside the route", RoutePoint(640, 900), 6},
        // A cut route keeps at least two points.
        {"at the end", PlanDelayTestPoint(9), 8},
        {"at the start", PlanDelayTestPoint(0), 0},
        {"out of reach", RoutePoint(200000, 200000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FPRouteOutput cut;
        // No ground to evaluate over: the points are cut all the same.
        EXPECT_FALSE(Delay().CutRouteAtPoint(group, source, cut, c.point));
        ASSERT_TRUE(cut.HasRoute());
        EXPECT_EQ(cut.GetPoints().front(), PlanDelayTestPoint(c.firstColumn));
        EXPECT_EQ(cut.GetPoints().back(), PlanDelayTestPoint(9));
        EXPECT_EQ(cut.GetPointCount(), 10 - c.firstColumn);
    }
    FPRouteOutput cut;
    EXPECT_FALSE(Delay().CutRouteAtPoint(group, FPRouteOutput(), cut, PlanDelayTestPoint(3)));
    EXPECT_FALSE(cut.HasRoute());
    // A route of one point is its own cut, wherever the position.
    EXPECT_FALSE(Delay().CutRouteAtPoint(group, PlanDelayTestRoute(1), cut, PlanDelayTestPoint(3)));
    ASSERT_EQ(cut.GetPointCount(), 1);
    EXPECT_EQ(cut.GetPoints()[0], PlanDelayTestPoint(0));
}

TEST_F(PlanDelayTest, ACutRouteOverGroundIsEvaluatedForTheGroup)
{
    RouteMap terrain(kPlanDelayTestColumns, 4);
    world.scenario->SetMap(terrain.map);
    FPRouteOutput cut;
    EXPECT_TRUE(Delay().CutRouteAtPoint(group, PlanDelayTestRoute(20), cut, PlanDelayTestPoint(5)));
    EXPECT_EQ(cut.GetPoints().front(), PlanDelayTestPoint(5));
    EXPECT_EQ(cut.GetResultCode(), FPRouteOutput::kResultSuccess);
    EXPECT_GT(cut.GetMoveLength(), 0);
}

TEST_F(PlanDelayTest, ABoundDeepensWithAFarObjectiveAndAWeakForce)
{
    // Without ground the bound is the depth itself; no men, no formation depth.
    const struct
    {
        std::int32_t distance;
        CPodFloat factor;
        std::int32_t depth;
    } cases[] = {
        {3000, CPodFloat(1), 2000},
        {5000, CPodFloat(1), 2000},
        // Just past 5 km the term jumps to 1.5.
        {5001, CPodFloat(1), 3000},
        {15000, CPodFloat(1), 4000},
        {25000, CPodFloat(1), 5000},
        // Beyond 25 km the term drops back to 2.
        {25001, CPodFloat(1), 4000},
        {30000, CPodFloat(1), 4000},
        {3000, CPodFloat(1.5), 2000},
        {3000, CPodFloat(0.55), 3100},
        {3000, CPodFloat(0.5), 3200},
        {3000, CPodFloat(0.1), 4000},
        {3000, CPodFloat(0), 4000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        SCOPED_TRACE(c.factor.GetRaw());
        EXPECT_EQ(Delay().GetDelayDepth(RoutePoint(0, 0), RoutePoint(c.distance, 0), 0, c.factor), c.depth);
    }
}

TEST_F(PlanDelayTest, TheNextPositionIsOneBoundAlongTheRouteOrTheObjectiveWhenTheRouteIsTooShort)
{
    RouteMap terrain(kPlanDelayTestColumns, 4);
    world.scenario->SetMap(terrain.map);
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetCoreForceGroup(group);
    auto* objective = world.Add<ScenTask>();
    objective->AssignWaypoints(CPodVector<RoutePoint>{PlanDelayTestPoint(39)});
    plan->SetObjectiveTask(objective);

    // One bound over the ground's mean cell step, rounded either way by
    // chance, less one point.
    const std::int32_t depth = Delay().GetDelayDepth(PlanDelayTestPoint(0), PlanDelayTestPoint(39), 0, CPodFloat(1));
    const std::int32_t step = terrain.Table().GetAverageCellStep();
    const std::int32_t low = std::max(8, depth / step - 1);
    SeedRandom(7);
    const RoutePoint next = Delay().FindDelayPosition(*plan, PlanDelayTestRoute(40), 0);
    EXPECT_TRUE(next == PlanDelayTestPoint(low) || next == PlanDelayTestPoint(low + 1)) << next.x << " " << low;
    // The bound must stop short of the route's last six points.
    EXPECT_EQ(Delay().FindDelayPosition(*plan, PlanDelayTestRoute(low + 6), 0), PlanDelayTestPoint(39));
    EXPECT_EQ(Delay().FindDelayPosition(*plan, PlanDelayTestRoute(14), 0), PlanDelayTestPoint(39));
    EXPECT_EQ(Delay().FindDelayPosition(*plan, FPRouteOutput(), 0), PlanDelayTestPoint(39));
}

TEST_F(PlanDelayTest, APositionTheGroupCannotReachIsPassedForTheNextItCan)
{
    RouteMap terrain(kPlanDelayTestColumns, 4);
    // Ground no one can enter from column 10 to 25 of the route's row:
    // the first place the group can stand is beyond it.
    terrain.SetEffect(kPlanDelayTestBlockLayer, CPodFloat(), CPodFloat());
    for (std::int32_t column = 10; column <= 25; ++column)
        terrain.Put(column, 1, kPlanDelayTestBlockLayer);
    world.scenario->SetMap(terrain.map);
    auto* plan = world.Add<ScenMissionPlan>();
    plan->SetCoreForceGroup(group);
    auto* objective = world.Add<ScenTask>();
    objective->AssignWaypoints(CPodVector<RoutePoint>{PlanDelayTestPoint(39)});
    plan->SetObjectiveTask(objective);
    SeedRandom(7);
    const RoutePoint next = Delay().FindDelayPosition(*plan, PlanDelayTestRoute(40), 0);
    EXPECT_NE(next, PlanDelayTestPoint(39));
    const bool closed = next.y / 100 == 1 && next.x / 100 >= 10 && next.x / 100 <= 25;
    EXPECT_FALSE(closed) << next.x << "," << next.y;
}
} // namespace
