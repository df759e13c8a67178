// A task's route record planned over the river fixture and advanced step by
// step: planning by the task's state, the move commit, the refresh of the
// evaluation, the hold index and the route's queries.

#include "intel/TaskRouteTestSupport.h"

#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "intel/FPRouteOutput.h"
#include "planning/ScenMissionPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Adds a standard crossing task and helpers for its river points and the clock to the shared river
// world. GoogleTest makes a new fixture object for each test, so tasks added in one do not reach
// the next.
class ScenRoutePlanningTest : public ::testing::Test
{
protected:
    // A Move task from the west bank through a waypoint beyond the river.
    ScenTask* CrossingTask()
    {
        // The last waypoint is also the task's location, so the waypoint count starts at 2: (14,
        // 6) to pass and (17, 8) to arrive at.
        return routes.AddTask(CellCentre(2, 5), TaskType::kMove, {CellCentre(14, 6), CellCentre(17, 8)});
    }

    static std::vector<std::int32_t> RiverRows(const ScenTask& task)
    {
        // Dividing by 100 turns metres into a cell: x = 1450 lies in column 14. The rows come in
        // route order, and the list stays empty for a route with no point in the river column.
        std::vector<std::int32_t> rows;
        for (const RoutePoint& point : task.GetRoutePoints())
            if (point.x / 100 == RiverFixture::kRiverColumn)
                rows.push_back(point.y / 100);
        return rows;
    }

    void SetMinute(std::uint32_t minute) { routes.world.scenario->SetCurrentTime(FPDateTime::FromMinutes(minute)); }

    TaskRouteWorld routes;
};

TEST_F(ScenRoutePlanningTest, ATaskAcrossTheRiverPlansThroughACrossingAndItsWaypoints)
{
    ScenTask* task = CrossingTask();
    task->PlanRoute();
    ASSERT_TRUE(task->HasRoute());
    EXPECT_EQ(task->GetRouteResultCode(), FPRouteOutput::kResultSuccess);
    const auto& points = task->GetRoutePoints();
    EXPECT_EQ(points.front(), task->GetForce()->GetLocation());
    EXPECT_EQ(points.back(), task->GetLocation());
    EXPECT_TRUE(std::find(points.begin(), points.end(), CellCentre(14, 6)) != points.end());
    const std::vector<std::int32_t> rows = RiverRows(*task);
    // Without this check a route with no point in the river column would pass the loop below
    // untested.
    ASSERT_FALSE(rows.empty());
    for (std::int32_t row : rows)
        EXPECT_TRUE(row == RiverFixture::kBridgeRow || row == RiverFixture::kFordRow) << row;
    // Planning counts as an evaluation and stamps the time, from which UpdateRoute later measures
    // the route's age.
    EXPECT_EQ(task->GetRoute().GetEvaluationTime(), routes.world.scenario->GetCurrentTime());
}

TEST_F(ScenRoutePlanningTest, PlanningEndsWithACodeWhenThereIsNothingToPlan)
{
    ScenTask* atLocation = routes.AddTask(CellCentre(3, 3), TaskType::kMove, {CellCentre(3, 3)});
    atLocation->PlanRoute();
    EXPECT_FALSE(atLocation->HasRoute());
    EXPECT_EQ(atLocation->GetRouteResultCode(), ScenRoute::kResultAtLocation);

    ScenTask* member = CrossingTask();
    // The flag marks the task as a formation member, but no sub-group or lead is set, so there is
    // nothing to derive a route from. Planning does not fall back on the task's own way to its
    // location.
    member->SetHasFormationSubGroup(true);
    member->PlanRoute();
    EXPECT_FALSE(member->HasRoute());
    EXPECT_EQ(member->GetRouteResultCode(), ScenRoute::kResultNoFormation);

    ScenTask* intoRiver =
        routes.AddTask(CellCentre(2, 5), TaskType::kMove, {CellCentre(RiverFixture::kRiverColumn, 5)});
    intoRiver->PlanRoute();
    EXPECT_FALSE(intoRiver->HasRoute());
    // The destination lies in the river itself; the test does not fix which failure code is
    // reported.
    EXPECT_NE(intoRiver->GetRouteResultCode(), FPRouteOutput::kResultSuccess);
}

TEST_F(ScenRoutePlanningTest, ARoutingForceGoesStraightForItsRetreatPointWhateverTheRouteType)
{
    ScenTask* task = CrossingTask();
    task->SetRouteType(RouteType::kSafest);
    ScenRealForce* force = task->GetForce();
    force->SetRoutStatus(kScenRoutRouting);
    // This point replaces the task's own waypoints as the goal, so the route must end at (2, 9)
    // and not at (17, 8).
    force->SetRetreatDestination(CellCentre(2, 9));
    task->PlanRoute();
    ASSERT_TRUE(task->HasRoute());
    const auto& points = task->GetRoutePoints();
    EXPECT_EQ(points.front(), CellCentre(2, 5));
    EXPECT_EQ(points.back(), CellCentre(2, 9));
    // Rows 5 to 9 in column 2, both ends counted, make five points; a detour would add more.
    EXPECT_EQ(points.size(), 5U);

    // The retreat point is now where the force stands. Planning again must drop the route of the
    // first plan as well as report the code.
    force->SetRetreatDestination(CellCentre(2, 5));
    task->PlanRoute();
    EXPECT_FALSE(task->HasRoute());
    EXPECT_EQ(task->GetRouteResultCode(), ScenRoute::kResultAtLocation);
}

TEST_F(ScenRoutePlanningTest, CommittingStepsAdvancesPassesWaypointsMarksCodePointsAndEmptiesTheRouteAtTheEnd)
{
    ScenTask* task = CrossingTask();
    task->PlanRoute();
    ScenRoute& route = task->GetRoute();
    const auto points = task->GetRoutePoints();
    const std::int32_t waypointIndex = static_cast<std::int32_t>(
        std::find(points.begin(), points.end(), CellCentre(14, 6)) - points.begin());
    // The first step goes to index 3 and must stay short of the waypoint, or the waypoint counts
    // below would not hold.
    ASSERT_GT(waypointIndex, 3);
    route.GetRoute().AddCodePoint(1);
    route.GetRoute().AddCodePoint(2);
    route.GetRoute().AddCodePoint(static_cast<std::int16_t>(waypointIndex + 1));
    route.GetRoute().SortCodePoints();

    // One step over both early code points: the later one is marked.
    route.SetReachedIndex(3);
    task->GetForce()->SetLocation(points[3]);
    task->CommitMoveStep();
    EXPECT_EQ(task->GetProgressIndex(), 3);
    EXPECT_EQ(route.GetMarkedIndex(), 2);
    // The mark lies on index 2 and the step ended on 3, so 3 - 2 = 1.
    EXPECT_EQ(route.GetStepsSinceMark(), 1);
    EXPECT_EQ(task->GetWaypointCount(), 2);

    // A step without a code point keeps the mark and clears the count.
    route.SetReachedIndex(waypointIndex);
    // The force stays at points[3] for this commit and the next; their checks depend on the
    // reached index.
    task->CommitMoveStep();
    EXPECT_EQ(route.GetMarkedIndex(), 2);
    EXPECT_EQ(route.GetStepsSinceMark(), 0);
    EXPECT_EQ(task->GetWaypointCount(), 2) << "the waypoint is reached, not yet passed";

    // Past the waypoint: it is dropped.
    route.SetReachedIndex(waypointIndex + 1);
    task->CommitMoveStep();
    EXPECT_EQ(task->GetWaypointCount(), 1);
    EXPECT_EQ(route.GetMarkedIndex(), waypointIndex + 1);
    EXPECT_TRUE(route.IsAtMarkedPoint());

    // Arriving on the last point outside a formation empties the route.
    route.SetReachedIndex(static_cast<std::int32_t>(points.size()) - 1);
    task->GetForce()->SetLocation(points.back());
    task->CommitMoveStep();
    EXPECT_FALSE(task->HasRoute());
}

TEST_F(ScenRoutePlanningTest, APassedWaypointIsDroppedUpAChainOfBossesThatLoopsOnItself)
{
    ScenTask* task = CrossingTask();
    task->PlanRoute();
    const RoutePoint waypoint = task->GetFirstWaypoint();
    ScenTask* boss = routes.AddTask(CellCentre(1, 1), TaskType::kMove, {waypoint, CellCentre(18, 1)});
    auto* plan = routes.world.Add<ScenMissionPlan>();
    auto* bossPlan = routes.world.Add<ScenMissionPlan>();
    plan->SetBossTask(boss);
    boss->SetMissionPlan(bossPlan);
    // A damaged chain: the boss's plan names the boss again, and the task.
    bossPlan->SetBossTask(task);
    // This closes the loop: task to boss through plan, and boss back to task through bossPlan.
    task->SetMissionPlan(plan);

    const auto& points = task->GetRoutePoints();
    const auto at = std::find(points.begin(), points.end(), waypoint) - points.begin();
    // One past the waypoint, since a commit that ends on it keeps it.
    task->GetRoute().SetReachedIndex(static_cast<std::int32_t>(at + 1));
    task->CommitMoveStep();
    // Each task loses exactly one waypoint. Following the bosses has to stop when it comes round
    // again, or the commit would not return.
    EXPECT_EQ(task->GetWaypointCount(), 1);
    EXPECT_EQ(boss->GetWaypointCount(), 1);
}

TEST_F(ScenRoutePlanningTest, TheEvaluationIsRefreshedOnlyWhenOlderThanFiveMinutes)
{
    SetMinute(100);
    ScenTask* task = CrossingTask();
    task->PlanRoute();
    ScenRoute& route = task->GetRoute();
    const FPDateTime planned = route.GetEvaluationTime();
    // The route is planned at minute 100: at 105 it is exactly five minutes old and still good, at
    // 106 it is six and due, unless skip holds the refresh back. The refreshing case must come
    // last, as it changes the time that the other two compare with planned.
    struct Case
    {
        std::uint32_t minute;
        bool skip;
        bool refreshed;
    } cases[] = {{105, false, false}, {106, true, false}, {106, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        SetMinute(c.minute);
        task->UpdateRoute(c.skip);
        EXPECT_EQ(route.GetEvaluationTime(), c.refreshed ? FPDateTime::FromMinutes(c.minute) : planned);
    }
    EXPECT_GT(route.GetRoute().GetMoveLength(), 0);
}

TEST_F(ScenRoutePlanningTest, TheHoldIndexFollowsTheOtherRoute)
{
    ScenTask* task = CrossingTask();
    ScenTask* other = CrossingTask();
    other->PlanRoute();
    const auto& points = other->GetRoutePoints();

    task->SetHoldIndex(*other, points[4]);
    EXPECT_EQ(task->GetRoute().GetHoldIndex(), 0) << "no lead indices";

    // Each point gets its own index as lead index, so point 4 must give hold index 4.
    for (std::size_t i = 0; i < points.size(); ++i)
        other->GetRoute().AppendLeadIndex(static_cast<std::int32_t>(i));
    task->SetHoldIndex(*other, points[4]);
    EXPECT_EQ(task->GetRoute().GetHoldIndex(), 4);

    // The role overrides the lookup: the point and the lead indices are the same, but a rear guard
    // gives -1.
    auto* rearGuard = routes.world.Add<ScenFormationSubGroup>();
    rearGuard->SetRole(ScenFormationSubGroup::kRoleRearGuard);
    other->SetFormationSubGroup(rearGuard);
    task->SetHoldIndex(*other, points[4]);
    EXPECT_EQ(task->GetRoute().GetHoldIndex(), -1);
}

TEST_F(ScenRoutePlanningTest, QueriesAlongTheRoute)
{
    ScenTask* task = CrossingTask();
    task->PlanRoute();
    ScenRoute& route = task->GetRoute();
    const auto& points = task->GetRoutePoints();
    const std::int32_t count = static_cast<std::int32_t>(points.size());
    const std::int32_t step = routes.Terrain().GetAverageCellStep();

    EXPECT_TRUE(task->IsForceOnRoute());
    // The length is the point count times the average step, not the count less one.
    EXPECT_EQ(route.GetRouteLength(), count * step);
    route.SetProgressIndex(2);
    EXPECT_EQ(route.GetRemainingDistance(), (count - 2) * step);
    EXPECT_EQ(task->GetPointAtProgress(), points[2]);
    EXPECT_FALSE(task->IsForceOnRoute()) << "the force stayed at the start";
    std::vector<RoutePoint> remaining;
    route.GetRemainingPoints(remaining);
    // Points 2 to count - 1 remain, count - 2 of them, and the force's own place goes in front.
    ASSERT_EQ(remaining.size(), static_cast<std::size_t>(count - 2 + 1));
    EXPECT_EQ(remaining.front(), task->GetForce()->GetLocation());
    EXPECT_TRUE(route.HasPointsBeyond((count - 4) * step));
    // Exactly this distance remains from progress 2, and an equal distance has nothing beyond it.
    EXPECT_FALSE(route.HasPointsBeyond((count - 2) * step));
    // A progress past the end is held to the last point.
    route.SetProgressIndex(count + 5);
    EXPECT_EQ(task->GetPointAtProgress(), points.back());

    // Travel times: whole minutes; a force that barely moves never arrives.
    const FPDuration time = route.GetTravelTime(CPodFloat(6));
    // 6 km/h is 100 m a minute, so the minutes are the move length over 100 with the rest cut off.
    // The whole length counts even though the progress stands past the end here.
    EXPECT_EQ(time.GetMinutes(), static_cast<std::uint32_t>(route.GetRoute().GetMoveLength() / 100));
    EXPECT_EQ(route.GetTravelTime(CPodFloat(0.01)).GetMinutes(),
              static_cast<std::uint32_t>(FPRouteOutput::kNeverArrivesMinutes));

    FPRouteOutput ahead;
    // The progress was left past the end above and goes back to the start, so that three steps
    // ahead is points[3].
    route.SetProgressIndex(0);
    task->GetRoute().GetRouteAhead(ahead, 3 * step);
    ASSERT_TRUE(ahead.HasRoute());
    EXPECT_EQ(ahead.GetPoints().front(), points[3]);
    EXPECT_GT(ahead.GetMoveLength(), 0);
}
} // namespace
