/*
 * Checks one minute of movement: the drift of cohesion toward the formation's target, the
 * exertion, and what Execute does to the unit's place, facing, pace and deployment. The smaller
 * tests call NextCohesion directly or hand a step its destination. The last one lets
 * TaskDoctrine::ScheduleMove make each step, sets the time to the step's own and runs it, until
 * the task reports arrival. Facing and rate come from the task's route, so the route has to be set
 * before Execute. Raw figures count 4096 as 1.
 */
#include "events/TaskEventTestWorld.h"

#include "estab/EstabFormationEffects.h"
#include "events/ScenMoveEvent.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using MoveEventPoint = FPPoint<std::int32_t>;

// Raw cohesion after one move step from the raw value toward the raw target.
std::int32_t MoveEventNextRaw(TaskEventTestWorld& world, ScenRealForce& unit, std::int32_t from, std::int32_t target)
{
    // The starting value goes in through the unit because NextCohesion reads it there; only the
    // target is an argument.
    unit.SetCohesion(CPodFloat::FromRaw(from));
    return ScenMoveEvent::NextCohesion(unit, CPodFloat::FromRaw(target), world.Now()).GetRaw();
}

// A unit with average commander, staff and training (each factor 1.0).
ScenRealForce* MoveEventAverageUnit(TaskEventTestWorld& world)
{
    // Staff quality is left as AddUnit made it. A default whose factor is not 1.0 would shift the
    // expected drift figures.
    ScenRealForce* unit = world.AddUnit(TaskType::kMove);
    unit->SetTraining(CPodFloat(0.5));
    auto* commander = new ScenCommander();
    world.fixture.database->AddObject(commander);
    commander->SetLeadership(CPodFloat(0.5));
    unit->SetCommander(commander);
    return unit;
}
} // namespace

TEST(ScenMoveEventTest, CohesionDriftsByTheLightTheHitsAndTheUnitsRatings)
{
    struct Case
    {
        const char* name;
        int hour;
        int struckAgo;  // minutes; 0: never
        int shelledAgo; // minutes; 0: never
        std::int32_t from;
        std::int32_t target;
        std::int32_t expected;
    };
    // 0.9 is raw 3686, 0.5 raw 2048, 0.52 raw 2130, 0.3 raw 1229.
    const Case cases[] = {
        {"day fall", 12, 0, 0, 3686, 2048, 3686 - 41},
        // Night doubles the fall, a bombardment three minutes ago triples it.
        {"night and shelled", 2, 0, 3, 3686, 2048, 3686 - 41 * 6},
        // A hit exactly five minutes ago no longer counts.
        {"shelled five minutes ago", 12, 0, 5, 3686, 2048, 3686 - 41},
        {"struck four minutes ago", 12, 4, 0, 3686, 2048, 3686 - 41 * 4},
        // The fall stops at the target.
        {"lands on the target", 2, 0, 3, 2130, 2048, 2048},
        {"day rise", 12, 0, 0, 1229, 2048, 1229 + 10},
        // 10 x 0.5 = 5, x 0.25 = 1, x 0.33 = 0 (raw products truncate).
        {"night rise after hits", 2, 2, 4, 1229, 2048, 1229},
        {"rise stops at the target", 12, 0, 0, 2045, 2048, 2048},
        {"at the target", 12, 0, 0, 2048, 2048, 2048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        // The hour decides between day and night, and it is set before the hits because their
        // times are counted back from Now.
        world.SetNow(0, c.hour, 30);
        ScenRealForce* unit = MoveEventAverageUnit(world);
        if (c.struckAgo != 0)
            unit->SetLastAirStrikeTime(world.Now() - FPDuration(c.struckAgo));
        if (c.shelledAgo != 0)
            unit->SetLastBombardedTime(world.Now() - FPDuration(c.shelledAgo));
        // The change must not carry past the target. From 2130 the night fall after shelling is 41
        // x 6 = 246 and would reach 1884; from 2045 the rise of 10 would reach 2055. Both have to
        // end on 2048, or cohesion would swing around the target from minute to minute.
        EXPECT_EQ(MoveEventNextRaw(world, *unit, c.from, c.target), c.expected);
    }
}

TEST(ScenMoveEventTest, GoodLeadershipStaffAndTrainingSlowTheFallAndSpeedTheRise)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = MoveEventAverageUnit(world);
    // With all three ratings at 1 a fall shrinks to about a third, 41 x 0.32 = 13.1, and a rise
    // doubles, 10 x 2.16 = 21.6. Rounding goes down both times, so the negative change grows to
    // -14 and the positive one is cut to 21.
    unit->SetTraining(CPodFloat(1));
    unit->SetStaffQuality(CPodFloat(1));
    unit->GetCommander()->SetLeadership(CPodFloat(1));
    // Falling: 0.8 x 0.8 x 0.5 (raw 1310) of raw -41, the product rounded
    // down to -14; rising: 1.2 x 1.2 x 1.5 (raw 8845) of raw 10 gives 21.
    EXPECT_EQ(MoveEventNextRaw(world, *unit, 3686, 2048), 3686 - 14);
    EXPECT_EQ(MoveEventNextRaw(world, *unit, 1229, 2048), 1229 + 21);
}

TEST(ScenMoveEventTest, ExertionByMoveRateAndMountedMovement)
{
    TaskEventTestWorld world;
    ScenRealForce* foot = world.AddUnit(TaskType::kMove);
    // The maximum rate costs 1.2 (raw 4916) and the normal one 0.6 (raw 2458). A new step is made
    // after each change of rate, so no figure depends on a step made earlier.
    foot->GetTask()->SetMoveRate(TaskMoveRate::kMax);
    EXPECT_EQ(world.MakeStep<ScenMoveEvent>(*foot)->GetExertionFactor().GetRaw(), 4916);
    foot->GetTask()->SetMoveRate(TaskMoveRate::kNormal);
    EXPECT_EQ(world.MakeStep<ScenMoveEvent>(*foot)->GetExertionFactor().GetRaw(), 2458);

    EstabForce* armour = world.AddEstab(kEstabRoleBase);
    armour->SetMoveType(kEstabMoveTracked);
    armour->SetTargetClass(kEstabTargetHard);
    ScenRealForce* mounted = world.AddUnit(TaskType::kMove);
    mounted->SetEstab(armour);
    mounted->GetTask()->SetMoveRate(TaskMoveRate::kNormal);
    // Stops the test if the tracked, hard-target setup does not make the unit mounted. The next
    // figure, half of the 2458 on foot, would mean nothing otherwise.
    ASSERT_TRUE(mounted->CanMoveMounted());
    EXPECT_EQ(world.MakeStep<ScenMoveEvent>(*mounted)->GetExertionFactor().GetRaw(), 1229);
}

TEST(ScenMoveEventTest, TheStepPlacesTurnsAndPacesTheUnitAndUndeploysIt)
{
    for (const std::int32_t rout : {kScenRoutNormal, kScenRoutRetreating}) {
        SCOPED_TRACE(rout);
        TaskEventTestWorld world;
        ScenRealForce* unit = MoveEventAverageUnit(world);
        unit->SetDeployment(kScenDeploymentDugIn);
        unit->SetRoutStatus(rout);
        // 0.9 lies above the marching target, so the drift has to show as a fall at the end of the
        // step.
        unit->SetCohesion(CPodFloat(0.9));
        ScenTask* task = unit->GetTask();
        // The step holds where the minute ends, a facing of 1 radian (raw 4096) and a rate of 6. A
        // retreating unit gets half a turn on top, pi x 4096 = 12868, which makes 16964.
        task->GetRoute().SetStep(MoveEventPoint(3100, 3000), CPodFloat(1), CPodFloat(6));
        auto* move = world.MakeStep<ScenMoveEvent>(*unit);
        move->SetDestination(MoveEventPoint(3100, 3000));
        move->Execute();
        EXPECT_EQ(unit->GetLocation(), MoveEventPoint(3100, 3000));
        EXPECT_EQ(unit->GetDeployment(), kScenDeploymentUndeployed);
        // Retreating units face back along the route; no wrap-around.
        EXPECT_EQ(unit->GetFacing().GetRaw(), rout == kScenRoutRetreating ? 4096 + 12868 : 4096);
        EXPECT_EQ(unit->GetMoveRate(), CPodFloat(6));
        EXPECT_EQ(unit->GetLastMoveTime(), world.Now());
        EXPECT_LT(unit->GetCohesion(), CPodFloat(0.9));
    }
}

TEST(ScenMoveEventTest, TheCohesionTargetIsTheFormationsStoredValue)
{
    TaskEventTestWorld world;
    auto* line = new EstabFormationEffects();
    world.estab.database.AddObject(line);
    line->SetFormationType(kEstabFormationLine);
    line->SetFactor(CPodFloat(0.8));
    // Two enumerations meet here: the effects are filed under the kEstab formation type, while the
    // unit carries the kScen one. The step has to get from the second to the first to find 0.8.
    world.fixture.scenario->SetFormationEffects(kEstabFormationLine, line);
    ScenRealForce* unit = MoveEventAverageUnit(world);
    unit->SetFormation(kScenFormationLine);
    unit->SetCohesion(CPodFloat(0.6));
    auto* move = world.MakeStep<ScenMoveEvent>(*unit);
    // The destination is where the unit already stands, so the test turns on cohesion alone. The
    // 10 expected below is the plain daytime rise with average ratings.
    move->SetDestination(unit->GetLocation());
    move->Execute();
    EXPECT_EQ(unit->GetCohesion().GetRaw(), CPodFloat(0.6).GetRaw() + 10) << "rising toward 0.8, not falling to 0.5";
}

TEST(ScenMoveEventTest, TheDestinationSurvivesAFile)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = world.AddUnit(TaskType::kMove);
    ScenRealForce* ahead = world.AddUnit(TaskType::kMove, MoveEventPoint(3500, 3000));
    // The unit ahead is set on the unit before the step is made, and it is the loaded event that
    // has to return it.
    unit->SetUnitAhead(ahead);
    auto* move = world.MakeStep<ScenMoveEvent>(*unit);
    move->SetDestination(MoveEventPoint(3200, 3400));
    // The IDs are noted before the file is written, because the objects are looked up afresh
    // afterwards and the earlier pointers are not used again.
    const std::int32_t moveID = move->GetObjectID();
    const std::int32_t aheadID = ahead->GetObjectID();

    world.fixture.scenario->SetMap(nullptr);
    ScenTestFile file;
    ASSERT_TRUE(world.fixture.WriteAndReopen(file.GetPath(), ScenVersions::kScenVersionCurrent));
    auto* loaded =
        dynamic_cast<ScenMoveEvent*>(world.fixture.database->GetObject(ScenMoveEvent::GetStaticClassID(), moveID));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetDestination(), MoveEventPoint(3200, 3400));
    ASSERT_NE(loaded->GetUnitAhead(), nullptr);
    EXPECT_EQ(loaded->GetUnitAhead()->GetObjectID(), aheadID);
}

TEST(ScenMoveEventTest, MoveStepsCarryTheUnitAlongItsPlannedRouteMinuteByMinute)
{
    TaskEventTestWorld world;
    ScenRealForce* unit = MoveEventAverageUnit(world);
    EstabForce* infantry = world.AddEstab(kEstabRoleLine);
    infantry->SetMoveType(kEstabMoveFoot);
    infantry->SetSpeed(TaskMoveRate::kNormal, CPodFloat(6));
    unit->SetEstab(infantry);
    unit->SetCohesion(CPodFloat(0.9));
    ScenTask* task = unit->GetTask();
    task->AssignWaypoints({MoveEventPoint(3400, 3200)});
    // The legs measure 100, 141, 141 and 100 metres, 482 in all, so at 100 m a minute the march
    // needs at least five steps. The limit of 30 leaves room for slower ground and ends the loop
    // if the unit never arrives.
    const std::vector<MoveEventPoint> path{{3000, 3000}, {3100, 3000}, {3200, 3100}, {3300, 3200}, {3400, 3200}};
    FPRouteOutput route;
    route.GetPoints().assign(path.begin(), path.end());
    task->SetRoute(route);

    // On foot at 6 km/h a minute's step is at most 100 m, less on harder
    // ground; every step ends on the path (within the metre or two a point
    // on a diagonal is rounded by), facing along the leg it is on.
    std::size_t leg = 0;
    std::int32_t lastCohesion = unit->GetCohesion().GetRaw();
    for (int minute = 0; minute < 30 && !task->IsForceAtLocation(); ++minute) {
        SCOPED_TRACE(minute);
        const MoveEventPoint before = unit->GetLocation();
        // The order matters: scheduling makes a step due one minute ahead, the game time is then
        // set to it, and only then does it run. The task's event is fetched again in each round so
        // that the newly scheduled step is the one executed.
        TaskDoctrine::ScheduleMove(*task);
        auto* move = dynamic_cast<ScenMoveEvent*>(task->GetTaskEvent());
        ASSERT_NE(move, nullptr);
        EXPECT_EQ(move->GetTime(), world.Now() + FPDuration(1));
        world.SetNow(move->GetTime());
        move->Execute();
        const MoveEventPoint at = unit->GetLocation();
        EXPECT_GT(before.DistanceTo(at), 0);
        EXPECT_LE(before.DistanceTo(at), 100);
        // A point is on a leg when its distances to both ends add up to the leg's length, give or
        // take 2 m. At (3150, 3050), leg 0 gives 158 + 71 = 229 against 100, so the index moves on
        // to leg 1, where 71 + 71 = 142 fits 141 + 2. The index never goes down, so a unit that
        // turned back would run off the end of the path.
        while (leg + 1 < path.size() &&
               path[leg].DistanceTo(at) + at.DistanceTo(path[leg + 1]) > path[leg].DistanceTo(path[leg + 1]) + 2)
            ++leg;
        ASSERT_LT(leg + 1, path.size()) << "on the path, never back";
        // A unit standing exactly on a corner still fits the leg that led there, so that leg's
        // bearing is the one expected.
        EXPECT_EQ(unit->GetFacing(), path[leg].BearingTo(path[leg + 1]));
        EXPECT_GT(unit->GetMoveRate(), CPodFloat(0));
        EXPECT_LE(unit->GetMoveRate(), CPodFloat(6));
        // The fall can stay strict for the whole march: at 41 a minute, thirty steps take 1230
        // from 3686 and leave 2456, still above the target of 2048.
        EXPECT_LT(unit->GetCohesion().GetRaw(), lastCohesion) << "drifts toward the column's 0.5";
        lastCohesion = unit->GetCohesion().GetRaw();
    }
    // The loop also ends when its 30 minutes run out, and this check tells arrival from that.
    EXPECT_TRUE(task->IsForceAtLocation());
}
