// How the tasks of an attack by several units are laid out: along one axis
// one behind the other or abreast in rows, or, when the attack is not
// coordinated, spread over separate points around the objective.

#include "HeadquartersMissionTestWorld.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/Random.h"
#include "plandoctrine/PlanAttack.h"
#include "planning/ScenMissionPlan.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

// The head count that Measure works with. The exact width comparisons hold only while it equals
// the men the layout counts for a unit made by Tasks.
constexpr std::int32_t kFrontageTestMen = 100;

// Turns bearing and distance into a whole-number offset first and then adds it to the point. The
// tests compare such points for equality, so rounding in another order could miss by one.
Point FrontageTestOffset(const Point& from, CPodFloat bearing, std::int32_t distance)
{
    const Point offset(FPPolarCoord<std::int32_t>(bearing, distance));
    return {from.x + offset.x, from.y + offset.y};
}

// Sets up one attack whose axis runs along x, from the axis point at the smaller x to the
// objective. "Behind" can therefore be checked as a smaller x, "beyond" as a larger one, and a
// shift across the axis shows up in y.
class PlanAttackFrontageTest : public ::testing::Test
{
protected:
    PlanAttackFrontageTest() : world(60, 30, 15, 5)
    {
        plan = world.Plan(TaskType::kAttack, {40});
        objective = world.mission->GetLocation();
        axis = world.At(20);
        // Line is what the tests measure on the start side, for widths as well as depths, and vee
        // gives the depth on the objective side. Their values differ, so a layout that takes the
        // wrong formation for a side misses the expected distance.
        Effects(kEstabFormationLine, 4, 1);
        Effects(kEstabFormationVee, 3, 2);
    }

    // Sets the measurements of one formation type and may be called again for the same type, as
    // the successive lines test does for each case.
    void Effects(std::int32_t type, double frontagePerMan, double depthPerMan)
    {
        EstabFormationEffects* effects = world.world.scenario->GetFormationEffects(type);
        // An entry that carries another type must not be changed here, or that formation would be
        // altered too. A new one is made and registered instead.
        if (effects == nullptr || effects->GetFormationType() != type) {
            effects = new EstabFormationEffects();
            world.world.estabDatabase.AddObject(effects);
            effects->SetFormationType(type);
            world.world.scenario->SetFormationEffects(type, effects);
        }
        // All three values are written on both paths, so a reused entry keeps nothing from before.
        effects->SetFrontagePerMan(CPodFloat(frontagePerMan));
        effects->SetDepthPerMan(CPodFloat(depthPerMan));
        effects->SetFactor(CPodFloat(1));
    }

    // count Attack tasks of equal companies at the objective, in the order
    // they were made (so by object ID).
    PlanAttack::TaskList Tasks(std::int32_t count)
    {
        PlanAttack::TaskList tasks;
        for (std::int32_t i = 0; i < count; ++i) {
            // Size, role and priority are the same for each unit, which leaves the order of making
            // to decide who goes first.
            ScenRealForce* unit = world.world.Unit(kEstabSizeCompany, kEstabRoleLine);
            unit->SetLocation(world.At(10 + i, 16));
            auto* task = world.world.Add<ScenTask>();
            task->SetForceGroup(world.world.Add<ScenForceGroup>());
            task->GetForceGroup()->SetRootForce(unit);
            task->SetForce(unit);
            task->SetType(TaskType::kAttack);
            task->SetLocation(objective);
            // The base from which the spreading tests count their steps of 0.1.
            task->SetPriority(CPodFloat(5));
            tasks.emplace_back(task);
        }
        return tasks;
    }

    // Asks the same function for the measurements that the game code offers, so the tests check
    // how tasks are arranged and need no fixed widths or depths of their own.
    static std::int32_t Measure(std::int32_t formation, bool frontage)
    {
        std::int32_t width = 0;
        std::int32_t depth = 0;
        GetFormationFrontageDepth(width, depth, formation, kFrontageTestMen, true);
        return frontage ? width : depth;
    }

    void LayOut(PlanAttack::TaskList& tasks, bool fromPosition = false)
    {
        PlanAttack::GetInstance()->LayOutAttackFrontage(*plan, axis, tasks, fromPosition);
    }

    HeadquartersMissionTestWorld world;
    ScenMissionPlan* plan = nullptr;
    Point objective;
    Point axis;
};

TEST_F(PlanAttackFrontageTest, ATaskAloneStartsAtTheAxisPointAndGoesForTheObjective)
{
    PlanAttack::TaskList tasks = Tasks(1);
    LayOut(tasks);
    EXPECT_EQ(tasks[0]->GetAuxiliaryPoint(), axis);
    EXPECT_EQ(tasks[0]->GetLocation(), objective);
    EXPECT_EQ(tasks[0]->GetFrontage(), 0) << "nothing else changes";
}

// The second line stands a gap of half its depth, held to 100..500 m,
// behind the first on the start side and beyond it on the objective side.
TEST_F(PlanAttackFrontageTest, TwoTasksInSuccessiveLinesStandOneBehindTheOther)
{
    world.mission->SetFormationType(kEstabFormationSuccessiveLines);
    const struct
    {
        const char* name;
        double lineDepthPerMan;
        double veeDepthPerMan;
    } cases[] = {
        {"shallow: the least gap", 1, 2},
        {"deep: the widest gap", 12, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the measuring and the layout, since both are to work with the depths of
        // this case.
        Effects(kEstabFormationLine, 4, c.lineDepthPerMan);
        Effects(kEstabFormationVee, 3, c.veeDepthPerMan);
        const std::int32_t line = Measure(kEstabFormationLine, false);
        const std::int32_t vee = Measure(kEstabFormationVee, false);
        // New tasks for each case, so nothing laid out in the case before can satisfy the checks.
        PlanAttack::TaskList tasks = Tasks(2);
        LayOut(tasks);
        EXPECT_EQ(tasks[0]->GetLocation(), objective);
        EXPECT_EQ(tasks[0]->GetAuxiliaryPoint(), axis);
        // A distance has no direction; the comparisons of x further down tell behind from beyond.
        const std::int32_t back = tasks[1]->GetAuxiliaryPoint().DistanceTo(axis);
        const std::int32_t on = tasks[1]->GetLocation().DistanceTo(objective);
        const std::int32_t backGap = back - line;
        const std::int32_t onGap = on - vee;
        EXPECT_NEAR(backGap, std::clamp(line / 2, 100, 500), 2) << back;
        EXPECT_NEAR(onGap, std::clamp(vee / 2, 100, 500), 2) << on;
        EXPECT_LT(tasks[1]->GetAuxiliaryPoint().x, axis.x) << "behind the axis point";
        EXPECT_GT(tasks[1]->GetLocation().x, objective.x) << "beyond the objective";
        for (const CPtr<ScenTask>& task : tasks)
            EXPECT_TRUE(task->GetFormationFlag());
    }
}

TEST_F(PlanAttackFrontageTest, AnAssaultFromPositionIsNeverLaidOutInSuccessiveLines)
{
    world.mission->SetFormationType(kEstabFormationSuccessiveLines);
    PlanAttack::TaskList tasks = Tasks(2);
    // The flag outweighs the formation set on the mission, so the two tasks end up in a single
    // row.
    LayOut(tasks, true);
    const std::int32_t width = Measure(kEstabFormationLine, true);
    for (const CPtr<ScenTask>& task : tasks) {
        EXPECT_EQ(task->GetFrontage(), width) << "abreast, each its own width";
        EXPECT_NEAR(task->GetLocation().x, objective.x, 1) << "beside the objective, not beyond it";
    }
    EXPECT_NE(tasks[0]->GetLocation(), tasks[1]->GetLocation());
}

// The strongest in the middle on the axis, the second at bearing + 90
// degrees and the third at bearing - 90 degrees, a width out each.
TEST_F(PlanAttackFrontageTest, ThreeEqualTasksAbreastStandAWidthApartAcrossTheAxis)
{
    PlanAttack::TaskList tasks = Tasks(3);
    // Keeps the order of making, because LayOut gets the list by reference and could rearrange it.
    const std::vector<ScenTask*> made = {tasks[0].Get(), tasks[1].Get(), tasks[2].Get()};
    LayOut(tasks);
    const std::int32_t width = Measure(kEstabFormationLine, true);
    // With a width of zero all the expected points would fall together on the axis and the
    // comparisons would prove nothing.
    ASSERT_GT(width, 0);
    const CPodFloat bearing = axis.BearingTo(objective);
    const CPodFloat quarter = FPPi / 2;
    EXPECT_EQ(made[0]->GetLocation(), objective);
    EXPECT_EQ(made[0]->GetAuxiliaryPoint(), axis);
    // Neighbours of equal width touch when their centres are one width apart: at 400 each, 200 of
    // the one plus 200 of the other. Start and goal shift alike, so the paths run parallel.
    EXPECT_EQ(made[1]->GetLocation(), FrontageTestOffset(objective, bearing + quarter, width));
    EXPECT_EQ(made[1]->GetAuxiliaryPoint(), FrontageTestOffset(axis, bearing + quarter, width));
    EXPECT_EQ(made[2]->GetLocation(), FrontageTestOffset(objective, bearing - quarter, width));
    EXPECT_EQ(made[2]->GetAuxiliaryPoint(), FrontageTestOffset(axis, bearing - quarter, width));
    for (ScenTask* task : made)
        EXPECT_EQ(task->GetFrontage(), width);
}

// Equal strengths go by object ID, whatever order the list came in: a
// replay or the other machine must lay the axis out alike.
TEST_F(PlanAttackFrontageTest, EqualTasksAreLaidOutAlikeWhateverTheOrderOfTheList)
{
    PlanAttack::TaskList tasks = Tasks(3);
    LayOut(tasks);
    std::vector<Point> first;
    for (const CPtr<ScenTask>& task : tasks)
        first.push_back(task->GetLocation());
    // A second list of the same task objects, so the results can be read through the first list.
    PlanAttack::TaskList reversed(tasks.rbegin(), tasks.rend());
    // Clears the places from the first layout; otherwise a second layout that did nothing would
    // pass.
    for (const CPtr<ScenTask>& task : reversed)
        task->SetLocation(objective);
    LayOut(reversed);
    for (std::size_t i = 0; i < tasks.size(); ++i)
        EXPECT_EQ(tasks[i]->GetLocation(), first[i]) << i;
}

TEST_F(PlanAttackFrontageTest, AMissionFrontageIsFilledExactlyByTheRow)
{
    world.mission->SetFrontage(1000);
    PlanAttack::TaskList tasks = Tasks(3);
    LayOut(tasks);
    std::int32_t sum = 0;
    for (const CPtr<ScenTask>& task : tasks)
        sum += task->GetFrontage();
    // Three equal shares of 1000 round down to 333 each and add up to 999, so the odd metre has to
    // go to one of the tasks.
    EXPECT_EQ(sum, 1000);
}

TEST_F(PlanAttackFrontageTest, RowWidthsAreScaledToTheFrontageAndAnEmptyRowSharesIt)
{
    const struct
    {
        const char* name;
        std::vector<std::int32_t> widths;
        std::int32_t frontage;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"equal thirds, the last takes the rest", {400, 400, 400}, 1000, {333, 333, 334}},
        {"by share", {100, 300}, 800, {200, 600}},
        {"one alone takes it all", {250}, 700, {700}},
        {"no men measure nothing: shared alike", {0, 0, 0}, 900, {300, 300, 300}},
        {"nothing to fit", {}, 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> widths = c.widths;
        // Changes the widths in place. For 100 and 300 over 800 the first gets 800 * 100 / 400 =
        // 200 and the last the remaining 600. When the widths add up to zero there is no share to
        // scale by, hence the even split.
        PlanAttack::FitRowWidths(widths, c.frontage);
        EXPECT_EQ(widths, c.expected);
    }
}

TEST_F(PlanAttackFrontageTest, AFourthTaskOpensASecondRowAloneOnTheAxis)
{
    PlanAttack::TaskList tasks = Tasks(4);
    ScenTask* fourth = tasks[3].Get();
    LayOut(tasks);
    const std::int32_t line = Measure(kEstabFormationLine, false);
    const std::int32_t vee = Measure(kEstabFormationVee, false);
    // The second row keeps the same distances as a second successive line: the full depth plus
    // half of it, held to the limits.
    const std::int32_t back = line + std::clamp(line / 2, 100, 500);
    const std::int32_t on = vee + std::clamp(vee / 2, 100, 500);
    EXPECT_NEAR(fourth->GetAuxiliaryPoint().DistanceTo(axis), back, 2);
    EXPECT_NEAR(fourth->GetLocation().DistanceTo(objective), on, 2);
    EXPECT_NEAR(fourth->GetLocation().y, objective.y, 1) << "on the axis";
    EXPECT_GT(fourth->GetLocation().x, objective.x);
    EXPECT_LT(fourth->GetAuxiliaryPoint().x, axis.x);
    EXPECT_EQ(fourth->GetFrontage(), Measure(kEstabFormationLine, true));
}

// ----- Attacks sent off separately -----

class PlanAttackSpreadTest : public PlanAttackFrontageTest
{
protected:
    // The three places around the objective: both flanks and straight beyond. The bearing is taken
    // from the headquarters here, not from the axis point.
    std::vector<Point> OuterPoints(std::int32_t spacing) const
    {
        const CPodFloat bearing = world.hq->GetLocation().BearingTo(objective);
        const CPodFloat quarter = FPPi / 2;
        return {FrontageTestOffset(objective, bearing + quarter, spacing), FrontageTestOffset(objective, bearing - quarter, spacing),
                FrontageTestOffset(objective, bearing, spacing)};
    }
};

TEST_F(PlanAttackSpreadTest, ATaskAloneGoesForTheObjectiveAsItWas)
{
    PlanAttack::TaskList tasks = Tasks(1);
    // Moved away first, so the check shows that spreading puts the task on the objective.
    tasks[0]->SetLocation(world.At(30));
    PlanAttack::SpreadAttackTasks(*plan, tasks);
    EXPECT_EQ(tasks[0]->GetLocation(), objective);
    EXPECT_EQ(tasks[0]->GetPriority(), CPodFloat(5));
}

TEST_F(PlanAttackSpreadTest, OfTwoTheSecondGoesToAnOuterPointHalfTheFrontageOutAndTheFirstLeads)
{
    world.mission->SetFrontage(1000);
    // Half of the 1000 set on the mission.
    const std::vector<Point> outer = OuterPoints(500);
    std::vector<bool> seen(outer.size(), false);
    // Seeded once, before the loop: the run can be repeated, yet the attempts draw differently.
    // Seeding inside would give the same draw each time.
    SeedRandom(1);
    // With even chances, twelve draws miss at least one of the three points in about 2 of 100
    // seeds. If the code comes to draw its random numbers differently, this seed may need
    // changing.
    for (int attempt = 1; attempt <= 12; ++attempt) {
        SCOPED_TRACE(attempt);
        PlanAttack::TaskList tasks = Tasks(2);
        PlanAttack::SpreadAttackTasks(*plan, tasks);
        EXPECT_EQ(tasks[0]->GetLocation(), objective);
        // The sum is formed in CPodFloat, as a literal 5.1 might not compare equal.
        EXPECT_EQ(tasks[0]->GetPriority(), CPodFloat(5) + CPodFloat(0.1));
        EXPECT_EQ(tasks[1]->GetPriority(), CPodFloat(5) - CPodFloat(0.1));
        const auto found = std::find(outer.begin(), outer.end(), tasks[1]->GetLocation());
        // Has to stop the test here, since the index for an unknown point would lie past the end
        // of seen.
        ASSERT_NE(found, outer.end());
        seen[static_cast<std::size_t>(found - outer.begin())] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 3) << "any of the three by chance";
}

// 1200 m over four intervals: 300 m. The fifth has no point of its own.
TEST_F(PlanAttackSpreadTest, FiveTasksOverTwelveHundredMetresStandThreeHundredApartTheFifthAtTheCentre)
{
    world.mission->SetFrontage(1200);
    PlanAttack::TaskList tasks = Tasks(5);
    SeedRandom(4);
    PlanAttack::SpreadAttackTasks(*plan, tasks);
    EXPECT_EQ(tasks[0]->GetLocation(), objective);
    // The leader rises by 0.1 for each of the four others, to 5.4. The three on outer points drop
    // to 4.9, while the fifth stays at 5.
    EXPECT_EQ(tasks[0]->GetPriority(), CPodFloat(5) + CPodFloat(0.1) * CPodFloat(4));
    std::vector<Point> taken;
    for (std::size_t i = 1; i < 4; ++i) {
        taken.push_back(tasks[i]->GetLocation());
        EXPECT_EQ(tasks[i]->GetPriority(), CPodFloat(5) - CPodFloat(0.1));
    }
    std::vector<Point> outer = OuterPoints(300);
    // Which task gets which outer point is left to chance, so both lists are sorted before
    // comparing. Comparing y as well settles the order of points that share an x.
    const auto byXY = [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(outer.begin(), outer.end(), byXY);
    std::sort(taken.begin(), taken.end(), byXY);
    EXPECT_EQ(taken, outer) << "each outer point once";
    EXPECT_EQ(tasks[4]->GetLocation(), objective);
    EXPECT_EQ(tasks[4]->GetPriority(), CPodFloat(5));
}

TEST_F(PlanAttackSpreadTest, OnlyAttackAndProbeTasksAreSpread)
{
    PlanAttack::TaskList tasks = Tasks(2);
    // The defending task stands first in the list, so the lead has to be chosen by type and not by
    // position.
    tasks[0]->SetType(TaskType::kDefend);
    const Point reserveAt = world.At(12);
    tasks[0]->SetLocation(reserveAt);
    PlanAttack::SpreadAttackTasks(*plan, tasks);
    EXPECT_EQ(tasks[0]->GetLocation(), reserveAt);
    EXPECT_EQ(tasks[0]->GetPriority(), CPodFloat(5));
    EXPECT_EQ(tasks[1]->GetLocation(), objective) << "the one attack leads";
}
} // namespace
