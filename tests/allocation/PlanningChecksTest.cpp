// When a force's cohesion calls a halt to its task, and the strength odds a
// task type asks for.

#include "allocation/PlanningChecks.h"

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "estab/EstabFormationEffects.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
// A company on a task of its own mission, in play for the minutes asked.
class NeedsRestOrReorgTest : public ::testing::Test
{
protected:
    // The order of the two clock calls matters, as Now() reads the scenario's current time. The
    // end is set three days from the start, then the clock moves on one day, which leaves two days
    // to run.
    NeedsRestOrReorgTest()
    {
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(3 * 1440));
        // The game has run for a day, so the unit's arrival can lie hours back.
        world.scenario->SetCurrentTime(Now() + FPDuration::FromMinutes(1440));
        unit = world.Unit(kEstabSizeCompany, kEstabRoleLine);
        column = new EstabFormationEffects();
        world.estabDatabase.AddObject(column);
        column->SetFormationType(kEstabFormationRoadColumn);
        // Half of 0.3 is 0.15, under the floor of 0.2, so the move cases can show the floor at
        // work.
        column->SetFactor(CPodFloat(0.3));
        world.scenario->SetFormationEffects(kEstabFormationRoadColumn, column);
    }

    // This is read afresh from the scenario on each call, so it gives a different time before and
    // after the constructor moves the clock.
    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // Makes a new current task for the one shared unit and overwrites the unit's arrival time and
    // cohesion, so the latest call decides the state of the unit. The surrounding mission is a
    // defence whatever the task's type. The minutes are cast to an unsigned type and so must not
    // be negative.
    ScenTask* Task(std::int32_t type, std::int32_t minutesInPlay, CPodFloat cohesion)
    {
        ScenTask* task = AddCurrentTask(world, *unit, type, 600);
        task->SetFormationType(kEstabFormationRoadColumn);
        AddMissionPlanAround(world, *task, TaskType::kDefend, 600);
        unit->SetArrivalTime(Now() - FPDuration::FromMinutes(static_cast<std::uint32_t>(minutesInPlay)));
        unit->SetCohesion(cohesion);
        return task;
    }

    // Declared first, so that it exists before the constructor body creates the unit and the
    // column in it.
    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
    EstabFormationEffects* column = nullptr;
};

TEST_F(NeedsRestOrReorgTest, CohesionBelowTheThresholdHaltsTheTaskUnlessItsMissionPressesOn)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t minutesInPlay;
        CPodFloat cohesion;
        bool needs;
    };
    // Three limits are pinned here. Arrival: 60 minutes still counts as just arrived and 61 does
    // not, which flips the attack at cohesion 0.3. Cohesion: 0.5 is enough, so the comparison is
    // strict. Type: every task is in the road column, yet the defence halts at 0.3, well above the
    // 0.2 that applies to the move, so the column's factor does not lower the limit for all types.
    const Case cases[] = {
        {"just arrived, worn, even on an attack", TaskType::kAttack, 30, CPodFloat(0.3), true},
        {"an hour in play counts as just arrived", TaskType::kAttack, 60, CPodFloat(0.3), true},
        {"in play longer, an attack presses on", TaskType::kAttack, 61, CPodFloat(0.3), false},
        {"in play longer, a delay presses on", TaskType::kDelay, 120, CPodFloat(0.3), false},
        {"in play longer, a defence halts", TaskType::kDefend, 120, CPodFloat(0.3), true},
        {"cohesion at the threshold is enough", TaskType::kDefend, 120, CPodFloat(0.5), false},
        {"just arrived with cohesion enough", TaskType::kAttack, 30, CPodFloat(0.6), false},
        // A road column of first factor 0.3 halves to 0.15, raised to 0.2.
        {"a move just below the floor", TaskType::kMove, 120, CPodFloat(0.19), true},
        {"a move just above the floor", TaskType::kMove, 120, CPodFloat(0.21), false},
        {"an assault in the same column", TaskType::kAssault, 120, CPodFloat(0.19), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = Task(c.type, c.minutesInPlay, c.cohesion);
        EXPECT_EQ(NeedsRestOrReorg(*task), c.needs);
    }
}

// Cohesion 0 half an hour after arrival would halt a defence, so only the reaction status can make
// the answer false.
TEST_F(NeedsRestOrReorgTest, AForceAlreadyHaltedNeverNeedsIt)
{
    for (const std::int32_t reaction : {kScenReactionResting, kScenReactionRefueling, kScenReactionReorging}) {
        SCOPED_TRACE(reaction);
        ScenTask* task = Task(TaskType::kDefend, 30, CPodFloat(0));
        // The status is set on the unit and Task() doesn't touch it, so it is set again for each
        // reaction in the loop.
        unit->SetReactionStatus(reaction);
        EXPECT_FALSE(NeedsRestOrReorg(*task));
    }
}

// Cohesion 0.1 is below both 0.5 and the floor of 0.2, so the first answer can only come from the
// rest level. Moving the arrival from 120 to 10 minutes back then changes the answer for the same
// task, which shows that the arrival time is read again on each call.
TEST_F(NeedsRestOrReorgTest, ATaskThatAllowsNoRestHaltsOnlyAForceJustArrived)
{
    ScenTask* task = Task(TaskType::kDefend, 120, CPodFloat(0.1));
    task->SetRestLevel(TaskRestLevel::kNoRest);
    EXPECT_FALSE(NeedsRestOrReorg(*task));
    unit->SetArrivalTime(Now() - FPDuration::FromMinutes(10));
    EXPECT_TRUE(NeedsRestOrReorg(*task));
}

TEST_F(NeedsRestOrReorgTest, GuardsAllHaltedWithOneReorganisingHaltTheFormation)
{
    struct Case
    {
        const char* name;
        std::int32_t guards;
        std::int32_t reorging;
        std::int32_t resting;
        std::int32_t refueling;
        bool needs;
    };
    // The formation halts when the reorganising, resting and refuelling guards add up to the guard
    // count and at least one is reorganising. So 1 + 1 + 1 = 3 halts, 0 + 1 + 1 = 2 lacks the
    // reorganiser, and 1 + 1 + 0 leaves one of 3 going. With no guards the sums agree at 0, but
    // nobody is reorganising.
    const Case cases[] = {
        {"all halted, one reorganising", 3, 1, 1, 1, true},
        {"all reorganising", 2, 2, 0, 0, true},
        {"all halted, none reorganising", 2, 0, 1, 1, false},
        {"one still going", 3, 1, 1, 0, false},
        {"no guards", 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cohesion 0.9 after two hours gives the force no reason of its own to halt, so the guard
        // counts alone decide.
        ScenTask* task = Task(TaskType::kDefend, 120, CPodFloat(0.9));
        // The judgement of this minute, as the checks read it.
        ScenTaskSituation& situation = task->GetSituation(false);
        situation.guardSubGroupCount = c.guards;
        situation.reorgingGuardCount = c.reorging;
        situation.restingGuardCount = c.resting;
        situation.refuelingGuardCount = c.refueling;
        EXPECT_EQ(NeedsRestOrReorg(*task), c.needs);
    }
}

TEST(GetTaskStrengthThresholdTest, TheTableByTaskTypeAndReducedDemand)
{
    struct Case
    {
        std::int32_t type;
        CPodFloat full;
        CPodFloat reduced;
    };
    // Reduced demand lowers the odds for some types only: a defence drops from 1.5 to 0.2 and a
    // withdrawal to 0, while an attack stays at 1.5. Types outside the table, such as -1 and 99,
    // must give 0 rather than read past its ends.
    const Case cases[] = {
        {TaskType::kMove, CPodFloat(0.75), CPodFloat(0.75)},
        {TaskType::kProbe, CPodFloat(0.33), CPodFloat(0.33)},
        {TaskType::kAttack, CPodFloat(1.5), CPodFloat(1.5)},
        {TaskType::kDestroy, CPodFloat(1.5), CPodFloat(1.5)},
        {TaskType::kSecure, CPodFloat(1.5), CPodFloat(0.2)},
        {TaskType::kDefend, CPodFloat(1.5), CPodFloat(0.2)},
        {TaskType::kConstructBridge, CPodFloat(1.5), CPodFloat(0.2)},
        {TaskType::kAssault, CPodFloat(0.2), CPodFloat(0.2)},
        {TaskType::kFire, CPodFloat(0.5), CPodFloat(0.5)},
        {TaskType::kHold, CPodFloat(0), CPodFloat(0)},
        {TaskType::kDelay, CPodFloat(1.5), CPodFloat(0.1)},
        {TaskType::kDenyCrossing, CPodFloat(1.5), CPodFloat(0.1)},
        {TaskType::kWithdraw, CPodFloat(1.5), CPodFloat(0)},
        {TaskType::kRest, CPodFloat(999), CPodFloat(0.5)},
        {1, CPodFloat(0), CPodFloat(0)},
        {TaskType::kBlank, CPodFloat(0), CPodFloat(0)},
        {-1, CPodFloat(0), CPodFloat(0)},
        {99, CPodFloat(0), CPodFloat(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(GetTaskStrengthThreshold(c.type, false), c.full);
        EXPECT_EQ(GetTaskStrengthThreshold(c.type, true), c.reduced);
    }
}
} // namespace
