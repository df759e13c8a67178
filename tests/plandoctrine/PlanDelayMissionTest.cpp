// A Delay mission of a battalion headquarters on open ground 4 km wide:
// planned in place or in depth, with its blocking positions and reserve;
// and the fall-back of a delaying force that must give ground.

#include "HeadquartersMissionTestWorld.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/PlanDelay.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPtr.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// Columns are 100 m wide, as the divisions by 100 in the tests below show, so 40 of them make the
// 4 km and column 39 is the last one a waypoint can name.
constexpr std::int32_t kDelayColumns = 40;
constexpr std::int32_t kDelayRows = 12;
// The enemy's route runs along this row from column 0 toward the objective.
constexpr std::int32_t kDelayRow = 5;
constexpr std::int32_t kDelayLast = kDelayColumns - 1;
// The two role numbers are the keys by which the tests pick the doctrine's tasks out of the
// finished plan. They must match what PlanDelay gives its blocking and reserve tasks, or
// TasksOfRole comes back empty.
constexpr std::int32_t kDelayBlockingRole = 18;
constexpr std::int32_t kDelayReserveRole = 5;

Point OnRow(std::int32_t column, std::int32_t row = kDelayRow)
{
    return CellCentre(column, row);
}

// Both ends are included and there is one point per column, so a route from column 0 has its point
// index equal to its column: 0 to 39 gives 40 points. The tests lean on this when they turn "five
// route points" into five columns. A start beyond the end gives an empty route.
FPRouteOutput RouteAlongRow(std::int32_t from, std::int32_t to, std::int32_t row = kDelayRow)
{
    FPRouteOutput route;
    for (std::int32_t column = from; column <= to; ++column)
        route.GetPoints().push_back(OnRow(column, row));
    return route;
}

// The headquarters at column 2 of the route's row.
class DelayWorld : public HeadquartersMissionTestWorld
{
public:
    DelayWorld() : HeadquartersMissionTestWorld(kDelayColumns, kDelayRows, kDelayRow, 2) {}

    // Hides the base method of the same name and repeats its call with defaults suited to this
    // file. The base class must be named in the call, since a plain Unit would call itself without
    // end.
    ScenRealForce* Unit(std::int32_t column, std::int32_t role = kEstabRoleLine, bool inCore = false)
    {
        return HeadquartersMissionTestWorld::Unit(column, role, inCore);
    }
    ScenRealForce* Company(std::int32_t column) { return Unit(column); }
    // Lines the companies up from column 3, just ahead of the headquarters at column 2: three of
    // them stand at columns 3, 4 and 5.
    void Companies(std::int32_t n)
    {
        for (std::int32_t i = 0; i < n; ++i)
            Company(3 + i);
    }

    // The headquarters' own Defend that a plan in place makes: the staff's
    // check takes it as the plan's mission task.
    ScenTask* OwnDefend() const
    {
        // A plan in depth must yield null here, so the task has to pass every condition. The
        // comparison with mission rules out a plan that still carries the Delay it was given, and
        // the force must be the headquarters itself, not a subordinate.
        ScenTask* own = plan->GetMissionTask();
        return own != nullptr && own != mission && own->GetType() == TaskType::kDefend && own->GetForce() == hq
                   ? own
                   : nullptr;
    }

    // The answer is an AbandonReason or PlanDelay's own kNoLineUnit, and the tests compare it with
    // both. PlanDelay is a shared instance, so what a test examines afterwards is the plan, not
    // the doctrine object.
    std::int32_t PlanIt() { return PlanDelay::GetInstance()->PlanMission(*plan, 1, 0, 0); }
};

// Deriving from the world as well lets a TEST_F body call Plan, Company and PlanIt directly. The
// table tests use plain TEST and build a DelayWorld inside the loop instead, so that no case
// inherits the units or tasks of the one before.
class PlanDelayMissionTest : public ::testing::Test, public DelayWorld
{
};

// ----- The shape of the plan -----

TEST(PlanDelayMissionCasesTest, OnlyTwoSteadyFuelledLineUnitsAwayFromTheObjectivePlanInDepth)
{
    // The shape turns on how many companies remain fit, with two as the threshold. Three with two
    // dry leaves one, so the plan is in place; three with one retreating leaves two, so it is in
    // depth.
    const struct
    {
        const char* name;
        std::int32_t companies;
        std::int32_t dry;
        std::int32_t retreating;
        bool inDepth;
    } cases[] = {
        {"three companies", 3, 0, 0, true},
        {"one company", 1, 0, 0, false},
        {"two of three out of fuel", 3, 2, 0, false},
        // Retreating: not routing, but not fit to hold a position either.
        {"two of three retreating", 3, 0, 2, false},
        {"one of three retreating", 3, 0, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayWorld fixture;
        fixture.Plan(TaskType::kDelay, {kDelayLast});
        for (std::int32_t i = 0; i < c.companies; ++i) {
            // From column 20 on, the companies stand 1.7 to 1.9 km short of the objective at
            // column 39. Nearness to the objective therefore can't be what decides the shape.
            ScenRealForce* company = fixture.Company(20 + i);
            // Both counts start from the first company, so a row that set both would put the two
            // conditions on the same units. The rows here use one at a time.
            if (i < c.dry)
                fixture.Fuel(company, false);
            if (i < c.retreating)
                company->SetRoutStatus(kScenRoutRetreating);
        }
        fixture.Changed();
        const std::int32_t answer = fixture.PlanIt();
        // The two shapes exclude each other: either two blocking tasks and no Defend of the
        // headquarters, or that Defend and no blocking tasks. In depth the answer is left
        // unchecked, since the shape is what this test is about.
        if (c.inDepth) {
            EXPECT_EQ(fixture.TasksOfRole(kDelayBlockingRole).size(), 2U);
            EXPECT_EQ(fixture.OwnDefend(), nullptr);
        } else {
            EXPECT_EQ(answer, AbandonReason::kNotAbandoned);
            EXPECT_TRUE(fixture.TasksOfRole(kDelayBlockingRole).empty());
            EXPECT_NE(fixture.OwnDefend(), nullptr);
        }
        EXPECT_EQ(fixture.plan->GetPendingMissionTask(), nullptr) << "the derived task is cleared";
    }
}

// The step below the one-company case above: with no fit line unit there is no plan in place
// either. The refusal must leave the plan as it was, where a completed plan clears the pending
// mission task.
TEST(PlanDelayMissionCasesTest, AGroupWithoutAUsableLineUnitIsNotPlannedAtAll)
{
    const struct
    {
        const char* name;
        bool dry;
        bool routing;
    } cases[] = {
        {"the headquarters alone", false, false},
        {"every company out of fuel", true, false},
        {"every company routing", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayWorld fixture;
        fixture.Plan(TaskType::kDelay, {kDelayLast});
        // The first case adds no companies at all, so it shows that the headquarters doesn't count
        // as a line unit for its own mission.
        if (c.dry || c.routing)
            for (std::int32_t column : {4, 6}) {
                ScenRealForce* company = fixture.Company(column);
                if (c.dry)
                    fixture.Fuel(company, false);
                if (c.routing)
                    company->SetRoutStatus(kScenRoutRouting);
            }
        fixture.Changed();
        // Counted after the set-up, because the plan may already hold tasks by then. The test is
        // that planning adds none, not that the plan is empty.
        const std::int32_t tasksBefore = fixture.plan->CountPlanTasks();
        EXPECT_EQ(fixture.PlanIt(), PlanDelay::kNoLineUnit);
        EXPECT_EQ(fixture.plan->CountPlanTasks(), tasksBefore) << "nothing is made";
        EXPECT_EQ(fixture.plan->GetPendingMissionTask(), fixture.mission) << "the derived task stays";
    }
}

// ----- Where the positions stand -----

TEST_F(PlanDelayMissionTest, InPlaceThreeWaypointsPutThePositionOnTheFirst)
{
    // Waypoints at 12 and 24 before the objective at 39. One company makes this a plan in place,
    // which has a single position to put down and takes the first waypoint for it, leaving 24
    // without one.
    Plan(TaskType::kDelay, {12, 24, kDelayLast});
    Company(4);
    Changed();
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    ScenTask* own = OwnDefend();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetLocation(), OnRow(12));
    // The objective carries the enemy's route from that position on.
    ASSERT_TRUE(mission->HasRoute());
    // The HasRoute assertion has to come first, since front and back on an empty list of points
    // are undefined. Only the two ends are compared; the points between them are free.
    EXPECT_EQ(mission->GetRoutePoints().front(), OnRow(12));
    EXPECT_EQ(mission->GetRoutePoints().back(), OnRow(kDelayLast));
}

TEST_F(PlanDelayMissionTest, InDepthThreeWaypointsPutTheBlockingPositionsOnTheFirstTwo)
{
    Plan(TaskType::kDelay, {12, 24, kDelayLast});
    Companies(3);
    Changed();
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    // The indexes below rely on the forward position coming before the rear one in this list. The
    // size is asserted before either is read.
    const std::vector<ScenTask*> blocking = TasksOfRole(kDelayBlockingRole);
    ASSERT_EQ(blocking.size(), 2U);
    EXPECT_EQ(blocking[0]->GetLocation(), OnRow(12));
    EXPECT_EQ(blocking[1]->GetLocation(), OnRow(24));
    // The rear position outranks the forward one by 0.1. Comparing against CPodFloat values keeps
    // the equality exact, with both sides in the same number type.
    EXPECT_EQ(blocking[0]->GetPriority(), CPodFloat(2.2));
    EXPECT_EQ(blocking[1]->GetPriority(), CPodFloat(2.3));
    for (const ScenTask* task : blocking) {
        EXPECT_EQ(task->GetType(), TaskType::kDefend);
        EXPECT_NE(task->GetForce(), nullptr) << "each position is held";
        // Both positions last as long as the mission itself: the forward one isn't given an
        // earlier end to make it fall back on the rear one.
        EXPECT_EQ(task->GetEndTime(), mission->GetEndTime());
    }
    // The reserve stands five route points behind the rear position.
    const std::vector<ScenTask*> reserve = TasksOfRole(kDelayReserveRole);
    ASSERT_EQ(reserve.size(), 1U);
    // The rear position is at column 24 and the route has a point per column, so five points on is
    // column 29.
    EXPECT_EQ(reserve[0]->GetLocation(), OnRow(29));
}

TEST_F(PlanDelayMissionTest, InPlaceTwoWaypointsWithoutARouteStartFromTheFirstAndDropIt)
{
    Plan(TaskType::kDelay, {12, kDelayLast});
    // The superior's task passes through column 12 too, then through 20, which the mission doesn't
    // have. That shows the passed waypoint being taken out of the boss's own list, not the
    // mission's list being copied over it.
    auto* boss = world.Add<ScenTask>();
    boss->AssignWaypoints(AtColumns({12, 20, kDelayLast}));
    plan->SetBossTask(boss);
    Company(4);
    Changed();
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    ScenTask* own = OwnDefend();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetLocation(), OnRow(12));
    // Column 12 has become the defended position and is no longer a waypoint still to come. The
    // route that the mission lacked now starts there, so the stretch from 12 to the objective is
    // kept as a route instead.
    EXPECT_EQ(mission->GetWaypoints(), AtColumns({kDelayLast}));
    EXPECT_EQ(boss->GetWaypoints(), AtColumns({20, kDelayLast}));
    ASSERT_TRUE(mission->HasRoute());
    EXPECT_EQ(mission->GetRoutePoints().front(), OnRow(12));
}

TEST_F(PlanDelayMissionTest, NearTheObjectiveInPlaceTheSubjectDefendsAtItAndKeepsItsWaypoints)
{
    // The objective at column 4 is 200 m from the headquarters at column 2. The Defend then goes
    // to the objective and not to the first waypoint, column 3, and neither waypoint is dropped
    // nor a route made, unlike the two-waypoint test above.
    Plan(TaskType::kDelay, {3, 4});
    Company(4);
    Changed();
    EXPECT_EQ(PlanIt(), AbandonReason::kNotAbandoned);
    ScenTask* own = OwnDefend();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetLocation(), OnRow(4));
    EXPECT_EQ(mission->GetWaypointCount(), 2);
    EXPECT_FALSE(mission->HasRoute());
}

// A battery 400 m short of the forward position, the enemy's route ahead
// of it as the force falls back: a firing position where it stands. Asked
// for, the guns of a plan in depth take a firebase there before the
// positions are shared out, and hold none of them; a force delaying in place
// keeps its guns.
TEST(PlanDelayMissionCasesTest, TheGunsTakeAFirebaseOfTheirOwnInDepthOnlyWhenTheMissionAsksForIt)
{
    // The firebase needs both conditions, depth and the request. Each of the first and last rows
    // lacks one of them, and only the middle row has both.
    const struct
    {
        const char* name;
        std::int32_t companies;
        bool asked;
        bool firebase;
    } cases[] = {
        {"in depth, not asked", 3, false, false},
        {"in depth, asked", 3, true, true},
        {"in place, asked", 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayWorld fixture;
        fixture.Plan(TaskType::kDelay, {12, 24, kDelayLast});
        fixture.mission->SetMainGroupTaskFlag(c.asked);
        fixture.Companies(c.companies);
        ScenRealForce* battery = fixture.Battery(OnRow(8), 8000);
        EXPECT_EQ(fixture.PlanIt(), AbandonReason::kNotAbandoned);
        EXPECT_EQ(fixture.TasksOfRole(kDelayBlockingRole).size(), c.companies > 1 ? 2U : 0U);

        ScenTask* firebase = fixture.Firebase();
        // Compares presence with expectation in both directions, and stops the test on a mismatch,
        // so the later lines can't read through a null firebase.
        ASSERT_EQ(firebase != nullptr, c.firebase);
        // Taking the firebase moves the battery out of the main force group, which is what keeps
        // it from being shared out with the rest. Without a firebase it must still be in that
        // group.
        EXPECT_EQ(fixture.plan->GetMainForceGroup()->ContainsForce(battery), !c.firebase);
        if (!c.firebase)
            continue;
        EXPECT_EQ(firebase->GetType(), TaskType::kDefend);
        EXPECT_EQ(firebase->GetForce(), battery);
        EXPECT_EQ(firebase->GetLocation(), battery->GetLocation());
        for (const std::int32_t role : {kDelayBlockingRole, kDelayReserveRole})
            for (const ScenTask* task : fixture.TasksOfRole(role))
                EXPECT_FALSE(task->GetForceGroup()->ContainsForce(battery)) << role;
    }
}

TEST(PlanDelayMissionCasesTest, TheReserveStandsFiveRoutePointsOnOrAtTheRoutesEndWhenTheRearPositionIsOffIt)
{
    // A null reserveAt and rearAt mark a row whose positions aren't fixed in advance and are
    // checked as a range. In the second row the route has 13 points, 0 to 12: a bound of at least
    // eight that also stops before the last six, from index 7 on, has nowhere to land.
    const struct
    {
        const char* name;
        std::int32_t routeEnd;
        Point objective;
        Point reserveAt;
        Point rearAt;
    } cases[] = {
        // The rear position lies one bound on along the route: the reserve
        // five points behind it.
        {"mid-route", kDelayLast, OnRow(kDelayLast), FPNullPoint, FPNullPoint},
        // Too short a route for a bound: the rear position is the objective,
        // off the route, and the reserve takes the route's last point.
        {"off the route", 12, OnRow(kDelayLast, 9), OnRow(12), OnRow(kDelayLast, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DelayWorld fixture;
        // Plan is given no waypoints here because it takes columns, and the second objective lies
        // on row 9, off the enemy's row. The waypoint is then assigned as a point.
        fixture.Plan(TaskType::kDelay, {});
        fixture.mission->AssignWaypoints(CPodVector<Point>{c.objective});
        fixture.mission->SetRoute(RouteAlongRow(0, c.routeEnd));
        fixture.Companies(3);
        fixture.Changed();
        // Fixes the random numbers so that a run can be repeated. The bound is still checked by
        // its limits, so the test doesn't rest on the particular value this seed leads to.
        SeedRandom(7);
        // Whether the companies reach so far is the allocation's to say; the
        // positions stand either way.
        fixture.PlanIt();
        const std::vector<ScenTask*> blocking = fixture.TasksOfRole(kDelayBlockingRole);
        ASSERT_EQ(blocking.size(), 2U);
        EXPECT_EQ(blocking[0]->GetLocation(), OnRow(0)) << "the first position is the route's start";
        const std::vector<ScenTask*> reserves = fixture.TasksOfRole(kDelayReserveRole);
        ASSERT_EQ(reserves.size(), 1U);
        if (c.rearAt != FPNullPoint) {
            EXPECT_EQ(blocking[1]->GetLocation(), c.rearAt);
            EXPECT_EQ(reserves[0]->GetLocation(), c.reserveAt);
        } else {
            // Integer division turns metres into a column and drops the offset within the cell.
            const std::int32_t rear = blocking[1]->GetLocation().x / 100;
            EXPECT_GE(rear, 8) << "a bound is at least eight route points";
            // With the last column at 39 the rear position is at most column 32. The reserve five
            // points on is then at most 37, still on the route, which is why this case never needs
            // the fallback to the route's last point.
            EXPECT_LT(rear, kDelayLast - 6) << "and stops short of the last six";
            EXPECT_EQ(reserves[0]->GetLocation(), OnRow(rear + 5));
        }
    }
}

TEST(PlanDelayMissionCasesTest, TheReserveWeighsMoreWithThreeOrMoreSubordinateHeadquarters)
{
    const struct
    {
        // The step lies between two and three: two headquarters weigh the same as none, while the
        // third raises the reserve from 0.5 to 1.5.
        std::int32_t headquarters;
        CPodFloat priority;
    } cases[] = {{0, CPodFloat(0.5)}, {2, CPodFloat(0.5)}, {3, CPodFloat(1.5)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headquarters);
        DelayWorld fixture;
        fixture.Plan(TaskType::kDelay, {12, 24, kDelayLast});
        fixture.Companies(3);
        for (std::int32_t i = 0; i < c.headquarters; ++i)
            fixture.Unit(8 + i, kEstabRoleHQ);
        fixture.Changed();
        // Checks the set-up before the result: the group must count just the added headquarters.
        // The zero row also shows that the battalion headquarters isn't counted as its own
        // subordinate.
        ASSERT_EQ(fixture.plan->GetMainForceGroup()->GetValues(true)->subordinateHQCount, c.headquarters);
        EXPECT_EQ(fixture.PlanIt(), AbandonReason::kNotAbandoned);
        const std::vector<ScenTask*> reserves = fixture.TasksOfRole(kDelayReserveRole);
        ASSERT_EQ(reserves.size(), 1U);
        EXPECT_EQ(reserves[0]->GetPriority(), c.priority);
    }
}

TEST_F(PlanDelayMissionTest, TheFactorTableAndTheAllocationCriteria)
{
    PlanDoctrine::FactorTable table;
    table.value = CPodFloat(2);
    // Set beforehand so that the check below proves the call clears it, and not merely that it
    // started out false.
    table.flag = true;
    PlanDelay::GetInstance()->GetFactorTable(table, 0, CPodFloat(4));
    EXPECT_FALSE(table.flag);
    const CPodFloat half(0.5);
    // A value of 2 against 4 gives the base factor 0.5, and entries 2 and 5 get it times 1.15,
    // that is 0.575. The product is worked out in CPodFloat so that its rounding matches in the
    // exact comparison.
    const CPodFloat raised = half * CPodFloat(1.15);
    const CPodFloat expected[7] = {half, half, raised, CPodFloat(), half, raised, half};
    for (std::int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(table.entries[static_cast<std::size_t>(i)].code, i);
        EXPECT_EQ(table.entries[static_cast<std::size_t>(i)].factor, expected[i]) << i;
    }
    // Never above 1.
    table.value = CPodFloat(1);
    // Here the base factor is 1 / 1 = 1 and the raised one would be 1.15, so entry 2 shows the cap
    // at work.
    PlanDelay::GetInstance()->GetFactorTable(table, 0, CPodFloat(1));
    EXPECT_EQ(table.entries[2].factor, CPodFloat(1));
}

// ----- Falling back -----

class PlanDelayFallBackTest : public PlanDelayMissionTest
{
protected:
    PlanDelayFallBackTest()
    {
        Plan(TaskType::kDelay, {kDelayLast});
        // The unit goes into the core because Withdrawal fills its task from the core force group.
        // It stands at column 2 with the headquarters, and the distances in the tests below are
        // measured from there.
        Unit(2, kEstabRoleLine, true);
        Changed();
    }

    // The delaying force's new task, as the task doctrine makes it.
    ScenTask* Withdrawal(std::uint32_t minutes = 600)
    {
        // Built by hand, since PlanFallBack takes a task that already exists and fills in its
        // place, route, type and end. The location is left for it to set.
        ScenTask* task = hq->GetPlanScheduling().CreateTask(hq, TaskType::kWithdraw, plan, TaskClass::kTempMissionTask);
        plan->GetCoreForceGroup()->CopyTo(*task->GetForceGroup());
        task->SetStartTimeAfter(Now() + FPDuration::FromMinutes(1));
        // Counted from now and not from the start a minute later, so the default of 600 leaves the
        // task 599 minutes long.
        task->SetEndTimeAfter(Now() + FPDuration::FromMinutes(minutes));
        task->SetHHourClamped(Now() + FPDuration::FromMinutes(1));
        kept.emplace_back(task);
        return task;
    }

    void Enemy(std::int32_t column, std::int32_t row = kDelayRow)
    {
        // The enemy is a mark in the side's intelligence, not a force in the world. The doctrine
        // can react only to what the side knows, so no opposing unit is needed.
        world.side->GetSideIntel().SetLayerValue(16, GridLoc(OnRow(column, row)), 5);
    }

    std::int32_t FallBack(ScenTask& task, const FPRouteOutput& route, const Point& reference = FPNullPoint)
    {
        return PlanDelay::GetInstance()->PlanFallBack(*plan, 2, 1, 0, task, route, reference);
    }

    // Holds on to the tasks made by Withdrawal until the fixture goes, so a test can still read
    // them after PlanFallBack has run.
    std::vector<CPtr<ScenTask>> kept;
};

// The first waypoint, 20, is where the force has been delaying, so the next place is the objective
// itself. Nothing remains between the force and the objective, which is why the mission loses its
// route although one was set.
TEST_F(PlanDelayFallBackTest, TwoWaypointsSendTheForceToTheSecondAndLeaveTheObjectiveOneWithoutARoute)
{
    mission->AssignWaypoints(AtColumns({20, kDelayLast}));
    mission->SetRoute(RouteAlongRow(0, kDelayLast));
    Enemy(3);
    ScenTask* task = Withdrawal();
    EXPECT_EQ(FallBack(*task, RouteAlongRow(0, kDelayLast)), AbandonReason::kNotAbandoned);
    EXPECT_EQ(task->GetLocation(), OnRow(kDelayLast));
    EXPECT_EQ(mission->GetWaypoints(), AtColumns({kDelayLast}));
    EXPECT_FALSE(mission->HasRoute());
    ASSERT_TRUE(task->HasRoute()) << "the move there is planned";
    // Compared by grid cell, as the planned move need only end in the objective's cell and not on
    // the very same point.
    EXPECT_EQ(GridLoc(task->GetRoutePoints().back()), GridLoc(OnRow(kDelayLast)));
}

TEST_F(PlanDelayFallBackTest, ThreeWaypointsCutTheObjectivesRouteAtTheNextAndDropItFromTheBoss)
{
    mission->AssignWaypoints(AtColumns({10, 20, kDelayLast}));
    mission->SetRoute(RouteAlongRow(10, kDelayLast));
    auto* boss = world.Add<ScenTask>();
    boss->AssignWaypoints(AtColumns({5, 10, 30, kDelayLast}));
    plan->SetBossTask(boss);
    Enemy(3);
    ScenTask* task = Withdrawal();
    // No enemy route is passed, yet the force doesn't go straight to the objective: while
    // waypoints remain, the next one settles the position.
    FallBack(*task, FPRouteOutput());
    EXPECT_EQ(task->GetLocation(), OnRow(20));
    EXPECT_EQ(mission->GetWaypoints(), AtColumns({20, kDelayLast}));
    // The boss's waypoints up to the one passed go with it.
    EXPECT_EQ(boss->GetWaypoints(), AtColumns({30, kDelayLast}));
    ASSERT_TRUE(mission->HasRoute());
    EXPECT_EQ(mission->GetRoutePoints().front(), OnRow(20));
    EXPECT_EQ(mission->GetRoutePoints().back(), OnRow(kDelayLast));
}

TEST_F(PlanDelayFallBackTest, WithoutAnEnemyRouteTheForceFallsBackToTheObjective)
{
    // The route is set so that the last check means something: falling back to the objective must
    // take it away.
    mission->SetRoute(RouteAlongRow(0, kDelayLast));
    Enemy(3);
    ScenTask* task = Withdrawal();
    EXPECT_EQ(FallBack(*task, FPRouteOutput()), AbandonReason::kNotAbandoned);
    EXPECT_EQ(task->GetType(), TaskType::kWithdraw);
    EXPECT_EQ(task->GetLocation(), OnRow(kDelayLast));
    EXPECT_FALSE(mission->HasRoute());
}

TEST_F(PlanDelayFallBackTest, AlongTheEnemysRouteTheForceFallsBackABoundAndTheObjectivesRouteStartsThere)
{
    Enemy(3);
    ScenTask* task = Withdrawal();
    SeedRandom(7);
    EXPECT_EQ(FallBack(*task, RouteAlongRow(0, kDelayLast)), AbandonReason::kNotAbandoned);
    const Point at = task->GetLocation();
    // With a route to follow and a single waypoint, the force gives ground by one bound and keeps
    // the rest for later, where the test above sends it all the way.
    EXPECT_NE(at, OnRow(kDelayLast));
    EXPECT_GE(at.x / 100, 8) << "at least eight route points on";
    ASSERT_TRUE(mission->HasRoute());
    EXPECT_EQ(mission->GetRoutePoints().back(), OnRow(kDelayLast));
    // Allows one column, 100 m, between the position and the point where the remaining route
    // begins. A start further on would leave a gap in front of the force.
    EXPECT_LE(mission->GetRoutePoints().front().x, at.x + 100);
}

TEST_F(PlanDelayFallBackTest, WithNoKnownEnemyWithin2000MetresTheFallBackIsAMove)
{
    const struct
    {
        const char* name;
        std::int32_t enemyColumn;
        std::int32_t type;
    } cases[] = {
        {"enemy 900 m off", 11, TaskType::kWithdraw},
        {"enemy 3 km off", 32, TaskType::kMove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one fixture, so the layers are reset between them. The mark at column
        // 11 would otherwise still lie 900 m from the force and keep the second case a withdrawal.
        world.side->GetSideIntel().Resize(kDelayColumns, kDelayRows);
        Enemy(c.enemyColumn);
        ScenTask* task = Withdrawal();
        EXPECT_EQ(FallBack(*task, FPRouteOutput()), AbandonReason::kNotAbandoned);
        EXPECT_EQ(task->GetType(), c.type);
    }
}

TEST_F(PlanDelayFallBackTest, AFallBackFinishingEarlierBringsTheEndForwardAndLaterLeavesIt)
{
    Enemy(3);
    // A day is far more than the march to column 39 needs, so the end must come forward, though
    // not as far as the start.
    ScenTask* early = Withdrawal(1440);
    EXPECT_EQ(FallBack(*early, FPRouteOutput()), AbandonReason::kNotAbandoned);
    EXPECT_LT(early->GetEndTime(), Now() + FPDuration::FromMinutes(1440));
    EXPECT_GT(early->GetEndTime(), early->GetStartTime()) << "the march takes time";

    ScenTask* late = Withdrawal(5);
    // Read before the call so that it can be compared after. Five minutes are too few for the 3.7
    // km to the objective, and a march that would finish later must not push the end back.
    const FPDateTime end = late->GetEndTime();
    EXPECT_EQ(FallBack(*late, FPRouteOutput()), AbandonReason::kNotAbandoned);
    EXPECT_EQ(late->GetEndTime(), end);
}

TEST_F(PlanDelayFallBackTest, APositionWithinCloseRangeIsPlannedWhereTheForceStands)
{
    // Column 3 is 100 m from the force at column 2. The location is still set to the waypoint, but
    // with no march there is no arrival time to shorten the task by, so its end stays. The enemy
    // mark nearby keeps it a withdrawal and not a move.
    mission->AssignWaypoints(AtColumns({3}));
    Enemy(3);
    ScenTask* task = Withdrawal();
    const FPDateTime end = task->GetEndTime();
    EXPECT_EQ(FallBack(*task, FPRouteOutput()), AbandonReason::kNotAbandoned);
    EXPECT_EQ(task->GetLocation(), OnRow(3));
    EXPECT_FALSE(task->HasRoute()) << "no move is planned";
    EXPECT_EQ(task->GetEndTime(), end);
    EXPECT_EQ(task->GetType(), TaskType::kWithdraw);
}
} // namespace
