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

#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t kPlanDelayTestColumns = 40;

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
        {15000, CPodFloat(1), 4000},
        {25000, CPodFloat(1), 5000},
        // Beyond 25 km the term drops back to 2.
        {30000, CPodFloat(1), 4000},
        {3000, CPodFloat(1.5), 2000},
        {3000, CPodFloat(0.55), 3100},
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
    auto* plan = world.Add<ScenMissionPlan>();
    auto* objective = world.Add<ScenTask>();
    objective->AssignWaypoints(CPodVector<RoutePoint>{PlanDelayTestPoint(39)});
    plan->SetObjectiveTask(objective);

    // A 2000 m bound over 120 m cell steps: 16 or 17 points, less one.
    SeedRandom(7);
    const RoutePoint next = Delay().FindDelayPosition(*plan, PlanDelayTestRoute(40), 0);
    EXPECT_TRUE(next == PlanDelayTestPoint(15) || next == PlanDelayTestPoint(16)) << next.x;
    // The bound must stop short of the route's last six points.
    EXPECT_EQ(Delay().FindDelayPosition(*plan, PlanDelayTestRoute(21), 0), PlanDelayTestPoint(39));
    EXPECT_EQ(Delay().FindDelayPosition(*plan, PlanDelayTestRoute(14), 0), PlanDelayTestPoint(39));
    EXPECT_EQ(Delay().FindDelayPosition(*plan, FPRouteOutput(), 0), PlanDelayTestPoint(39));
}

TEST_F(PlanDelayTest, AFallBackWithdrawsToTheObjectiveAlongTheEnemysRoute)
{
    auto* plan = world.Add<ScenMissionPlan>();
    auto* objective = world.Add<ScenTask>();
    objective->AssignWaypoints(CPodVector<RoutePoint>{PlanDelayTestPoint(30)});
    plan->SetObjectiveTask(objective);
    auto* withdrawal = world.Add<ScenTask>();
    withdrawal->SetForceGroup(group);
    withdrawal->SetType(TaskType::kMove);
    EXPECT_EQ(Delay().PlanFallBack(*plan, 2, 1, 0, *withdrawal, PlanDelayTestRoute(12), PlanDelayTestPoint(3)), 0);
    EXPECT_EQ(withdrawal->GetType(), TaskType::kWithdraw);
    EXPECT_EQ(withdrawal->GetLocation(), PlanDelayTestPoint(30));
    ASSERT_TRUE(withdrawal->HasRoute());
    EXPECT_EQ(withdrawal->GetRoutePoints().size(), 12U);
}
} // namespace
