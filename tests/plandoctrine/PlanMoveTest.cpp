// The Move doctrine's formation choice and move duration, its spacing of
// moving groups, and the Reorg doctrine's time to reorganise.

#include "forces/StaffTestWorld.h"

#include "allocation/AllocationCriterion.h"
#include "estab/EstabFormationEffects.h"
#include "estab/EstabService.h"
#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapTerrainTable.h"
#include "map/MapTestSupport.h"
#include "plandoctrine/PlanMove.h"
#include "planning/ScenMissionPlan.h"
#include "plandoctrine/PlanReorg.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
using Point = FPPoint<std::int32_t>;

// Cells along each side of the control grid, which is square and so has 10000 cells.
constexpr std::int32_t kControlCells = 100;

class PlanMoveTest : public ::testing::Test
{
protected:
    PlanMoveTest()
    {
        region = world.Add<ScenWeatherRegion>();
        // Sun from 08:00 to 19:00.
        CPodVector<ScenDailyWeather> days(6);
        for (ScenDailyWeather& day : days)
            day.SetSunHours(8, 19);
        region->SetDays(days);
        region->ApplySunHours();
        world.scenario->GetWeatherRegions().emplace_back(region);
        world.scenario->GetWeatherRegion() = region;
        SetTime(12 * 60);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        // Gives the scenario figures for formation types 1 to 10, so that a formation the doctrine
        // picks or a test asks for among these has some.
        for (std::int32_t type = 1; type <= 10; ++type) {
            auto* effects = new EstabFormationEffects();
            world.estabDatabase.AddObject(effects);
            effects->SetFormationType(type);
            world.scenario->SetFormationEffects(type, effects);
        }
        // Ground held by the side is the starting point. Tests that want the force to deploy
        // switch to enemy ground themselves.
        Control(ScenSide::kControlHeldNow);
    }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }
    // The clock at the minute of the second day.
    void SetTime(std::uint32_t minuteOfDay)
    {
        const std::uint32_t start = world.scenario->GetStartTime().GetMinutes();
        // Midnight of the second day plus the given minute. The region's weather is set
        // afterwards, because it is read from the new time.
        world.scenario->SetCurrentTime(FPDateTime::FromMinutes(start - start % 1440 + 1440 + minuteOfDay));
        region->SetCurrentWeather(Now());
    }
    void Control(unsigned char value)
    {
        CPodVector<unsigned char> grid(static_cast<std::size_t>(kControlCells * kControlCells), value);
        ASSERT_TRUE(world.side->SetControlGrid(grid, kControlCells, kControlCells));
    }

    ScenTask* MoveOf(ScenRealForce* unit, Point to)
    {
        auto* task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetType(TaskType::kMove);
        task->SetLocation(to);
        task->SetStart(Now());
        // The 600 minutes are relied on further down, where a move takes its duration from the
        // time the task has left.
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        // Odds between 2 and 3, no alarm: nothing presses the move.
        ScenTaskSituation& situation = task->GetSituation(true);
        situation.strengthRatio = CPodFloat(2.5);
        situation.troubleScore = CPodFloat();
        return task;
    }

    // No route is passed and the figures are all zero, so the outcome depends on the task, its
    // force, the hour and the ground around it.
    std::int32_t Choose(ScenTask& task)
    {
        return PlanMove::GetInstance()->ChooseFormationType(task, nullptr, 1, false, CPodFloat(), CPodFloat(),
                                                            CPodFloat(), CPodFloat(), CPodFloat(), false,
                                                            CPodFloat());
    }

    StaffTestWorld world;
    ScenWeatherRegion* region = nullptr;
};

TEST_F(PlanMoveTest, ALargeGroupAndAMotorisedOneAtNightKeepToTheRoadWithoutADraw)
{
    // Enemy ground weighs in favour of deploying. If the road cases stay in column even here, it
    // is the rule and not the ground that decides.
    Control(ScenSide::kControlEnemyNow);
    const struct
    {
        // The cases pair up: trucks by night against trucks by day, and many men against few. By
        // night the kind of movement alone makes the difference.
        const char* name;
        std::int32_t moveType;
        std::int32_t men;
        std::uint32_t minuteOfDay;
        bool column;
    } cases[] = {
        {"trucks by night", kEstabMoveWheeled, 100, 23 * 60, true},
        {"a thousand men by day", kEstabMoveFoot, 1000, 12 * 60, true},
        {"infantry by night may deploy", kEstabMoveFoot, 100, 23 * 60, false},
        {"trucks by day may deploy", kEstabMoveWheeled, 100, 12 * 60, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetTime(c.minuteOfDay);
        ScenRealForce* unit = world.Unit(world.Estab(kEstabSizeCompany, kEstabRoleLine, c.moveType));
        unit->SetPersonnel(c.men);
        unit->SetLocation({5000, 5000});
        unit->GetCommander()->SetAggression(CPodFloat());
        ScenTask* task = MoveOf(unit, {8000, 5000});
        // Counting draws shows how the choice was made and not merely what it was. A rule that
        // settles the matter leaves the count as it stands.
        const std::uint64_t draws = GetRandomDrawCount();
        const std::int32_t chosen = Choose(*task);
        if (c.column) {
            EXPECT_EQ(chosen, 1);
            EXPECT_EQ(GetRandomDrawCount(), draws);
        } else {
            // Here chance decides, so the test asks that a draw was made and does not fix the
            // formation.
            EXPECT_GT(GetRandomDrawCount(), draws);
        }
    }
}

TEST_F(PlanMoveTest, EnemyGroundAndACautiousCommanderMakeEveryDrawDeploy)
{
    // No route: the weight is that of the ground round the force. Enemy
    // ground weighs 2.0, a commander of aggression 0 doubles it; less the
    // threshold, 3.67: above any draw.
    Control(ScenSide::kControlEnemyNow);
    ScenRealForce* unit = world.Unit(world.Estab(kEstabSizeCompany, kEstabRoleLine, kEstabMoveFoot));
    unit->SetLocation({5000, 5000});
    // The least aggression doubles the weight of the ground: 2.0 becomes 4.0, and a threshold of
    // 0.33 leaves the 3.67 named above.
    unit->GetCommander()->SetAggression(CPodFloat());
    ScenTask* task = MoveOf(unit, {8000, 5000});
    // Several seeds are tried because the claim holds for any draw, and a single lucky seed would
    // not show that.
    for (int seed = 1; seed <= 8; ++seed) {
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        const std::int32_t chosen = Choose(*task);
        // The deploy draw, then the base choice's. The present column is no
        // candidate.
        EXPECT_GE(GetRandomDrawCount(), draws + 2) << seed;
        EXPECT_NE(chosen, 1) << seed;
    }

    // Own ground weighs nothing: the move stays in column on the one draw.
    Control(ScenSide::kControlHeldNow);
    for (int seed = 1; seed <= 8; ++seed) {
        SeedRandom(seed);
        // A draw of exactly 0 sits on the limit between staying and deploying, so a seed that
        // begins with one is passed over.
        if (Random() == CPodFloat())
            continue;
        // The look ahead used up the first draw. Seeding again gives Choose the same draw that was
        // just examined.
        SeedRandom(seed);
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(Choose(*task), 1) << seed;
        // Exactly one draw: the decision against deploying ends the choice, and the base choice
        // with its own draws is not reached.
        EXPECT_EQ(GetRandomDrawCount(), draws + 1) << seed;
    }
}

TEST_F(PlanMoveTest, AForceAlreadyAtItsPlaceTakesNoTimeToMoveThere)
{
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    unit->SetLocation({5000, 5000});
    ScenTask* task = MoveOf(unit, {5000, 5000});
    // Starts as true so that the false expected below must have been written by the call.
    bool exact = true;
    EXPECT_EQ(PlanMove::GetInstance()->EstimateTaskDuration(exact, *task, 0, 2, 16, nullptr, nullptr),
              FPDuration());
    EXPECT_FALSE(exact);
}

TEST_F(PlanMoveTest, AMoveWithoutAnyRouteTakesNoTime)
{
    // No map: no route can be planned, and the planners take that as no
    // valid route.
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    unit->SetLocation({5000, 5000});
    ScenTask* task = MoveOf(unit, {9000, 5000});
    bool exact = true;
    // The place is 4000 m away, so zero does not mean that the force has arrived. Callers have to
    // read a zero duration here as the lack of a route.
    EXPECT_EQ(PlanMove::GetInstance()->EstimateTaskDuration(exact, *task, 0, 2, 16, nullptr, nullptr),
              FPDuration());
    EXPECT_FALSE(exact);
}

TEST_F(PlanMoveTest, AMoveLedThroughAFormationTakesItsSuperiorsTimeAndACircularChainEnds)
{
    ScenRealForce* unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
    unit->SetLocation({5000, 5000});
    ScenTask* task = MoveOf(unit, {9000, 5000});
    // The flag turns the estimate away from routes and distances to the time that is left, which
    // is why this test needs no map.
    task->SetHasFormationSubGroup(true);
    auto* plan = world.Add<ScenMissionPlan>();
    ScenTask* objective = MoveOf(unit, {9000, 5000});
    // The objective ends at 300 and the task at 600, so the result tells which of the two the
    // estimate was taken from.
    objective->SetEnd(Now() + FPDuration::FromMinutes(300));
    plan->SetObjectiveTask(objective);
    plan->SetMissionTask(task);
    task->SetMissionPlan(plan);
    bool exact = false;
    // Without a boss task of a plan: the time left of the task itself.
    EXPECT_EQ(PlanMove::GetInstance()->EstimateTaskDuration(exact, *task, 0, 2, 16, nullptr, nullptr),
              FPDuration::FromMinutes(600));

    // A boss task that belongs to this very plan: asking it asks itself
    // again, a chain that only a damaged file makes. It ends, with the time
    // left to the objective's end.
    ScenTask* boss = MoveOf(unit, {9000, 5000});
    boss->SetHasFormationSubGroup(true);
    boss->SetMissionPlan(plan);
    // Closes the circle: the task leads to the plan, the plan to its boss task, and the boss task
    // back to the same plan. Without a stop the estimate would call itself forever.
    plan->SetBossTask(boss);
    EXPECT_EQ(PlanMove::GetInstance()->EstimateTaskDuration(exact, *task, 0, 2, 16, nullptr, nullptr),
              FPDuration::FromMinutes(300));
}

TEST_F(PlanMoveTest, TheFactorTableAndTheMovingCriterion)
{
    PlanDoctrine::FactorTable table;
    table.value = CPodFloat(2);
    // Set to true beforehand, so the test sees the doctrine clear it and not merely leave it
    // alone.
    table.flag = true;
    PlanMove::GetInstance()->GetFactorTable(table, 0, CPodFloat(4));
    EXPECT_FALSE(table.flag);
    const CPodFloat expected[7] = {CPodFloat(0.5),  CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.5),
                                   CPodFloat(0.75), CPodFloat(1),   CPodFloat(0.5)};
    for (std::int32_t i = 0; i < 7; ++i) {
        // Each entry has to carry its own index as its code, so the position in the table and the
        // code can be used for one another.
        EXPECT_EQ(table.entries[static_cast<std::size_t>(i)].code, i);
        EXPECT_EQ(table.entries[static_cast<std::size_t>(i)].factor, expected[i]) << i;
    }

    std::vector<AllocationCriterion> criteria(1);
    criteria[0].code = AllocationCriterion::kCodeMove;
    // A Move criterion that is already there with the opposite value is turned round in place. The
    // size of 1 below shows that no second one is added beside it.
    criteria[0].value = AllocationCriterion::kExcluded;
    PlanMove::GetInstance()->AddAllocationCriteria(criteria, 0);
    ASSERT_EQ(criteria.size(), 1U);
    EXPECT_EQ(criteria[0].value, AllocationCriterion::kWanted);
    // With an empty list the criterion has to be added, the other half of the rule.
    criteria.clear();
    PlanMove::GetInstance()->AddAllocationCriteria(criteria, 0);
    ASSERT_EQ(criteria.size(), 1U);
    EXPECT_EQ(criteria[0].code, AllocationCriterion::kCodeMove);
}

TEST_F(PlanMoveTest, MovingGroupsKeepTenToTwentyCellStepsApartTwiceThatOnWheels)
{
    // Declared before the builder that points to it, so it is destroyed after the builder.
    MapTestDatabase mapDatabase;
    MapBuilder builder(&mapDatabase);
    Map* map = builder.BuildNewMap(100, 0);
    map->SetSize(FPSize<std::int32_t>(10000, 10000));
    map->GetTerrainTable()->EnsureBuilt();
    // The scenario holds a bare pointer to a map made from local objects. It is set back to null
    // at the end of the test, before those objects go.
    world.scenario->SetMap(map);
    // The expected distances are multiples of this step, so the test does not hang on the terrain
    // table's actual figures.
    const std::int32_t step = ScenScenario::GetTerrainTable()->GetAverageCellStep();
    ASSERT_GT(step, 0);
    // The figures per man are changed for formation 2 alone. The column case uses formation 1,
    // which keeps what the fixture gave it.
    EstabFormationEffects* line = world.scenario->GetFormationEffects(2);
    const struct
    {
        const char* name;
        bool wheeled;
        std::int32_t men;
        std::int32_t formation;
        CPodFloat perMan;
        // Four bounds in all: 10 to 20 steps on foot and 20 to 40 on wheels. 10 men fall below the
        // floor and 5000 at 5 per man go past the ceiling.
        std::int32_t expected;
    } cases[] = {
        {"a small group on foot: the floor", false, 10, 2, CPodFloat(1), 10 * step},
        {"a small group on wheels: a higher floor", true, 10, 2, CPodFloat(1), 20 * step},
        {"a long line on foot: the ceiling", false, 5000, 2, CPodFloat(5), 20 * step},
        {"a long line on wheels: its ceiling", true, 5000, 2, CPodFloat(5), 40 * step},
        {"a column's frontage is 20 m, its depth whole", false, 10, 1, CPodFloat(1), 10 * step},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line->SetFrontagePerMan(c.perMan);
        line->SetDepthPerMan(c.perMan);
        ScenForceGroupValues values;
        values.personnel = c.men;
        // A single motorised vehicle in the group is enough for the wider bounds.
        values.motorisedCount = c.wheeled ? 1 : 0;
        EXPECT_EQ(PlanMove::GetMoveSpacing(values, true, c.formation), c.expected);
    }
    // Between the bounds: half the frontage or half the depth.
    line->SetFrontagePerMan(CPodFloat(5));
    line->SetDepthPerMan(CPodFloat(1));
    ScenForceGroupValues values;
    values.personnel = 1000;
    const std::int32_t half = line->GetFrontage(1000, true).ToInt() / 2;
    // Whether the half falls between the bounds depends on the terrain's step. Outside them the
    // clamp would answer instead, so nothing is compared then.
    if (half > 10 * step && half < 20 * step) {
        EXPECT_EQ(PlanMove::GetMoveSpacing(values, true, 2), half);
    }
    world.scenario->SetMap(nullptr);
}

// ----- Reorganisation -----

class PlanReorgTest : public ::testing::Test
{
protected:
    PlanReorgTest()
    {
        world.scenario->SetEndTime(world.scenario->GetCurrentTime() + FPDuration::FromMinutes(3 * 1440));
        // The briefing table: 600 minutes at every size.
        for (std::int32_t size = 0; size < EstabService::kSizeClassCount; ++size)
            world.builder.GetService()->SetTime(5, size, FPDuration::FromMinutes(600));
        // With the time table the same at every size, the company's size has no influence and
        // differences come from level, speed and ratings.
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        task = world.Add<ScenTask>();
        task->SetForceGroup(world.Add<ScenForceGroup>());
        task->SetForce(unit);
        task->SetType(TaskType::kReorg);
        values.personnel = 100;
        values.training = CPodFloat(0.5);
        // Both speeds are 6, the neutral value at which the table's time is neither stretched nor
        // shortened. Tests change them together.
        values.minSpeed = {CPodFloat(6), CPodFloat(6)};
    }

    // Reads the fixture's group values through a pointer, so a test changes them and simply asks
    // again. The estimate is reported as not exact whatever the level or table.
    FPDuration Estimate(std::int32_t level, std::int32_t table = 2)
    {
        bool exact = true;
        const FPDuration d =
            PlanReorg::GetInstance()->EstimateTaskDuration(exact, *task, 0, level, table, &values, nullptr);
        EXPECT_FALSE(exact);
        return d;
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    ScenTask* task = nullptr;
    ScenForceGroupValues values;
};

TEST_F(PlanReorgTest, TheLevelScalesTheTimeAndAnUnknownLevelCountsAsTwo)
{
    // Every rating at the middle and a speed of 6: the table's time.
    ASSERT_EQ(Estimate(2), FPDuration::FromMinutes(600));
    // Against the 600 minutes of level 2, level 0 takes 0.33 of the time (198), level 1 about two
    // thirds, level 3 double and level 4 three times as much. Levels 5 and -1 lie outside and give
    // 600.
    const struct
    {
        std::int32_t level;
        std::uint32_t minutes;
    } cases[] = {{0, 198}, {1, 401}, {3, 1200}, {4, 1800}, {5, 600}, {-1, 600}};
    for (const auto& c : cases)
        EXPECT_EQ(Estimate(c.level), FPDuration::FromMinutes(c.minutes)) << c.level;
    EXPECT_EQ(Estimate(4), Estimate(2) * CPodFloat(3));
    // The other table: the staff's planning time for a company (20 minutes).
    EXPECT_EQ(Estimate(2, 1), FPDuration::FromMinutes(20));
}

TEST_F(PlanReorgTest, AFastGroupReorganisesSoonerASlowOneLaterWithinTheClamp)
{
    // The results stay between 450 and 900, which is 0.75 to 1.5 times the table's 600. Speeds 12
    // and 40 share the lower bound, and 3 and 4 the upper.
    const struct
    {
        CPodFloat speed;
        std::uint32_t minutes;
    } cases[] = {
        {CPodFloat(4), 900}, {CPodFloat(6), 600}, {CPodFloat(12), 450}, {CPodFloat(3), 900}, {CPodFloat(40), 450},
        // A group that cannot move does not divide by its speed: the slowest.
        {CPodFloat(), 900},
    };
    for (const auto& c : cases) {
        values.minSpeed = {c.speed, c.speed};
        EXPECT_EQ(Estimate(2), FPDuration::FromMinutes(c.minutes)) << c.speed.ToDouble();
    }
}

TEST_F(PlanReorgTest, BetterLeadersStaffsAndTrainingReorganiseSooner)
{
    const FPDuration middle = Estimate(2);
    unit->GetCommander()->SetEfficiency(CPodFloat(1));
    values.training = CPodFloat(1);
    // Two factors of 0.85 make 0.7225, or about 433 of the 600 minutes. The expected value is
    // worked out in the game's own number types, so that it rounds as the doctrine does.
    EXPECT_EQ(Estimate(2), FPDuration::FromMinutes(600) * (CPodFloat(0.85) * CPodFloat(0.85)));
    EXPECT_LT(Estimate(2), middle);
    unit->GetCommander()->SetEfficiency(CPodFloat());
    values.training = CPodFloat();
    // For the worst ratings the test fixes the direction and not the amount: the time must be
    // longer than in the middle.
    EXPECT_GT(Estimate(2), middle);
}
} // namespace
