// The blocking positions of a delaying force: found by their nearness to the
// start of the route, only while live, and a delay without any is sent back
// to its planner without a mark on the unit's standing orders. When the
// force holding a position must give ground, the positions leapfrog back
// along the objective's route, or the force withdraws or goes to its final
// position.

#include "forces/StaffTestWorld.h"
#include "intel/RouteTestSupport.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr std::int32_t kBlockingRole = 18;

class TaskDoctrineCheckDelayMissionTest : public ::testing::Test
{
protected:
    TaskDoctrineCheckDelayMissionTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(1440));
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        plan = world.Add<ScenMissionPlan>();
        task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetType(TaskType::kDelay);
        task->SetMissionPlan(plan);
        unit->SetTask(task);
        plan->SetMissionTask(task);
        plan->SetObjectiveTask(task);
        plan->SetBossTask(task);
        FPRouteOutput route;
        for (std::int32_t x = 0; x <= 10000; x += 1000)
            route.GetPoints().push_back(FPPoint<std::int32_t>(x, 0));
        task->SetRoute(route);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    ScenTask* Blocking(std::int32_t x, std::int32_t status)
    {
        auto* blocking = world.Add<ScenTask>();
        blocking->SetPlanTaskType(kBlockingRole);
        blocking->SetStatus(status);
        blocking->SetLocation(FPPoint<std::int32_t>(x, 0));
        plan->AddPlanTask(blocking);
        return blocking;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
};

TEST_F(TaskDoctrineCheckDelayMissionTest, ADelayWithoutALiveBlockingPositionGoesBackToItsPlanner)
{
    Blocking(2000, TaskStatus::kCompleted);
    Blocking(3000, TaskStatus::kAbandoned);
    std::int32_t secondary = -1;
    EXPECT_EQ(TaskDoctrine::CheckDelayMission(*task, secondary), 6);
    EXPECT_EQ(secondary, 0);
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(19, Now()));
    EXPECT_TRUE(unit->GetSOPLastActionedTimes().IsPastHold(15, Now()));
}

TEST_F(TaskDoctrineCheckDelayMissionTest, ADelayWithBlockingPositionsHoldsThem)
{
    Blocking(2000, TaskStatus::kCurrent);
    std::int32_t secondary = -1;
    EXPECT_EQ(TaskDoctrine::CheckDelayMission(*task, secondary), 0);
    EXPECT_EQ(secondary, 0);
}

TEST_F(TaskDoctrineCheckDelayMissionTest, TheFirstPositionIsTheLiveOneNearestTheRouteStart)
{
    ScenTask* far = Blocking(6000, TaskStatus::kFuture);
    Blocking(500, TaskStatus::kCompleted);
    ScenTask* near = Blocking(2000, TaskStatus::kCurrent);
    ScenTask* tied = Blocking(-2000, TaskStatus::kFuture);
    ScenTask* second = nullptr;
    // Of two as near, the earlier in the plan's list.
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), near);
    // The second is the last other live one in the list.
    EXPECT_EQ(second, tied);
    tied->SetStatus(TaskStatus::kAbandoned);
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), near);
    EXPECT_EQ(second, far);
    near->SetStatus(TaskStatus::kCompleted);
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), far);
    EXPECT_EQ(second, nullptr);
}

TEST_F(TaskDoctrineCheckDelayMissionTest, APositionOutOfReachOfTheRouteStartIsNotFound)
{
    Blocking(99999, TaskStatus::kCurrent);
    ScenTask* second = nullptr;
    EXPECT_EQ(TaskDoctrine::FindBlockingPositions(*plan, FPPoint<std::int32_t>(0, 0), &second), nullptr);
    EXPECT_EQ(second, nullptr);
}
// A delaying company on open ground 4 km long: the objective's route runs
// along one row from column 0 to 39, a point a cell, and ends at the
// objective. The side's picture holds only what a test enters.
constexpr std::int32_t kDelayTestRouteRow = 1;
constexpr std::int32_t kDelayTestRouteColumns = 40;
constexpr std::int32_t kDelayTestMapRows = 4;
constexpr std::int32_t kDelayTestLastColumn = kDelayTestRouteColumns - 1;
constexpr std::int32_t kDelayTestReserveRole = 5;
constexpr std::int32_t kDelayTestFormationLine = 2;
constexpr std::int32_t kDelayTestFormationInSitu = 10;
constexpr std::int32_t kDelayTestFormationUnspecified = 11;
// What the history holds for a position moved back, a withdrawal or final
// position, and the fall back itself.
constexpr std::int32_t kDelayTestActionFallingBack = 19;
constexpr std::int32_t kDelayTestActionWithdrawal = 31;

RoutePoint DelayTestOnRoute(std::int32_t column)
{
    return CellCentre(column, kDelayTestRouteRow);
}

struct DelayFallBackWorld
{
    DelayFallBackWorld() : terrain(std::make_unique<RouteMap>(kDelayTestRouteColumns, kDelayTestMapRows))
    {
        world.scenario->SetMap(terrain->map);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(1440));
        world.side->GetSideIntel().Resize(kDelayTestRouteColumns, kDelayTestMapRows);
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        unit->SetLocation(DelayTestOnRoute(2));
        auto* core = world.Add<ScenForceGroup>();
        core->SetRootForce(unit);
        plan = world.Add<ScenMissionPlan>();
        plan->SetCoreForceGroup(core);
        plan->SetTotalForceGroup(core);
        task = world.Add<ScenTask>();
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task->SetForceGroup(group);
        task->SetForce(unit);
        task->SetType(TaskType::kDelay);
        task->SetMissionPlan(plan);
        task->SetEndTimeAfter(Now() + FPDuration::FromMinutes(600));
        unit->SetTask(task);
        plan->SetMissionTask(task);
        plan->SetObjectiveTask(task);
        plan->SetBossTask(task);
        Waypoints({kDelayTestLastColumn});
        FPRouteOutput route;
        for (std::int32_t column = 0; column < kDelayTestRouteColumns; ++column)
            route.GetPoints().push_back(DelayTestOnRoute(column));
        task->SetRoute(route);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    static void SetWaypoints(ScenTask& target, const std::vector<std::int32_t>& columns)
    {
        CPodVector<FPPoint<std::int32_t>> points;
        for (std::int32_t column : columns)
            points.push_back(DelayTestOnRoute(column));
        target.AssignWaypoints(points);
    }
    void Waypoints(const std::vector<std::int32_t>& columns) { SetWaypoints(*task, columns); }

    ScenTask* PlanTask(std::int32_t role, std::int32_t column)
    {
        auto* planTask = world.Add<ScenTask>();
        planTask->SetPlanTaskType(role);
        planTask->SetStatus(TaskStatus::kCurrent);
        // The sub-unit holding the position: the company itself will do.
        auto* holder = world.Add<ScenForceGroup>();
        holder->SetRootForce(unit);
        planTask->SetForceGroup(holder);
        planTask->SetMissionPlan(plan);
        planTask->SetLocation(DelayTestOnRoute(column));
        plan->AddPlanTask(planTask);
        return planTask;
    }
    ScenTask* Blocking(std::int32_t column) { return PlanTask(kBlockingRole, column); }

    // Known enemies in the cell of the column.
    void Enemy(std::int32_t column)
    {
        world.side->GetSideIntel().SetLayerValue(16, GridLoc(DelayTestOnRoute(column)), 5);
    }

    std::int32_t Check()
    {
        secondary = -1;
        return TaskDoctrine::CheckDelayMission(*task, secondary);
    }

    std::vector<std::int32_t> WaypointColumns(const ScenTask& of) const
    {
        std::vector<std::int32_t> columns;
        for (const FPPoint<std::int32_t>& point : of.GetWaypoints())
            columns.push_back(point.x / 100);
        return columns;
    }

    std::int32_t CountActions(std::int32_t code) const
    {
        const UnitActionHistory& history = unit->GetActionHistory();
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < history.GetCount(); ++i)
            count += history.GetEntry(i).code == code ? 1 : 0;
        return count;
    }

    std::vector<ScenTask*> Withdrawals()
    {
        std::vector<ScenTask*> found;
        for (const auto& [objectID, entry] : world.scenarioDatabase->GetClassIndex(ScenTask::GetStaticClassID()))
            if (auto* candidate =
                    dynamic_cast<ScenTask*>(world.scenarioDatabase->GetObject(ScenTask::GetStaticClassID(), objectID));
                candidate != nullptr && candidate->GetType() == TaskType::kWithdraw)
                found.push_back(candidate);
        return found;
    }

    bool IsDue(std::int32_t procedure) { return unit->GetSOPLastActionedTimes().IsPastHold(procedure, Now()); }

    StaffTestWorld world;
    std::unique_ptr<RouteMap> terrain;
    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* task = nullptr;
    std::int32_t secondary = -1;
};

class TaskDoctrineDelayFallBackTest : public ::testing::Test, public DelayFallBackWorld
{
};

TEST_F(TaskDoctrineDelayFallBackTest, PositionsWithNoEnemyNearAreHeldAndNothingChanges)
{
    ScenTask* first = Blocking(3);
    ScenTask* second = Blocking(12);
    Waypoints({8, 16, 24, kDelayTestLastColumn});
    EXPECT_EQ(Check(), 0);
    EXPECT_EQ(secondary, 0);
    EXPECT_EQ(first->GetLocation(), DelayTestOnRoute(3));
    EXPECT_EQ(second->GetLocation(), DelayTestOnRoute(12));
    EXPECT_EQ(task->GetWaypointCount(), 4);
    EXPECT_TRUE(Withdrawals().empty());
    EXPECT_TRUE(IsDue(19));
    EXPECT_TRUE(unit->GetActionHistory().IsEmpty());
}

TEST_F(TaskDoctrineDelayFallBackTest, ASinglePositionUnderPressureEndsInAWithdrawalAndMovesNothing)
{
    // The staff's check plans the delay afresh and gives the old positions
    // up: they are held here to read where the doctrine put them.
    const CPtr<ScenTask> only(Blocking(5));
    Enemy(6);
    EXPECT_EQ(Check(), 5);
    EXPECT_EQ(secondary, 0);
    EXPECT_EQ(only->GetLocation(), DelayTestOnRoute(5));
    const std::vector<ScenTask*> withdrawals = Withdrawals();
    ASSERT_EQ(withdrawals.size(), 1U);
    EXPECT_EQ(withdrawals[0]->GetForce(), unit);
    EXPECT_EQ(withdrawals[0]->GetMissionPlan(), plan);
    // It ends with the delay, or sooner once the force can be back.
    EXPECT_LE(withdrawals[0]->GetEndTime(), task->GetEndTime());
    EXPECT_GT(withdrawals[0]->GetEndTime(), withdrawals[0]->GetStartTime());
    // Accepted: the withdrawal and the change are marked; the delay's own
    // procedure stays free for the next position.
    EXPECT_FALSE(IsDue(20));
    EXPECT_FALSE(IsDue(15));
    EXPECT_TRUE(IsDue(19));
    EXPECT_EQ(CountActions(kDelayTestActionWithdrawal), 1);
}

TEST_F(TaskDoctrineDelayFallBackTest, AWithdrawalFreesAnInSituObjectiveFormationOnly)
{
    Blocking(5);
    Enemy(6);
    const struct
    {
        std::int32_t before;
        std::int32_t after;
    } cases[] = {{kDelayTestFormationInSitu, kDelayTestFormationUnspecified}, {kDelayTestFormationLine, kDelayTestFormationLine}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        task->SetFormationType(c.before);
        EXPECT_EQ(Check(), 5);
        EXPECT_EQ(task->GetFormationType(), c.after);
    }
}

TEST_F(TaskDoctrineDelayFallBackTest, FourWaypointsWithoutAContactPointMoveThePositionsToWaypointsTwoAndThree)
{
    ScenTask* first = Blocking(3);
    ScenTask* second = Blocking(12);
    Waypoints({8, 16, 24, kDelayTestLastColumn});
    // Enemies at the rear position and none of the side's own about it.
    Enemy(12);
    EXPECT_EQ(Check(), 3);
    EXPECT_EQ(secondary, 0);
    EXPECT_EQ(second->GetLocation(), DelayTestOnRoute(24));
    EXPECT_EQ(first->GetLocation(), DelayTestOnRoute(kDelayTestLastColumn));
    for (const ScenTask* moved : {first, second}) {
        EXPECT_GE(moved->GetPlannerValue(), 8);
        EXPECT_EQ(moved->GetTimestamp(), Now());
    }
    // Waypoints 0 and 1 are left behind; the route runs on from the new
    // front position.
    EXPECT_EQ(WaypointColumns(*task), (std::vector<std::int32_t>{24, kDelayTestLastColumn}));
    ASSERT_TRUE(task->HasRoute());
    EXPECT_EQ(task->GetRoutePoints().front(), DelayTestOnRoute(24));
    EXPECT_EQ(task->GetRoutePoints().back(), DelayTestOnRoute(kDelayTestLastColumn));
    EXPECT_FALSE(IsDue(19));
    EXPECT_EQ(CountActions(kDelayTestActionFallingBack), 1);
    EXPECT_TRUE(Withdrawals().empty());
}

TEST(TaskDoctrineDelayFallBackCasesTest, TheReserveStandsFiveRoutePointsBehindTheNearPositionNeverPastTheLast)
{
    const struct
    {
        const char* name;
        std::vector<std::int32_t> waypoints;
        std::int32_t nearPosition;
        std::int32_t reserve;
    } cases[] = {
        {"mid-route", {8, 16, 24, 30, kDelayTestLastColumn}, 30, 35},
        {"at the route's end", {8, 16, 24, kDelayTestLastColumn}, kDelayTestLastColumn, kDelayTestLastColumn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayFallBackWorld fixture;
        fixture.Blocking(3);
        fixture.Blocking(12);
        ScenTask* reserve = fixture.PlanTask(kDelayTestReserveRole, 1);
        fixture.Waypoints(c.waypoints);
        fixture.Enemy(12);
        EXPECT_EQ(fixture.Check(), 3);
        EXPECT_EQ(reserve->GetLocation(), DelayTestOnRoute(c.reserve));
        EXPECT_GE(reserve->GetPlannerValue(), 8);
        EXPECT_EQ(fixture.plan->GetPlanTasks()[0].Get()->GetLocation(), DelayTestOnRoute(c.nearPosition));
    }
}

TEST_F(TaskDoctrineDelayFallBackTest, ABossTaskKeepsItsLastWaypointWhenEveryOneIsPassed)
{
    auto* boss = world.Add<ScenTask>();
    boss->SetForceGroup(task->GetForceGroup());
    SetWaypoints(*boss, {8, 16});
    plan->SetBossTask(boss);
    Blocking(3);
    Blocking(12);
    Waypoints({8, 16, 24, kDelayTestLastColumn});
    Enemy(12);
    EXPECT_EQ(Check(), 3);
    // Both of the boss task's waypoints were passed: the last stays.
    EXPECT_EQ(WaypointColumns(*boss), (std::vector<std::int32_t>{16}));
    ASSERT_TRUE(boss->HasRoute());
    EXPECT_EQ(boss->GetRoutePoints().front(), DelayTestOnRoute(24));
}

TEST(TaskDoctrineDelayFallBackCasesTest, PressureOnTheNearPositionAloneMovesItOrSendsTheForceToItsFinalPosition)
{
    const struct
    {
        const char* name;
        std::vector<std::int32_t> waypoints;
        std::int32_t answer;
        std::int32_t nearAfter;
        std::int32_t rearAfter;
        std::vector<std::int32_t> waypointsAfter;
    } cases[] = {
        // The rear position stands so near the route's end that its look
        // ahead reaches it: it gives ground too, and both positions move
        // back, the near one to the end and the rear one to waypoint 2.
        {"four waypoints", {10, 20, 30, kDelayTestLastColumn}, 3, kDelayTestLastColumn, 30,
         {30, kDelayTestLastColumn}},
        // Two waypoints leave nowhere short of the objective: the boss task
        // (the objective itself here) goes straight there.
        {"two waypoints", {20, kDelayTestLastColumn}, 5, 2, 33, {kDelayTestLastColumn}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayFallBackWorld fixture;
        // Held: the staff's check gives the old positions up.
        const CPtr<ScenTask> first(fixture.Blocking(2));
        const CPtr<ScenTask> second(fixture.Blocking(33));
        fixture.Waypoints(c.waypoints);
        // Enemies before the near position, far from the rear one.
        fixture.Enemy(0);
        EXPECT_EQ(fixture.Check(), c.answer);
        EXPECT_EQ(fixture.secondary, 0);
        EXPECT_EQ(first->GetLocation(), DelayTestOnRoute(c.nearAfter));
        EXPECT_EQ(second->GetLocation(), DelayTestOnRoute(c.rearAfter));
        EXPECT_EQ(fixture.WaypointColumns(*fixture.task), c.waypointsAfter);
        // The final position lets the routes go and marks the withdrawal.
        EXPECT_EQ(fixture.task->HasRoute(), c.answer == 3);
        EXPECT_EQ(fixture.IsDue(20), c.answer == 3);
    }
}

TEST_F(TaskDoctrineDelayFallBackTest, AShakenUnitWithoutAContactPointMeasuresTheNextBoundFromWhereItStands)
{
    Blocking(3);
    // Held: the staff's check gives the old positions up.
    const CPtr<ScenTask> second(Blocking(12));
    // No enemy anywhere: only the unit's own shaking moves the positions.
    unit->SetLocation(DelayTestOnRoute(30));
    ScenTaskSituation& situation = task->GetSituation(true);
    situation.unitReacting = true;
    situation.unitRecentLosses = true;
    EXPECT_EQ(Check(), 5);
    // From column 30 a bound of at least one point reaches the route's last
    // six: the force goes to its final position and the positions stay.
    EXPECT_EQ(second->GetLocation(), DelayTestOnRoute(12));
    EXPECT_FALSE(task->HasRoute());
}

TEST(TaskDoctrineDelayFallBackCasesTest, TheChainRecordsAndReportsAFallBackButNotARejection)
{
    std::int32_t chainSecondary = -1;
    {
        DelayFallBackWorld withdrawing;
        withdrawing.Blocking(5);
        withdrawing.Enemy(6);
        EXPECT_EQ(TaskDoctrine::RunAbandonChecks(*withdrawing.task, chainSecondary), 5);
        EXPECT_EQ(withdrawing.CountActions(kDelayTestActionFallingBack), 1);
    }
    DelayFallBackWorld rejected;
    rejected.Blocking(5)->SetStatus(TaskStatus::kCompleted);
    EXPECT_EQ(TaskDoctrine::RunAbandonChecks(*rejected.task, chainSecondary), 6);
    EXPECT_EQ(rejected.CountActions(kDelayTestActionFallingBack), 0);
}

// The companies holding the blocking positions are units of their own,
// each carrying its position out under its own staff: the ones whose
// position the delaying force's check moved back note that they fall back
// as the delaying force does, once each; one whose position stays notes
// nothing.
TEST_F(TaskDoctrineDelayFallBackTest, EachUnitWhosePositionIsMovedBackNotesItFallsBack)
{
    const auto heldBy = [this](ScenTask* position) {
        ScenRealForce* company = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        position->GetForceGroup()->SetRootForce(company);
        return company;
    };
    ScenRealForce* near = heldBy(Blocking(3));
    ScenRealForce* between = heldBy(Blocking(8));
    ScenRealForce* rear = heldBy(Blocking(12));
    Waypoints({8, 16, 24, kDelayTestLastColumn});
    Enemy(12);
    std::int32_t chainSecondary = -1;
    EXPECT_EQ(TaskDoctrine::RunAbandonChecks(*task, chainSecondary), 3);
    const auto fellBack = [](const ScenRealForce& company) {
        std::int32_t count = 0;
        const UnitActionHistory& history = company.GetActionHistory();
        for (std::int32_t i = 0; i < history.GetCount(); ++i)
            count += history.GetEntry(i).code == kDelayTestActionFallingBack ? 1 : 0;
        return count;
    };
    EXPECT_EQ(fellBack(*near), 1);
    EXPECT_EQ(fellBack(*rear), 1);
    EXPECT_EQ(fellBack(*between), 0) << "its position was not moved";
    EXPECT_GE(CountActions(kDelayTestActionFallingBack), 1) << "the delaying force notes it too";
}

} // namespace
