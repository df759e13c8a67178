/*
 * Checks the one-minute step of a defending unit against fixed figures: how its deployment
 * deepens, how its cohesion returns and what exertion the step carries. Each test, and each row of
 * a table, builds its own TaskEventTestWorld, so clocks and dug works from one case cannot reach
 * the next. Deployment tests write the action time, the clock a step measures from, and then run
 * Step. Cohesion tests call RecoverCohesion directly, and exertion is read from a step that is not
 * executed. Raw figures are fixed point, with 4096 as 1.
 */
#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
using W = ScenWeatherConditions;

// A unit with Training, fatigue and cohesion at 0.5 (each factor 1.0).
ScenRealForce* AddAverageUnit(TaskEventTestWorld& world, std::int32_t taskType)
{
    ScenRealForce* unit = world.AddUnit(taskType);
    unit->SetFatigue(CPodFloat(0.5));
    unit->SetCohesion(CPodFloat(0.5));
    return unit;
}

// Runs one defend step of the unit at the current time.
void Step(TaskEventTestWorld& world, ScenRealForce& unit)
{
    // The step is executed directly and not through an event runner, so no due time or tick has to
    // be met and the test alone decides the minute.
    world.MakeStep<ScenDefendEvent>(unit)->Execute();
}

// The first minute, counted from the step clock, at which the Deployed unit
// digs in; 0 when it has not within the limit.
int MinutesToDigIn(TaskEventTestWorld& world, ScenRealForce& unit, int limit)
{
    // The start is kept in its own variable because a step may move the unit's action time, while
    // the count has to stay tied to the moment the wait began. Counting from minute 1 leaves 0
    // free to mean that the limit ran out.
    const FPDateTime start = world.Now();
    unit.SetDeployment(kScenDeploymentDeployed);
    unit.SetActionTime(start);
    for (int minute = 1; minute <= limit; ++minute) {
        world.SetNow(start + FPDuration(minute));
        // Held at 0.5, where they cost no time, against the unit's own
        // recovery of cohesion and the rest each defend step gives it.
        unit.SetCohesion(CPodFloat(0.5));
        unit.SetFatigue(CPodFloat(0.5));
        Step(world, unit);
        if (unit.GetDeployment() == kScenDeploymentDugIn)
            return minute;
    }
    return 0;
}
} // namespace

TEST(ScenDefendEventTest, AnUndeployedUnitTakesCoverOnItsFirstStepWhateverTheGround)
{
    for (const std::int32_t ground : {W::kGroundNormal, W::kGroundQuagmire, 4}) {
        SCOPED_TRACE(ground);
        TaskEventTestWorld world;
        world.SetGround(ground);
        ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
        unit->SetActionTime(world.Now() - FPDuration(30));
        // One step must be enough even on quagmire, where digging in later takes 720 minutes. The
        // step also has to restart the action time at the present, or the 30 minutes already on
        // the clock would count toward the next level.
        Step(world, *unit);
        EXPECT_EQ(unit->GetDeployment(), kScenDeploymentTakingCover);
        EXPECT_EQ(unit->GetActionTime(), world.Now());
    }
}

TEST(ScenDefendEventTest, DiggingInTakesTheGroundsTime)
{
    struct Case
    {
        const char* name;
        std::int32_t ground;
        int minutes;
    };
    // Two hours on normal ground; the step that finds more than the time
    // spent (counting the coming minute) is the one that digs in.
    const Case cases[] = {
        {"normal", W::kGroundNormal, 120}, {"mud", W::kGroundMud, 360},   {"quagmire", W::kGroundQuagmire, 720},
        {"snow", W::kGroundSnow, 360},     {"ice", W::kGroundIce, 1200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        world.SetGround(c.ground);
        ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
        // On normal ground the step at minute 119 counts 119 + 1 = 120, which is not more than
        // 120, and the step at minute 120 counts 121 and digs in. Mud and snow take three times as
        // long, quagmire six times and ice ten times. The limit of 1300 has to stay above the 1200
        // of ice, or that row would return 0.
        EXPECT_EQ(MinutesToDigIn(world, *unit, 1300), c.minutes);
        // The helper returns without moving the time on, so Now is still the minute of digging in,
        // from which the next level is to be measured.
        EXPECT_EQ(unit->GetActionTime(), world.Now());
        // It leaves its works behind.
        EXPECT_EQ(world.fixture.scenario->GetDeploymentAt(unit->GetLocation()), kScenDeploymentDugIn);
    }
}

TEST(ScenDefendEventTest, WorksAlreadyDugThereQuarterTheTime)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
    // The level is raised on the ground at the unit's location; the unit itself starts as
    // Deployed, set so by MinutesToDigIn. A quarter of 120 is 30: the step at minute 29 counts 30
    // and waits, the one at minute 30 counts 31 and digs in.
    world.fixture.scenario->RaiseDeploymentAround(unit->GetLocation(), 0, 0, kScenDeploymentDugIn);
    EXPECT_EQ(MinutesToDigIn(world, *unit, 200), 30);
}

TEST(ScenDefendEventTest, AFleeingUnitHoldsItsDeploymentClock)
{
    for (const std::int32_t status : {kScenRoutRetreating, kScenRoutRouting}) {
        SCOPED_TRACE(status);
        TaskEventTestWorld world;
        ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
        unit->SetRoutStatus(status);
        unit->SetDeployment(kScenDeploymentDeployed);
        // 500 minutes is far more than the 120 needed on normal ground, so an unchanged level
        // shows that the flight holds the unit back and not a lack of time.
        const FPDateTime clock = world.Now() - FPDuration(500);
        unit->SetActionTime(clock);
        Step(world, *unit);
        // Both steps run at the same game time, yet each moves the clock on by one minute. That
        // cancels the minute a step stands for, so time spent fleeing earns nothing toward the
        // next level.
        Step(world, *unit);
        EXPECT_EQ(unit->GetDeployment(), kScenDeploymentDeployed);
        EXPECT_EQ(unit->GetActionTime(), clock + FPDuration(2));
    }
}

TEST(ScenDefendEventTest, AUnitRecoveringFromARoutDeploysButDigsNoDeeper)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
    unit->SetRoutStatus(kScenRoutRoutRecovery);
    unit->SetDeployment(kScenDeploymentTakingCover);
    unit->SetActionTime(world.Now() - FPDuration(5));
    // Without an establishment deploying takes no time.
    Step(world, *unit);
    EXPECT_EQ(unit->GetDeployment(), kScenDeploymentDeployed);
    // 300 minutes is well past the 120 of a steady unit, so 0 here means the unit is held at
    // Deployed, not that it digs slowly.
    EXPECT_EQ(MinutesToDigIn(world, *unit, 300), 0);
    EXPECT_EQ(unit->GetDeployment(), kScenDeploymentDeployed);
}

TEST(ScenDefendEventTest, EntrenchedAndFortifiedUnitsStayAtTheirLevel)
{
    for (const std::int32_t level : {kScenDeploymentEntrenched, kScenDeploymentFortified}) {
        TaskEventTestWorld world;
        ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
        unit->SetDeployment(level);
        // 10000 minutes is over eighty times the time for digging in, so waiting alone neither
        // raises a unit from these two levels nor lowers it.
        unit->SetActionTime(world.Now() - FPDuration(10000));
        Step(world, *unit);
        EXPECT_EQ(unit->GetDeployment(), level);
    }
}

TEST(ScenDefendEventTest, CohesionComesBackByTaskTypeAndLight)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        double cohesion;
        int hour;
        std::int32_t gain;
    };
    // Raw 61 is about 0.015 of full cohesion. Night halves the gain and drops the fraction, 61 / 2
    // = 30. A moving unit gains 20 from cohesion 0.5 but 41 from 0.2, so the starting value
    // decides the rate as well as the result.
    const Case cases[] = {
        {"reorg by day", TaskType::kReorg, 0.5, 12, 61},
        {"reorg at night", TaskType::kReorg, 0.5, 22, 30},
        {"move, shaken", TaskType::kMove, 0.2, 12, 41},
        {"move", TaskType::kMove, 0.5, 12, 20},
        {"assault, shaken", TaskType::kAssault, 0.1, 12, 41},
        {"defend", TaskType::kDefend, 0.5, 12, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        world.SetNow(0, c.hour);
        ScenRealForce* unit = world.AddUnit(c.taskType);
        unit->SetCohesion(CPodFloat(c.cohesion));
        // Read back from the unit because 0.2 and 0.1 have no exact raw form; the gain is then the
        // difference between two stored values.
        const CPodFloat before = unit->GetCohesion();
        ScenDefendEvent::RecoverCohesion(*unit, c.taskType, world.Now());
        EXPECT_EQ(unit->GetCohesion().GetRaw() - before.GetRaw(), c.gain);
    }
}

TEST(ScenDefendEventTest, RecentFireStopsTheRecovery)
{
    struct Case
    {
        const char* name;
        // A pointer to the setter lets one loop write whichever of the four hit times the row
        // names and leave the other three as AddUnit made them.
        void (ScenRealForce::*setter)(FPDateTime);
        int minutesAgo;
        bool recovers;
    };
    const Case cases[] = {
        {"shelled 4 minutes ago", &ScenRealForce::SetLastBombardedTime, 4, false},
        {"shelled 5 minutes ago", &ScenRealForce::SetLastBombardedTime, 5, true},
        {"struck 4 minutes ago", &ScenRealForce::SetLastAirStrikeTime, 4, false},
        {"men under fire 2 minutes ago", &ScenRealForce::SetLastAntiPersonnelHitTime, 2, false},
        {"men under fire 3 minutes ago", &ScenRealForce::SetLastAntiPersonnelHitTime, 3, true},
        {"vehicles under fire 2 minutes ago", &ScenRealForce::SetLastAntiArmourHitTime, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        ScenRealForce* unit = world.AddUnit(TaskType::kReorg);
        unit->SetCohesion(CPodFloat(0.5));
        (unit->*c.setter)(world.Now() - FPDuration(c.minutesAgo));
        // The waiting times end exactly on their limit: a shelling stops recovery at 4 minutes but
        // no longer at 5, and fire on men at 2 but no longer at 3.
        ScenDefendEvent::RecoverCohesion(*unit, TaskType::kReorg, world.Now());
        EXPECT_EQ(unit->GetCohesion() > CPodFloat(0.5), c.recovers);
    }
}

TEST(ScenDefendEventTest, CohesionNeverRecoversBeyondOne)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kReorg);
    // 4090 + 61 would be 4151, and even the night gain of 30 would give 4120, so the sum passes
    // 4096 at any hour and has to be cut to exactly 1.
    unit->SetCohesion(CPodFloat::FromRaw(4090));
    ScenDefendEvent::RecoverCohesion(*unit, TaskType::kReorg, world.Now());
    EXPECT_EQ(unit->GetCohesion(), CPodFloat(1));
}

TEST(ScenDefendEventTest, TheExertionOfAStepFollowsTheFirstRuleThatApplies)
{
    struct Case
    {
        const char* name;
        std::int32_t taskType;
        std::int32_t deployment;
        int hour;
        int underFireMinutesAgo; // 0: never
        int enemyDistance;       // 0: no enemy known
        std::int32_t raw;
    };
    // Earlier rules hide later ones. Fire 9 minutes ago gives 3072 although the unit is resting;
    // at 10 minutes the rest rule applies and the figure turns negative. For a defender, being
    // undeployed outranks both the night and an enemy at 1000.
    const Case cases[] = {
        {"under fire", TaskType::kRest, kScenDeploymentDeployed, 22, 9, 0, 3072},
        {"resting at night", TaskType::kRest, kScenDeploymentDeployed, 22, 10, 0, -4096},
        {"resting by day", TaskType::kRest, kScenDeploymentDeployed, 12, 0, 0, -3072},
        {"resting undeployed", TaskType::kRest, kScenDeploymentTakingCover, 12, 0, 0, 2458},
        {"assault", TaskType::kAssault, kScenDeploymentDeployed, 12, 0, 0, 2826},
        {"defending undeployed", TaskType::kDefend, kScenDeploymentTakingCover, 22, 0, 1000, 2458},
        {"defending at night, enemy near", TaskType::kDefend, kScenDeploymentDugIn, 22, 0, 1000, -1638},
        {"defending at night, enemy far", TaskType::kDefend, kScenDeploymentDugIn, 22, 0, 2000, -2744},
        {"defending by day, enemy near", TaskType::kDefend, kScenDeploymentDugIn, 12, 0, 2000, 1229},
        {"defending by day, no enemy", TaskType::kDefend, kScenDeploymentDugIn, 12, 0, 0, 614},
        {"building no bridge", TaskType::kConstructBridge, kScenDeploymentDeployed, 12, 0, 0, 614},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        world.SetNow(0, c.hour);
        auto* side = new ScenSide();
        world.fixture.database->AddObject(side);
        ScenRealForce* unit = world.AddUnit(c.taskType);
        unit->SetSide(side);
        unit->SetDeployment(c.deployment);
        if (c.underFireMinutesAgo > 0)
            unit->SetLastAntiPersonnelHitTime(world.Now() - FPDuration(c.underFireMinutesAgo));
        if (c.enemyDistance > 0) {
            auto* enemy = new ScenIntelEnemyForce();
            world.fixture.database->AddObject(enemy);
            enemy->SetStatus(kScenForceOnMap);
            // Adding the unit's radius makes enemyDistance the gap from the unit's edge and not
            // from its location. What counts as near depends on the light: 2000 is still near by
            // day but far at night, when 1000 is near.
            enemy->SetLocation(unit->GetLocation() + FPPoint<std::int32_t>{unit->GetRadius() + c.enemyDistance, 0});
            side->GetKnownEnemies().emplace_back(enemy);
        }
        // The step is made last, when hour, side, deployment, hits and enemies are in place, so
        // the figure is right whenever the step works it out.
        const ScenDefendEvent* step = world.MakeStep<ScenDefendEvent>(*unit);
        EXPECT_EQ(step->GetExertionFactor().GetRaw(), c.raw);
    }
}

TEST(ScenDefendEventTest, AStepClockAheadOfTheGameDoesNotCountAsTimeSpent)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = AddAverageUnit(world, TaskType::kDefend);
    unit->SetDeployment(kScenDeploymentDeployed);
    // The time spent comes to minus 30 minutes. If that wrapped round to a huge positive span, it
    // would exceed the 120 minutes and the unit would dig in at once.
    unit->SetActionTime(world.Now() + FPDuration(30));
    Step(world, *unit);
    EXPECT_EQ(unit->GetDeployment(), kScenDeploymentDeployed);
}
