// The task's enemy super-grids: how far a task looks for known enemy, around
// its force or along its route, the objectives its attacking units add, and
// how often the record is worked out again.

#include "tasks/ThreatReactionTestWorld.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/TaskEnemySuperGrids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using Point = FPPoint<std::int32_t>;

// The threat reaction world with known enemy, side tasks and routes placed
// by the test.
class SuperGridWorld : public ThreatReactionTestWorld
{
public:
    // The unit's task, its group's values made to hold the men and armour.
    ScenTask& TaskOf(ScenRealForce& unit, std::int32_t personnel, std::int32_t afvs = 0)
    {
        ScenTask& task = *unit.GetTask();
        ScenForceGroupValues* values = task.GetForceGroupValues(false);
        values->personnel = personnel;
        values->afvCount = afvs;
        return task;
    }

    // A known enemy in the cell of the point.
    void Enemy(Point at) { side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(at), 50); }

    // Whether a cell next to the enemy's was collected.
    static bool Found(const TaskEnemySuperGrids& grids, Point enemy)
    {
        const GridLoc cell(enemy);
        return std::any_of(grids.cells.begin(), grids.cells.end(), [&](const GridLoc& found) {
            return std::abs(found.column - cell.column) <= 1 && std::abs(found.row - cell.row) <= 1;
        });
    }

    // A side task of the side that is under way, at the point.
    void SideTask(Point at)
    {
        auto* task = new ScenTask();
        world.fixture.database->AddObject(task);
        task->SetType(TaskType::kDefend);
        task->SetLocation(at);
        task->SetStart(world.Now());
        task->SetEnd(world.Now() + FPDuration::FromMinutes(600));
        side->GetSideTasks().emplace_back(task);
    }

    // The task becomes a planner's mission task following a route east from
    // its force for the metres.
    static void RouteEast(ScenTask& task, std::int32_t metres)
    {
        const Point here = task.GetForce()->GetLocation();
        FPRouteOutput route;
        for (std::int32_t x = 0; x <= metres; x += 100)
            route.GetPoints().push_back(Point(here.x + x, here.y));
        task.SetTaskClass(TaskClass::kDerivedMissionTask);
        task.SetLocation(Point(here.x + metres, here.y));
        task.SetRoute(route);
    }
};

TEST(TaskEnemySuperGridsTest, AStandingTaskLooksAroundItsForceAsFarAsItsSizeEngages)
{
    const struct
    {
        const char* name;
        std::int32_t personnel;
        std::int32_t afvs;
        std::int32_t engagement;
        bool findsEnemyAt5km;
    } cases[] = {
        {"a corps of 25000 without armour", 25000, 0, 10000, true},
        // One vehicle to 60 men or more makes a group armour-heavy.
        {"the same with armour", 25000, 500, 11500, true},
        {"a battalion of 300", 300, 0, 3000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuperGridWorld w;
        ScenRealForce* unit = w.Unit(TaskType::kDefend, w.Estab(), {1000, 4000});
        ScenTask& task = w.TaskOf(*unit, c.personnel, c.afvs);
        w.Enemy({6000, 4000});
        const TaskEnemySuperGrids& grids = task.GetEnemySuperGrids(false);
        EXPECT_FALSE(grids.alongRoute);
        EXPECT_EQ(grids.reach, GetGroupFootprintRadius(*task.GetForceGroupValues(false)) + c.engagement);
        EXPECT_EQ(SuperGridWorld::Found(grids, {6000, 4000}), c.findsEnemyAt5km);
    }
}
} // namespace

namespace
{
TEST(TaskEnemySuperGridsTest, AnotherObjectiveCloseByCutsAMovingTasksReach)
{
    const struct
    {
        std::int32_t wanted;
        std::int32_t previous;
        std::int32_t reach;
    } cases[] = {
        {3500, TaskEnemySuperGrids::kNoNearbyObjective, 3500},
        // Side tasks at 3000 m, then at 1000 m: the nearest before the last
        // closer one is 3000 m away, and half of it is under 2000 m.
        {3500, 3000, 2000},
        {3500, 4000, 2000},
        {5000, 4000, 2000},
        {5000, 3998, 2000},
        // Just beyond 4000 m another objective does not count.
        {3500, 4001, 3500},
        // Half the distance must be less than the reach to cut it.
        {1500, 3000, 1500},
        {1499, 3000, 1499},
        {1600, 3000, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted << " with another objective at " << c.previous);
        EXPECT_EQ(TaskEnemySuperGrids::CapReachNearObjectives(c.wanted, c.previous), c.reach);
    }
}

TEST(TaskEnemySuperGridsTest, AMovingTaskLooksAlongItsRouteCutShortNearAnotherObjective)
{
    const struct
    {
        const char* name;
        std::int32_t firstSideTask;
        std::int32_t secondSideTask;
        std::int32_t reachBeforeRoute;
    } cases[] = {
        // An armour-heavy corps makes contact at 3500 m.
        {"no other objective", 0, 0, 3500},
        {"side tasks at 3000 m, then 1000 m", 3000, 1000, 2000},
        // The nearer one first: nothing was nearer before it.
        {"side tasks at 1000 m, then 3000 m", 1000, 3000, 3500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuperGridWorld w;
        ScenRealForce* unit = w.Unit(TaskType::kMove, w.Estab(), {1000, 4000});
        ScenTask& task = w.TaskOf(*unit, 25000, 500);
        SuperGridWorld::RouteEast(task, 3000);
        const Point location = task.GetLocation();
        if (c.firstSideTask != 0) {
            w.SideTask(Point(location.x, location.y + c.firstSideTask));
            w.SideTask(Point(location.x, location.y - c.secondSideTask));
        }
        w.Enemy({2500, 5000});
        const TaskEnemySuperGrids& grids = task.GetEnemySuperGrids(false);
        ASSERT_TRUE(grids.alongRoute);
        const std::int32_t footprint = GetGroupFootprintRadius(*task.GetForceGroupValues(false));
        // From the reach (or the footprint) along the 3000 m route, 1500 m
        // more for the armour, no farther than its end.
        const std::int32_t start = footprint < c.reachBeforeRoute ? std::min(c.reachBeforeRoute, 3000) : footprint;
        const std::int32_t span = std::min(std::max(start, footprint + 125) + 1500, 3000);
        EXPECT_EQ(grids.reach, c.reachBeforeRoute + span);
    }
}

TEST(TaskEnemySuperGridsTest, AnAssaultCoversItsRouteShortOfThreeQuartersOfItsReach)
{
    SuperGridWorld w;
    ScenRealForce* unit = w.Unit(TaskType::kAssault, w.Estab(), {1000, 4000});
    // A corps without armour makes contact at 2000 m.
    ScenTask& task = w.TaskOf(*unit, 25000);
    SuperGridWorld::RouteEast(task, 3000);
    // Near the route's start, and near its end but out of reach of the
    // covered 1500 m.
    w.Enemy({1600, 4500});
    w.Enemy({5000, 4000});
    const TaskEnemySuperGrids& grids = task.GetEnemySuperGrids(false);
    ASSERT_TRUE(grids.alongRoute);
    EXPECT_EQ(grids.reach, 2000 + 1500);
    EXPECT_TRUE(SuperGridWorld::Found(grids, {1600, 4500}));
    EXPECT_FALSE(SuperGridWorld::Found(grids, {5000, 4000}));
}

TEST(TaskEnemySuperGridsTest, AGroupWithUnitsAttackingAddsItsMissionsObjectiveOnceAndOnlyOnceTheGameHasBegun)
{
    const struct
    {
        const char* name;
        std::int32_t attackers;
        bool started;
        std::size_t added;
    } cases[] = {
        {"none attacking", 0, true, 0},
        {"one attacking", 1, true, 1},
        {"two attacking", 2, true, 1},
        {"before the start", 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SuperGridWorld w;
        ScenRealForce* head = w.Unit(TaskType::kDefend, w.Estab(), {1000, 4000});
        ScenTask& task = w.TaskOf(*head, 300);
        // The task's mission (a move, so that the head is not attacking
        // itself) aims at a point of its own.
        auto* plan = new ScenMissionPlan();
        w.world.fixture.database->AddObject(plan);
        auto* mission = w.Unit(TaskType::kMove, w.Estab(), {7000, 7000})->GetTask();
        plan->SetMissionTask(mission);
        task.SetMissionPlan(plan);
        for (std::int32_t i = 0; i < 3; ++i) {
            ScenRealForce* member = w.Unit(TaskType::kMove, w.Estab(), {1200, 4000 + 100 * i});
            member->SetSuperior(head);
            ScenForceGroup alone;
            alone.SetRootForce(member);
            task.GetForceGroup()->InsertGroupUnder(head, alone);
            if (i < c.attackers) {
                auto* memberPlan = new ScenMissionPlan();
                w.world.fixture.database->AddObject(memberPlan);
                memberPlan->SetMissionTask(w.Unit(TaskType::kAttack, w.Estab(), {7000, 7000})->GetTask());
                member->GetTask()->SetMissionPlan(memberPlan);
            }
        }
        if (!c.started)
            w.world.fixture.scenario->SetStartTime(w.world.Now() + FPDuration::FromMinutes(1));
        const TaskEnemySuperGrids& grids = task.GetEnemySuperGrids(false);
        const auto targeted = std::count(grids.cells.begin(), grids.cells.end(), GridLoc(Point(7000, 7000)));
        EXPECT_EQ(static_cast<std::size_t>(targeted), c.added);
        EXPECT_EQ(grids.cells.size(), c.added) << "no enemy is known";
    }
}

TEST(TaskEnemySuperGridsTest, TheRecordIsWorkedOutOnFirstUseThenOnceAMinute)
{
    SuperGridWorld w;
    ScenRealForce* unit = w.Unit(TaskType::kDefend, w.Estab(), {1000, 4000});
    ScenTask& task = w.TaskOf(*unit, 300);
    w.Enemy({2000, 4000});
    TaskEnemySuperGrids& grids = task.GetEnemySuperGrids(false);
    EXPECT_EQ(grids.GetComputedTime(), w.world.Now());
    ASSERT_FALSE(grids.cells.empty()) << "a new record is worked out without forcing";
    const std::vector<GridLoc> first = grids.cells;
    // Within the minute the cells stand as they are, whatever the enemy does.
    w.side->GetSideIntel().SetLayerValue(ScenSideIntel::kKnownEnemyLayer, GridLoc(Point(2000, 4000)), 0);
    EXPECT_EQ(task.GetEnemySuperGrids(false).cells, first);
    w.world.SetNow(w.world.Now() + FPDuration::FromMinutes(1));
    EXPECT_TRUE(task.GetEnemySuperGrids(false).cells.empty());
    EXPECT_EQ(grids.GetComputedTime(), w.world.Now());
}

TEST(TaskEnemySuperGridsTest, AForcelessTaskFindsNothing)
{
    SuperGridWorld w;
    ScenRealForce* unit = w.Unit(TaskType::kDefend, w.Estab(), {1000, 4000});
    ScenTask& task = *unit->GetTask();
    task.SetForce(nullptr);
    w.Enemy({1000, 4000});
    const TaskEnemySuperGrids& grids = task.GetEnemySuperGrids(false);
    EXPECT_TRUE(grids.cells.empty());
    EXPECT_EQ(grids.reach, 0);
}
} // namespace
