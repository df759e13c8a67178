// The direction a task faces, the bridge task's footprint limit and the
// route point where the enemy's ground begins.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/GetTaskBearing.h"
#include "allocation/PlanTaskQueries.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/FPRouteOutput.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using PlanTaskQueriesTest = ScenSideTestWorld;

// The cases split three ways: a task with a goal faces along the line from the unit to it, a
// withdrawal or delay faces the opposite way, and a defence or a goal with no direction falls back
// on the task's own facing.
TEST_F(PlanTaskQueriesTest, ATaskFacesItsGoalAWithdrawalFacesBackAndAStandingTaskItsOwnFacing)
{
    ScenRealForce* unit = AddUnit(own, Point(1000, 1000));
    // The expected bearing comes from BearingTo itself, so the cases don't depend on which
    // direction counts as zero or which way angles grow.
    const CPodFloat ahead = unit->GetLocation().BearingTo(Point(1000, 200));
    const CPodFloat own_facing = CPodFloat(1.25);
    struct Case
    {
        const char* name;
        std::int32_t type;
        Point at;
        CPodFloat expected;
    };
    // The reversed bearing is the plain difference ahead - 3.14159265, compared exactly, so a
    // result wrapped by a full turn would not match. The last case puts the goal on the unit's own
    // point (1000, 1000), where no bearing exists.
    const Case cases[] = {
        {"attack", TaskType::kAttack, Point(1000, 200), ahead},
        {"move", TaskType::kMove, Point(1000, 200), ahead},
        {"withdraw", TaskType::kWithdraw, Point(1000, 200), ahead - CPodFloat(3.14159265)},
        {"delay", TaskType::kDelay, Point(1000, 200), ahead - CPodFloat(3.14159265)},
        {"defend", TaskType::kDefend, Point(1000, 200), own_facing},
        {"attack where the unit stands", TaskType::kAttack, Point(1000, 1000), own_facing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a task and group of its own, so no type, place or facing is left over
        // from the case before.
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        auto* group = new ScenForceGroup();
        fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetType(c.type);
        task->SetForce(unit);
        task->SetLocation(c.at);
        // Every task carries the facing 1.25, including those expected to ignore it, so a wrong
        // fallback to the task's own facing shows up.
        task->SetFacing(own_facing);
        EXPECT_EQ(GetTaskBearing(*task), c.expected);
    }
}

TEST_F(PlanTaskQueriesTest, OnlyABridgeTaskIsHeldToAKilometreEachWay)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t frontage;
        std::int32_t depth;
        std::int32_t frontageAfter;
        std::int32_t depthAfter;
    };
    // Each side is capped on its own: 1200 by 1500 becomes 1000 by 1000, while 1000 by 400 stays
    // as it is, so the limit itself is allowed and a short side is not stretched. The attack keeps
    // 1200 both ways because the cap depends on the type.
    const Case cases[] = {
        {"wide bridge task", TaskType::kConstructBridge, 1200, 1500, 1000, 1000},
        {"bridge task within", TaskType::kConstructBridge, 1000, 400, 1000, 400},
        {"wide attack", TaskType::kAttack, 1200, 1200, 1200, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask task;
        task.SetType(c.type);
        task.SetFrontage(c.frontage);
        task.SetDepth(c.depth);
        ClampBridgeTaskFootprint(task);
        EXPECT_EQ(task.GetFrontage(), c.frontageAfter);
        EXPECT_EQ(task.GetDepth(), c.depthAfter);
    }
}

TEST_F(PlanTaskQueriesTest, TheRoutePointByControlIsTheLastOnEnemyOrContestedGroundFarEnoughFromTheEnd)
{
    // Along row 5 from column 0 to 19, 100 m a step.
    FPRouteOutput route;
    for (std::int32_t column = 0; column < kColumns; ++column)
        route.GetPoints().push_back(Centre(column, 5));
    struct Case
    {
        const char* name;
        unsigned char ground;
        std::int32_t distance;
        std::int32_t index;
    };
    // The last point has index 19 and the distance must be exceeded. For 200 m, index 17 lies
    // exactly 200 m back, so 16 is found; for 300 m it is 15. For 1900 m even index 0 is only
    // level with the limit. A distance of 0 gives -1 although earlier points do lie farther back.
    const Case cases[] = {
        {"enemy ground, 200 m: the point 300 m back", ScenSide::kControlEnemyNow, 200, 16},
        {"contested ground counts too", ScenSide::kControlContested, 200, 16},
        {"exactly the distance is not beyond it", ScenSide::kControlEnemyNow, 300, 15},
        {"a distance of 0 finds nothing", ScenSide::kControlEnemyNow, 0, -1},
        {"no point lies that far back", ScenSide::kControlEnemyNow, 1900, -1},
        {"own ground", ScenSide::kControlHeldEarlier, 200, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With one kind of control over the whole map, the dominant control is the same around
        // every route point, and the distance alone picks the index.
        Fill(own, c.ground);
        EXPECT_EQ(FindRoutePointByControl(*own, route, c.distance), c.index);
    }
    // The enemy holds only the far end of the route: the point found is the
    // nearest to the end that is both far enough back and on his ground.
    Fill(own, ScenSide::kControlHeldEarlier);
    Draw(own, 0, 0, {"2222222", "2222222", "2222222", "2222222", "2222222", "2222222", "2222222", "2222222",
                     "2222222", "2222222", "2222222", "2222222"});
    // No fixed index is expected here. The edge of the enemy's ground is checked from both sides
    // instead: the found point is dominated by him within 500 m and the next one towards the end
    // is not.
    const std::int32_t index = FindRoutePointByControl(*own, route, 200);
    // This must stop the test on failure, because -1 cast to std::size_t would index far outside
    // the list. The index + 1 used below stays in range, since a found point lies more than 200 m
    // before the end.
    ASSERT_GE(index, 0);
    EXPECT_EQ(own->GetDominantControlAround(route.GetPoints()[static_cast<std::size_t>(index)], 500),
              ScenSide::kControlEnemyNow);
    EXPECT_NE(own->GetDominantControlAround(route.GetPoints()[static_cast<std::size_t>(index + 1)], 500),
              ScenSide::kControlEnemyNow);
    EXPECT_EQ(FindRoutePointByControl(*own, FPRouteOutput(), 100), -1);
}
} // namespace
