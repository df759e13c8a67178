// The planning grid, a task's route kept clear of the known enemy, the check
// of the current missions' timing and the supply request.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/PlanningServices.h"
#include "estab/EstabSampleBuilder.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAvoidanceGrid.h"
#include "map/Map.h"
#include "supply/ScenResupplyRequestEvent.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
class PlanningServicesTest : public ScenSideTestWorld
{
protected:
    PlanningServicesTest() { builder.Build(); }

    EstabSampleBuilder builder{estabDatabase};
};

TEST_F(PlanningServicesTest, ThePlanningGridHasACellForEveryTerrainCellPartCellsCounted)
{
    struct Case
    {
        std::int32_t width;
        std::int32_t height;
        std::int32_t columns;
        std::int32_t rows;
    };
    // The cell counts round up: 8160 / 100 gives 81.6 and so 82 columns, 7201 gives 73 rows, and
    // an exact 8100 stays at 81. Rounding down would leave the strip along the far edge without
    // cells.
    const Case cases[] = {{8160, 7200, 82, 72}, {8100, 7201, 81, 73}, {2000, 1200, 20, 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // The size has to be set before the grid is made, because CreatePlanningGrid takes no
        // arguments and gets the extent from the map in play.
        terrain.map->SetSize({c.width, c.height});
        const std::unique_ptr<RouteAvoidanceGrid> grid = CreatePlanningGrid();
        EXPECT_EQ(grid->GetWidth(), c.columns);
        EXPECT_EQ(grid->GetHeight(), c.rows);
        EXPECT_EQ(grid->GetCellSize(), 100);
        // The far corner cell is read to show that the last column and row exist and that a new
        // grid starts at 0.
        EXPECT_EQ(grid->GetValue(c.columns - 1, c.rows - 1), 0);
    }
}

// On a map of 60 x 30 cells a battalion goes along row 15 from column 2 to
// column 57; an enemy known at column 30 of that row bends the way round.
TEST_F(PlanningServicesTest, TheRouteKeepsClearOfTheKnownEnemy)
{
    RouteMap wide{60, 30};
    fixture.scenario->SetMap(wide.map);
    ScenRealForce* unit = AddUnit(own, Centre(2, 15), 300);
    unit->SetEstab(builder.GetInfantryBattalion());
    auto* group = new ScenForceGroup();
    fixture.database->AddObject(group);
    group->SetRootForce(unit);
    auto* task = new ScenTask();
    fixture.database->AddObject(task);
    task->SetForceGroup(group);
    task->SetRouteType(RouteType::kQuickest);
    task->AddWaypoint(Centre(57, 15));
    // The enemy's point lies on the same row as the start and the goal, so the direct way runs
    // right over it.
    const Point enemyAt = Centre(30, 15);

    // Measures from the route's points only, not from the legs between them. It starts at the
    // largest integer so that any real point lowers it.
    auto closestApproach = [&](const FPRouteOutput& route) {
        std::int32_t closest = std::numeric_limits<std::int32_t>::max();
        for (const Point& point : route.GetPoints())
            closest = std::min(closest, point.DistanceTo(enemyAt));
        return closest;
    };
    FPRouteOutput straight;
    ASSERT_TRUE(PlanTaskRouteAroundEnemies(*task, nullptr, Centre(57, 15), straight, nullptr));
    EXPECT_EQ(straight.GetPoints().front(), Centre(2, 15));
    EXPECT_EQ(straight.GetPoints().back(), Centre(57, 15));
    // This sets the baseline: without a known enemy the route passes within 100 m of the spot. If
    // it passed wide already, the detour check further down would prove nothing.
    EXPECT_LT(closestApproach(straight), 100);

    // The enemy enters through the own side's picture, and the task, goal and arguments stay the
    // same, so any change in the route comes from what the side knows.
    AddPicture(own, enemyAt);
    FPRouteOutput around;
    ASSERT_TRUE(PlanTaskRouteAroundEnemies(*task, nullptr, Centre(57, 15), around, nullptr));
    // The detour must still end on the goal; a route cut short before the enemy would also keep
    // its distance.
    EXPECT_EQ(around.GetPoints().back(), Centre(57, 15));
    EXPECT_GT(closestApproach(around), 500);

    // The grid is cleared between calls: with the enemy gone from the
    // picture the way is straight again.
    own->GetKnownEnemies().clear();
    FPRouteOutput again;
    ASSERT_TRUE(PlanTaskRouteAroundEnemies(*task, nullptr, Centre(57, 15), again, nullptr));
    EXPECT_LT(closestApproach(again), 100);
}

// A newly added unit has no operation plan, so the check must answer false without needing one.
TEST_F(PlanningServicesTest, AForceWithoutAnOperationPlanHasRetimedNothing)
{
    ScenRealForce* unit = AddUnit(own, Centre(2, 2));
    EXPECT_FALSE(HasRetimedCurrentMission(*unit));
}

TEST_F(PlanningServicesTest, TheSupplyRequestIsPostedForTheForceAndItsBase)
{
    ScenRealForce* unit = AddUnit(own, Centre(2, 2));
    ScenRealForce* base = AddUnit(own, Centre(8, 2));
    const FPDateTime when = Now(30);
    // The returned event is the one that was queued, so the caller can examine it after posting.
    // The base is named in the event, but the queue checked below is that of the requesting unit.
    ScenResupplyRequestEvent* event = PostResupplyEvent(when, unit, base);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetTime(), when);
    EXPECT_EQ(event->GetUnit(), unit);
    EXPECT_EQ(event->GetBase(), base);
    // The event must sit in the same database as the unit it serves, not merely exist as an
    // object.
    EXPECT_EQ(event->GetDatabase(), unit->GetDatabase());
    EXPECT_TRUE(unit->HasQueuedEvent(event));
}
} // namespace
