// How long the plan expects a new move or attack to take, on a plain map
// cut by a river (column 10, impassable but for a crossing point in row 5
// that only the bridging network uses), and how the route weighs threats.

#include "scenario/ScenSideTestWorld.h"

#include "allocation/OperationTiming.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabService.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr std::int32_t kRiverCode = 10;
constexpr std::int32_t kCrossingPointCode = 50;
constexpr std::int32_t kRiverColumn = 10;
constexpr std::int32_t kCrossingRow = 5;

// Places one battalion at column 2, row 5, on the near bank and level with the crossing, so that a
// target's column alone decides whether the river has to be crossed.
class GamePlanEstimateTest : public ScenSideTestWorld
{
protected:
    GamePlanEstimateTest()
    {
        builder.Build();
        terrain.SetEffect(kRiverCode, 0, 0);
        terrain.SetEffect(kCrossingPointCode, 0, 0);
        for (std::int32_t row = 0; row < kRows; ++row)
            terrain.Put(kRiverColumn, row, kRiverCode);
        // Must follow the loop, which fills the whole column and would otherwise put the river
        // back over the crossing.
        terrain.Put(kRiverColumn, kCrossingRow, kCrossingPointCode);
        fixture.scenario->SetMap(terrain.map);
        unit = AddUnit(own, Centre(2, 5));
        unit->SetEstab(builder.GetInfantryBattalion());
        unit->SetPersonnel(600);
        // The staff's planning and briefing take 40 and 25 minutes at any size.
        if (EstabService* service = unit->GetService())
            for (std::int32_t size = 0; size < EstabService::kSizeClassCount; ++size) {
                service->SetTime(6, size, FPDuration(40));
                service->SetTime(5, size, FPDuration(25));
            }
        unit->SetDeployment(kScenDeploymentUndeployed);
    }

    // An order of the unit to the point, starting now.
    GameTask& Order(std::int32_t type, const Point& point, double aggression = 0.5)
    {
        // The plan takes ownership of the task and keeps it, so orders given earlier in a test
        // stay in the plan beside the later ones.
        GameTask* task = plan.AddTask(std::make_unique<GameTask>(&plan, -1));
        task->SetType(type, true);
        task->SetWaypoints({point});
        task->SetStartTime(Now(0), true);
        task->SetEndTime(fixture.scenario->GetEndTime(), true);
        task->SetStartAtTime(Now(0), true);
        task->SetAggression(CPodFloat(aggression), true);
        task->GetForceGroup().SetRootForce(unit);
        return *task;
    }

    // Asks the same service for the same force values as the order under test, so the expected
    // time is put together from its parts and not copied from the estimate.
    FPDuration Planning(GameTask& task)
    {
        return GetDurationForForceSize(unit->GetService(), *task.GetForceGroup().GetValues(false), CPodFloat(1));
    }
    FPDuration Briefing(GameTask& task)
    {
        return GetBriefingDurationForForceSize(unit->GetService(), *task.GetForceGroup().GetValues(false),
                                               CPodFloat(1));
    }
    // The bridge flag is an output. Tests preset it to the opposite of what they expect, so an
    // estimate that leaves it alone fails.
    FPDuration Move(GameTask& task, const GameTask* previous, bool& bridge)
    {
        return plan.EstimateMoveDuration(task, previous, 2, bridge);
    }

    EstabSampleBuilder builder{estabDatabase};
    GamePlan plan;
    ScenRealForce* unit = nullptr;
};

TEST_F(GamePlanEstimateTest, AnOrderWhereTheForceOrItsPreviousTaskStandsTakesNoTime)
{
    bool bridge = true;
    GameTask& here = Order(TaskType::kMove, Centre(2, 5));
    EXPECT_EQ(Move(here, nullptr, bridge).GetMinutes(), 0U);
    EXPECT_FALSE(bridge);
    EXPECT_EQ(plan.EstimateAttackDuration(here, nullptr, 4).GetMinutes(), 0U);
    // Measured from the end of the previous task, not from the unit.
    GameTask& earlier = Order(TaskType::kMove, Centre(6, 5));
    GameTask& then = Order(TaskType::kAttack, Centre(6, 5));
    // The earlier task ends at column 6, where this one is to go, so nothing is left to travel.
    // With no previous task the way counts from the unit at column 2, and the same order takes
    // time.
    EXPECT_EQ(plan.EstimateAttackDuration(then, &earlier, 4).GetMinutes(), 0U);
    EXPECT_GT(plan.EstimateAttackDuration(then, nullptr, 4).GetMinutes(), 0U);
}

TEST_F(GamePlanEstimateTest, ARouteThatCannotBePlannedTakesNoTime)
{
    bool bridge = true;
    // Row 2 of the river column is plain river, not the crossing, so the target itself cannot be
    // entered. The estimate then gives zero, not an error, and a caller cannot tell this from an
    // order that is already in place.
    GameTask& drowned = Order(TaskType::kMove, Centre(kRiverColumn, 2));
    EXPECT_EQ(Move(drowned, nullptr, bridge).GetMinutes(), 0U);
    EXPECT_FALSE(bridge);
    GameTask& attack = Order(TaskType::kAttack, Centre(kRiverColumn, 2));
    EXPECT_EQ(plan.EstimateAttackDuration(attack, nullptr, 4).GetMinutes(), 0U);
}

TEST_F(GamePlanEstimateTest, AnAttackTakesThreeHoursAndItsStaffsTimesOnTopOfTheWay)
{
    GameTask& attack = Order(TaskType::kAttack, Centre(7, 8));
    // Planning counts twice, once on each side of the briefing: 180 + 40 + 25 + 40 = 285 minutes
    // before any travel.
    const FPDuration fixed = FPDuration(180) + Planning(attack) + Briefing(attack) + Planning(attack);
    const FPDuration near = plan.EstimateAttackDuration(attack, nullptr, 4);
    ASSERT_EQ(fixed.GetMinutes(), 180U + 40 + 25 + 40);
    EXPECT_GT(near.GetMinutes(), fixed.GetMinutes());
    // Farther away it takes longer by the way alone.
    GameTask& far = Order(TaskType::kAttack, Centre(7, 11));
    EXPECT_GT(plan.EstimateAttackDuration(far, nullptr, 4).GetMinutes(), near.GetMinutes());
    // A unit in rout first recovers: the allowance of its state is added.
    unit->SetRoutStatus(kScenRoutRouting);
    FPDuration rout(0);
    // Works out the allowance directly, to be compared with what the plan adds. Were it zero, the
    // equality below would hold even if the plan ignored the rout, hence the assertion.
    unit->EstimateRoutDuration(rout, kScenRoutRouting, CPodFloat());
    ASSERT_GT(rout.GetMinutes(), 0U);
    // Counted only after the direct call above, so the check covers the plan's own estimate:
    // asking how long an order takes must not move the game's random sequence on.
    const std::uint64_t draws = GetRandomDrawCount();
    // The value in near was taken before the unit routed, so the difference is the allowance
    // alone.
    EXPECT_EQ(plan.EstimateAttackDuration(attack, nullptr, 4).GetMinutes(), (near + rout).GetMinutes());
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

TEST_F(GamePlanEstimateTest, AMoveThatMustRebuildABridgeTakesAtLeastADayMore)
{
    bool bridge = false;
    // Column 15 lies beyond the river at column 10, and row 5 is the crossing's row, so the way
    // leads over the crossing point. The least time is a day of 1440 minutes plus 40 of planning,
    // 1480 in all.
    GameTask& across = Order(TaskType::kMove, Centre(15, 5));
    const FPDuration over = Move(across, nullptr, bridge);
    EXPECT_TRUE(bridge);
    EXPECT_GE(over.GetMinutes(), 1440U + 40);
    // As far on its own bank, no bridge is needed.
    GameTask& along = Order(TaskType::kMove, Centre(2, 11));
    const FPDuration stay = Move(along, nullptr, bridge);
    EXPECT_FALSE(bridge);
    EXPECT_GT(stay.GetMinutes(), 40U);
    EXPECT_LT(stay.GetMinutes(), 1440U);
}

TEST_F(GamePlanEstimateTest, TheRouteWeighsThreatsByAggressionAndByAMissionToGoTo)
{
    // The last two values are the weights expected without and with a mission to go to. At
    // aggression 0.9 on route type 3, for example, the mission raises the weight from 0.5 to 2.0,
    // while types 0 and 4 stay at zero either way.
    struct Case
    {
        double aggression;
        std::int32_t routeType;
        double without;
        double with;
    };
    const Case cases[] = {
        {0.1, 2, 3.0, 4.0},   {0.1, 3, 4.5, 6.0},   {0.9, 2, 1.0, 1.33}, {0.9, 3, 0.5, 2.0},
        {0.5, 0, 0.0, 0.0},   {0.1, 4, 0.0, 0.0},   {0.3, 1, 2.0, 3.0},  {0.7, 5, 1.0, 1.67},
        {0.7, 7, 0.67, 1.67}, {0.5, 2, 1.0, 2.0},
    };
    // The round without a mission has to come first: the task given to the unit in the second
    // round is never taken away again.
    for (const bool mission : {false, true}) {
        if (mission) {
            // The unit's task serves a plan whose objective is an attack.
            auto* objective = new ScenTask();
            fixture.database->AddObject(objective);
            objective->SetType(TaskType::kAttack);
            CPodVector<Point> at;
            at.push_back(Centre(15, 5));
            objective->SetWaypoints(at);
            auto* missionPlan = new ScenMissionPlan();
            fixture.database->AddObject(missionPlan);
            missionPlan->SetObjectiveTask(objective);
            auto* current = new ScenTask();
            fixture.database->AddObject(current);
            current->SetType(TaskType::kMove);
            // The weight can reach the objective only along this chain: the unit's task, its
            // mission plan, the plan's objective task and that task's type and waypoint.
            current->SetMissionPlan(missionPlan);
            unit->SetTask(current);
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "mission " << mission << " aggression " << c.aggression << " route "
                                            << c.routeType);
            GameTask& task = Order(TaskType::kMove, Centre(6, 5), c.aggression);
            // The table holds values rounded to two places, such as 0.67 and 1.33, so the
            // comparison needs a tolerance.
            EXPECT_NEAR(task.GetRouteWeight(c.routeType).ToDouble(), mission ? c.with : c.without, 0.02);
        }
    }
}
} // namespace
