// Routes joined leg by leg through a force's waypoints over the river fixture.

#include "intel/TaskRouteTestSupport.h"

#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Plans routes through lists of waypoints and checks the joined points, the result code and what
// remains after a failed leg. Plan puts a task at the start, hands its force group to
// PlanRouteAlongWaypoints and returns the output that call filled. The last waypoint serves as the
// destination. GoogleTest builds a new fixture for each test, so tasks added in one test do not
// reach another.
class RouteAlongWaypointsTest : public ::testing::Test
{
protected:
    FPRouteOutput Plan(const RoutePoint& start, const std::vector<RoutePoint>& waypoints, bool expected = true)
    {
        ScenTask* task = routes.AddTask(start);
        FPRouteOutput output;
        RouteAlongWaypointsRequest request;
        request.forceGroup = task->GetForceGroup();
        request.output = &output;
        request.start = start;
        request.waypoints = waypoints;
        // A mismatch is recorded without stopping, so the output comes back after a failed plan
        // too and its partial route can be examined.
        EXPECT_EQ(PlanRouteAlongWaypoints(request), expected);
        return output;
    }

    TaskRouteWorld routes;
};

// Every step one cell at most, and no point twice in a row.
void ExpectSteps(const FPRouteOutput& route)
{
    const auto& points = route.GetPoints();
    // Starting at 1 pairs each point with the one before; a route of no points or one passes
    // unchecked.
    for (std::size_t i = 1; i < points.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(points[i - 1], points[i]);
        // Dividing first compares cells, not metres: x of 250 and 350 give columns 2 and 3, one
        // apart. Each axis is tested separately, so diagonal steps pass.
        EXPECT_LE(std::abs(points[i - 1].x / 100 - points[i].x / 100), 1);
        EXPECT_LE(std::abs(points[i - 1].y / 100 - points[i].y / 100), 1);
    }
}

TEST_F(RouteAlongWaypointsTest, LegsJoinThroughEveryWaypointAndEndOnTheDestination)
{
    const RoutePoint start = CellCentre(2, 5);
    const RoutePoint beyondFord = CellCentre(13, 10);
    const RoutePoint destination = CellCentre(17, 3);
    const FPRouteOutput route = Plan(start, {beyondFord, beyondFord, destination});
    ASSERT_TRUE(route.HasRoute());
    EXPECT_EQ(route.GetResultCode(), FPRouteOutput::kResultSuccess);
    EXPECT_EQ(route.GetPoints().front(), start);
    EXPECT_EQ(route.GetPoints().back(), destination);
    ExpectSteps(route);
    // The repeated waypoint is passed once.
    EXPECT_EQ(std::count(route.GetPoints().begin(), route.GetPoints().end(), beyondFord), 1);
    EXPECT_GT(route.GetMoveLength(), 0);
}

TEST_F(RouteAlongWaypointsTest, ASingleWaypointOnTheStartGivesTheDestinationAlone)
{
    const RoutePoint start = CellCentre(4, 2);
    const FPRouteOutput route = Plan(start, {start});
    // Must stop the test on a mismatch, as reading index 0 of an empty list is undefined.
    ASSERT_EQ(route.GetPointCount(), 1);
    EXPECT_EQ(route.GetPoints()[0], start);
}

TEST_F(RouteAlongWaypointsTest, AFailedLegEndsPlanningWithItsCodeAndKeepsTheLegsBefore)
{
    const RoutePoint start = CellCentre(2, 2);
    const RoutePoint west = CellCentre(6, 2);
    // In the river, where no search arrives.
    const RoutePoint inRiver = CellCentre(RiverFixture::kRiverColumn, 5);
    // Row 5 is neither the bridge row (2) nor the ford row (9), so the second leg fails after the
    // first has reached west.
    const FPRouteOutput route = Plan(start, {west, inRiver, CellCentre(15, 5)}, false);
    EXPECT_NE(route.GetResultCode(), FPRouteOutput::kResultSuccess);
    // The first leg stays, without the destination added.
    ASSERT_TRUE(route.HasRoute());
    EXPECT_EQ(route.GetPoints().front(), start);
    EXPECT_NE(route.GetPoints().back(), CellCentre(15, 5));
}

TEST_F(RouteAlongWaypointsTest, NoWaypointsPlanNothing)
{
    const FPRouteOutput route = Plan(CellCentre(2, 2), {}, false);
    EXPECT_FALSE(route.HasRoute());
    EXPECT_EQ(route.GetResultCode(), FPRouteOutput::kResultSearchFailed);
}
} // namespace
