/*
 * Checks how a formation shifts its sub-groups when the ground does not suit the places chosen for
 * them. A sub-group's place is kept as a polar offset from the task, so the tests set offsets, run
 * FitSubGroupsToTerrain or MoveSubGroupsOffImpassableGround, and compare offsets or map points
 * before and after. The fixture lays river cells on otherwise passable ground, and each task made
 * through it also replaces the formation that later sub-groups join.
 */
#include "FormationTestWorld.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "foundation/FPSize.h"
#include "intel/FPRouteOutput.h"
#include "map/MapRegionLayer.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using Role = ScenFormationSubGroup::Role;
using Point = FPPoint<std::int32_t>;

// The same code finds the layer whose move effects are set to zero and paints the cells, so the
// painted cells are the impassable ones.
constexpr std::int32_t kMajorRiver = 10;

// Open ground with river cells where the tests put them; the task stands at
// (5050, 5050), the middle of cell (50, 50).
class ScenForceFormationTerrainTest : public ::testing::Test
{
protected:
    ScenForceFormationTerrainTest()
    {
        world.UseMap();
        world.map->SetMoveEffect(kEstabMoveFoot, CPodFloat(1));
        world.map->SetMoveEffect(kEstabMoveWheeled, CPodFloat(1));
        auto* river = dynamic_cast<MapRegionLayer*>(world.map->GetLayerByCode(kMajorRiver));
        river->SetMoveEffect(kEstabMoveFoot, CPodFloat(0));
        river->SetMoveEffect(kEstabMoveWheeled, CPodFloat(0));
        // A river cell 500 m ahead of the task, and one under the second task.
        PutRiver(50, 45);
        PutRiver(20, 20);
    }

    void PutRiver(std::int32_t column, std::int32_t row)
    {
        // The scenario plays on its own copy of the map's terrain.
        MapTerrainTable& table = *ScenScenario::GetTerrainTable();
        // Cells are numbered row by row. A cell is 100 m wide, so column 50, row 45 covers x from
        // 5000 to 5099 and y from 4500 to 4599.
        table.SetCellLayer(column + row * table.GetColumnCount(), kMajorRiver, 100);
        // Movement tables made before the change would not know the new river cell, so they are
        // dropped after each edit.
        table.DiscardMovementTables();
    }

    // Has to run before AddAt, which adds to the formation stored here. The single waypoint gives
    // the task its location, from which the offsets are measured.
    ScenTask* NewTask(std::int32_t type, const Point& location)
    {
        ScenTask* task = world.NewTask(world.division, type, kScenFormationLine, true);
        CPodVector<Point> waypoints;
        waypoints.push_back(location);
        task->AssignWaypoints(waypoints);
        formation = world.NewFormation(task, kScenFormationLine);
        return task;
    }

    ScenFormationSubGroup* AddAt(std::int32_t role, ScenRealForce* head, std::int32_t x, std::int32_t y)
    {
        ScenFormationSubGroup* g = world.NewSubGroup(formation, role, head);
        g->SetOffset(ScenForceFormation::ToPolar(x, y));
        return g;
    }

    // Turns an offset back into a map point, the reverse of AddAt. The trip through whole-number
    // polar values can shift the point by about a metre.
    static Point PlaceOf(const ScenTask& task, const ScenFormationSubGroup& g)
    {
        const Point local = ScenForceFormation::ToPoint(g.GetOffset());
        return task.GetLocation() + FPSize<std::int32_t>(local.x, local.y);
    }

    FormationTestWorld world;
    ScenForceFormation* formation = nullptr;
};

TEST_F(ScenForceFormationTerrainTest, FittingKeepsDugInHeadsCloseByWhereTheyStandAndLeavesTheReferencePoint)
{
    ScenTask* task = NewTask(TaskType::kDefend, Point(5050, 5050));
    ScenFormationSubGroup* dugInNear = AddAt(Role::kRoleLeftGuard, world.brigade1, -400, 0);
    // The wanted place is x = 4650 and the head is dug in at 4730, 80 m away. The other brigade is
    // 150 m from its place, so the two lie on either side of the limit for staying put.
    world.brigade1->SetLocation(Point(5050 - 400 + 80, 5050));
    world.brigade1->SetDeployment(kScenDeploymentDugIn);
    ScenFormationSubGroup* dugInFar = AddAt(Role::kRoleRightGuard, world.brigade2, 400, 0);
    world.brigade2->SetLocation(Point(5050 + 400 + 150, 5050));
    world.brigade2->SetDeployment(kScenDeploymentDugIn);
    ScenFormationSubGroup* inRiver = AddAt(Role::kRoleCentreGuard, world.infantry, 0, -500);
    // This sub-group is given the same river cell as the infantry, yet its offset must stay,
    // because an In Situ Guard is not fitted to the terrain.
    ScenFormationSubGroup* inSitu = AddAt(Role::kRoleInSituGuard, world.tanks, 0, -500);
    ScenFormationSubGroup* centre = AddAt(Role::kRoleLineFiller, world.battery, 0, 0);
    const FPPolarCoord<std::int32_t> inSituBefore = inSitu->GetOffset();
    const Point farWanted = PlaceOf(*task, *dugInFar);

    formation->FitSubGroupsToTerrain(task);

    // Within the metre the polar offsets round to.
    EXPECT_LE(PlaceOf(*task, *dugInNear).DistanceTo(world.brigade1->GetLocation()), 1)
        << "dug in 80 m away: stays on its head";
    EXPECT_LE(PlaceOf(*task, *dugInFar).DistanceTo(farWanted), 1) << "150 m away: the chosen place";
    const Point moved = PlaceOf(*task, *inRiver);
    EXPECT_FALSE(moved.x / 100 == 50 && moved.y / 100 == 45) << "off the river cell";
    // The position search looks at most three diagonal cell steps round the wanted place.
    EXPECT_LE(moved.DistanceTo(Point(5050, 4550)), 423);
    EXPECT_EQ(inSitu->GetOffset().distance, inSituBefore.distance);
    EXPECT_EQ(inSitu->GetOffset().bearing, inSituBefore.bearing);
    EXPECT_EQ(centre->GetDistance(), 0) << "the reference point never moves";
}

TEST_F(ScenForceFormationTerrainTest, MovingOffImpassableGroundOnlyMovesSubGroupsStandingOnIt)
{
    ScenTask* task = NewTask(TaskType::kMove, Point(5050, 5050));
    ScenFormationSubGroup* inRiver = AddAt(Role::kRoleLeftGuard, world.brigade1, 0, -500);
    // This place is (5350, 4550), three cells to the side of the river cell and on passable
    // ground.
    ScenFormationSubGroup* dry = AddAt(Role::kRoleRightGuard, world.brigade2, 300, -500);
    ScenFormationSubGroup* centre = AddAt(Role::kRoleLineFiller, world.battery, 0, 0);
    const FPPolarCoord<std::int32_t> dryBefore = dry->GetOffset();
    formation->MoveSubGroupsOffImpassableGround(task);
    const Point moved = PlaceOf(*task, *inRiver);
    EXPECT_FALSE(moved.x / 100 == 50 && moved.y / 100 == 45);
    // The diagonal of a 100 m cell is about 141 m, and three of them make 423.
    EXPECT_LE(moved.DistanceTo(Point(5050, 4550)), 423);
    // The offset is compared exactly, without the metre of rounding allowed elsewhere, since a
    // sub-group on dry ground must not be rewritten at all.
    EXPECT_EQ(dry->GetOffset().distance, dryBefore.distance);
    EXPECT_EQ(dry->GetOffset().bearing, dryBefore.bearing);
    EXPECT_EQ(centre->GetDistance(), 0);
}

// In both passes the sub-group is placed on a river cell and would be moved if the exception under
// test did not hold.
TEST_F(ScenForceFormationTerrainTest, AMoveAlongAStoredMissionRouteOrFromImpassableGroundKeepsEveryOffset)
{
    for (const bool missionRoute : {true, false}) {
        SCOPED_TRACE(missionRoute ? "mission route" : "task on the river");
        ScenTask* task = NewTask(TaskType::kMove, missionRoute ? Point(5050, 5050) : Point(2050, 2050));
        if (missionRoute) {
            auto* mission = world.Add<ScenTask>();
            FPRouteOutput route;
            route.GetPoints().assign({Point(4000, 5050), Point(5050, 5050)});
            mission->SetRoute(route);
            auto* plan = world.Add<ScenMissionPlan>();
            plan->SetMissionTask(mission);
            // The stored route is reached from the task through its plan to the mission task, so
            // all three have to be linked.
            task->SetMissionPlan(plan);
        }
        ScenFormationSubGroup* g = AddAt(Role::kRoleLeftGuard, world.brigade1, 0, -500);
        // The first pass uses the river cell laid by the fixture. In the second the task is at
        // (2050, 2050), so its sub-group's place is (2050, 1550), in cell (20, 15).
        if (!missionRoute)
            PutRiver(20, 15);
        const FPPolarCoord<std::int32_t> before = g->GetOffset();
        formation->MoveSubGroupsOffImpassableGround(task);
        EXPECT_EQ(g->GetOffset().distance, before.distance);
        EXPECT_EQ(g->GetOffset().bearing, before.bearing);
    }
}
} // namespace
