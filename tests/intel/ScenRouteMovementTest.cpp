/*
 * Checks how a ScenRoute turns a unit's state into one minute of movement. Each test builds a
 * MoveFixture, a unit with a task on a route laid by hand, changes the state under test, and then
 * asks the route for MovementStep, GetMoveStatus, DiffersFrom or FormationPacing. MovementStep
 * leaves its result in the route (step position, speed, facing and reached index) and does not
 * move the unit, so a test that takes a second step must first carry the position and the reached
 * index over itself. Expected speeds are written before ground and weather, and the fixture
 * supplies those two factors.
 */
#include "events/TaskEventTestWorld.h"

#include "events/ScenWeatherConditions.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using MovePoint = FPPoint<std::int32_t>;

// A unit whose fatigue can be set beyond the 0.9 that a unit's own fatigue
// points are held to, for the rules that read the fraction above it.
class MoveTiredForce : public ScenRealForce
{
public:
    // A negative m_fatigue means not set and falls back to the base class; zero counts as set,
    // which lets the speed cases ask for a fully rested unit.
    CPodFloat GetFatigue() const override { return m_fatigue < CPodFloat() ? ScenRealForce::GetFatigue() : m_fatigue; }
    CPodFloat m_fatigue = CPodFloat(-1);
};

// A unit of its own establishment at (3000, 3000) on a straight route east,
// its task's location far along it.
struct MoveFixture
{
    explicit MoveFixture(std::int32_t moveType, CPodFloat speed, std::int32_t taskType = TaskType::kMove)
    {
        // A base rides its vehicles without having them counted.
        estab = world.AddEstab(moveType == kEstabMoveFoot ? kEstabRoleLine : kEstabRoleBase);
        estab->SetMoveType(moveType);
        estab->SetTargetClass(moveType == kEstabMoveFoot ? kEstabTargetSoft : kEstabTargetHard);
        // Both rates get the same speed, so a test's figure holds whichever of the two is read.
        estab->SetSpeed(TaskMoveRate::kMax, speed);
        estab->SetSpeed(TaskMoveRate::kNormal, speed);
        unit = new MoveTiredForce();
        world.fixture.database->AddObject(unit);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation({3000, 3000});
        unit->SetEstab(estab);
        task = new ScenTask();
        world.fixture.database->AddObject(task);
        task->SetType(taskType);
        task->SetStatus(1);
        auto* group = new ScenForceGroup();
        world.fixture.database->AddObject(group);
        task->SetForceGroup(group);
        task->SetForce(unit);
        unit->SetTask(task);
        unit->SetCohesion(CPodFloat(1));
        task->SetMoveRate(TaskMoveRate::kNormal);
        // Thirty-one points 100 m apart, so point i lies at x = 3000 + 100 * i; the tests turn
        // positions into indices and back by this.
        std::vector<MovePoint> path;
        for (std::int32_t x = 3000; x <= 6000; x += 100)
            path.push_back({x, 3000});
        // Tests that call AssignWaypoints again move the task's location and leave this route as
        // it is.
        task->AssignWaypoints({path.back()});
        FPRouteOutput route;
        route.GetPoints().assign(path.begin(), path.end());
        task->SetRoute(route);
    }

    // The weather's factor and the ground's for the kind of movement.
    CPodFloat GroundAndWeather(std::int32_t kind, std::int32_t step)
    {
        // The ground's factor is a mean over a step of the given length, so the caller must know
        // that length before asking.
        ScenWeatherConditions weather;
        world.region->GetCurrentWeather(weather);
        const CPodFloat w = world.region->GetMovementFactor(kind, weather);
        return w * task->GetRoute().GetMeanTerrainFactor(step, kind, unit->GetFormation());
    }

    TaskEventTestWorld world;
    EstabForce* estab = nullptr;
    MoveTiredForce* unit = nullptr;
    ScenTask* task = nullptr;
};
} // namespace

TEST(ScenRouteMovementTest, TheSpeedModelCapsFeetAndScalesByRoutAndCondition)
{
    struct Case
    {
        const char* name;
        std::int32_t moveType;
        double estabSpeed;
        std::int32_t rout;
        double fatigue;
        double cohesion;
        double expected; // km/h before the ground and the weather
    };
    // The spent and scattered case has 0.7 for fatigue and 0.7 for cohesion, together 0.49, which
    // the floor lifts to 0.5: 6 km/h becomes 3. The cap of 6 on feet does not hold in a retreat or
    // rout, which start from 9 instead: 9 * 1.4 = 12.6 and 9 * 1.8 = 16.2.
    const Case cases[] = {
        {"on foot the rate's speed is held to 6", kEstabMoveFoot, 20, kScenRoutNormal, 0, 1, 6},
        {"slower feet keep their own", kEstabMoveFoot, 4, kScenRoutNormal, 0, 1, 4},
        {"retreat: 9 km/h without a rate, x 1.4", kEstabMoveFoot, 20, kScenRoutRetreating, 0, 1, 12.6},
        {"rout: x 1.8", kEstabMoveFoot, 20, kScenRoutRouting, 0, 1, 16.2},
        {"tired on foot: 0.7 + 0.3 x 0.1", kEstabMoveFoot, 20, kScenRoutNormal, 0.9, 1, 4.38},
        {"loose: 0.7 + 0.3 x 0.4 / 0.8", kEstabMoveFoot, 20, kScenRoutNormal, 0, 0.4, 5.1},
        {"spent and scattered: never below half pace", kEstabMoveFoot, 20, kScenRoutNormal, 1, 0, 3},
        {"cohesion is no matter to a rout", kEstabMoveFoot, 20, kScenRoutRouting, 0, 0, 16.2},
        {"tracks", kEstabMoveTracked, 30, kScenRoutNormal, 0, 1, 30},
        {"spent on tracks: 0.8", kEstabMoveTracked, 30, kScenRoutNormal, 1, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveFixture fixture(c.moveType, CPodFloat(c.estabSpeed));
        fixture.unit->SetRoutStatus(c.rout);
        fixture.unit->m_fatigue = CPodFloat(c.fatigue);
        fixture.unit->SetCohesion(CPodFloat(c.cohesion));
        // The retreat point is the route's own last point, so the retreating and routing cases
        // still step east and the position check below fits them too.
        fixture.unit->SetRetreatDestination({6000, 3000});
        ScenRoute& route = fixture.task->GetRoute();
        ASSERT_EQ(route.MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveStepping);
        const CPodFloat speed = route.GetStepSpeed();
        const std::int32_t kind = c.moveType == kEstabMoveFoot ? 1 : 5;
        // The terrain factor depends on the step's length and the length on the speed, so the test
        // takes the length from the speed the route reported: 6 km/h is 6 * 1000 / 60 = 100 m in
        // the minute, with fractions cut off.
        const std::int32_t step = (speed * 1000 / 60).ToInt();
        const CPodFloat expected = CPodFloat(c.expected) * fixture.GroundAndWeather(kind, step);
        // The tolerance is 8 raw units of the fixed-point number, not km/h, and leaves room for
        // rounding in the chained products.
        EXPECT_NEAR(speed.GetRaw(), expected.GetRaw(), 8) << speed.ToDouble() << " km/h";
        // The step walks that far along the route, east.
        EXPECT_NEAR(route.GetStepPosition().x - 3000, step, 1);
        EXPECT_EQ(route.GetStepPosition().y, 3000);
    }
}

TEST(ScenRouteMovementTest, AnExhaustedForceWhoseStepWouldBeAMetreHalts)
{
    // 0.05 km/h is 0.05 * 1000 / 60 = 0.83 m a minute before other factors, so the step comes to a
    // metre at most.
    MoveFixture fixture(kEstabMoveFoot, CPodFloat(0.05));
    fixture.unit->SetFacing(CPodFloat(2));
    ScenRoute& route = fixture.task->GetRoute();
    fixture.unit->m_fatigue = CPodFloat(0.95);
    EXPECT_EQ(route.MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveHalted);
    EXPECT_EQ(route.GetStepPosition(), fixture.unit->GetLocation());
    EXPECT_EQ(route.GetStepFacing(), CPodFloat(2)) << "the facing stays";
    EXPECT_EQ(route.GetStepSpeed(), CPodFloat());
    // A halt still fills in the step; with the reached index equal to the progress, the unit gains
    // no ground along its route.
    EXPECT_EQ(route.GetReachedIndex(), route.GetProgressIndex());

    // Merely tired, it still creeps its metre.
    fixture.unit->m_fatigue = CPodFloat(0.9);
    EXPECT_EQ(route.MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveStepping);
    EXPECT_EQ(route.GetStepPosition(), MovePoint(3001, 3000));
}

TEST(ScenRouteMovementTest, ArmourAssaultingSlowsToTheInfantrysPaceNearItsObjective)
{
    struct Case
    {
        std::int32_t targetClass;
        std::int32_t distance; // from the unit's edge to the objective
        // Expected metres in the minute. The figures fit a cap that stays at 75 up to 500 m and
        // then climbs by 0.075 per metre: 75 + 500 * 0.075 = 112.5, cut to 112, at 1000 m, and 75
        // + 700 * 0.075 = 127.5, cut to 127, at 1200 m.
        std::int32_t step;
    };
    // Mixed units dismount to assault, so their feet already keep them
    // within the Mixed caps (100 to 200 m); the tanks need the cap.
    const Case cases[] = {
        {kEstabTargetHard, 500, 75},
        {kEstabTargetHard, 300, 75},
        {kEstabTargetHard, 1000, 112},
        {kEstabTargetHard, 1200, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        MoveFixture fixture(kEstabMoveTracked, CPodFloat(40), TaskType::kAssault);
        fixture.estab->SetTargetClass(c.targetClass);
        const std::int32_t radius = fixture.unit->GetRadius();
        fixture.task->AssignWaypoints({MovePoint(3000 + c.distance - radius, 3000)});
        ScenRoute& route = fixture.task->GetRoute();
        ASSERT_EQ(route.MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveStepping);
        EXPECT_EQ(route.GetStepPosition(), MovePoint(3000 + c.step, 3000));
    }
    // Beyond 1500 m the tanks keep their own pace (some 150 m a minute on
    // this ground), more than the cap at 1200 m.
    MoveFixture far(kEstabMoveTracked, CPodFloat(40), TaskType::kAssault);
    far.task->AssignWaypoints({MovePoint(6000, 3000)});
    ASSERT_EQ(far.task->GetRoute().MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveStepping);
    EXPECT_GT(far.task->GetRoute().GetStepPosition().x - 3000, 127);
}

TEST(ScenRouteMovementTest, AForceOnItsLocationOrWithoutARouteDoesNotMove)
{
    MoveFixture fixture(kEstabMoveFoot, CPodFloat(6));
    std::int32_t code = 0;
    ScenCrossingPoint* crossing = nullptr;
    // The route still has its points, so it is the location equal to the unit's place that stops
    // the move.
    fixture.task->AssignWaypoints({fixture.unit->GetLocation()});
    EXPECT_FALSE(fixture.task->GetRoute().GetMoveStatus(code, crossing));
    EXPECT_EQ(code, ScenRoute::kMoveNone);

    fixture.task->AssignWaypoints({MovePoint(6000, 3000)});
    EXPECT_TRUE(fixture.task->GetRoute().GetMoveStatus(code, crossing));
    EXPECT_EQ(code, ScenRoute::kMoveStepping);

    fixture.task->ResetRoute();
    EXPECT_FALSE(fixture.task->GetRoute().GetMoveStatus(code, crossing));
    EXPECT_EQ(code, ScenRoute::kMoveNone);
}

TEST(ScenRouteMovementTest, TheWalkEndsOnTheLastPointOfAShortRoute)
{
    // The walk ends on every route, here one far shorter than the step.
    MoveFixture fixture(kEstabMoveTracked, CPodFloat(40));
    FPRouteOutput route;
    route.GetPoints().assign({MovePoint(3000, 3000), MovePoint(3100, 3000), MovePoint(3200, 3000)});
    fixture.task->SetRoute(route);
    fixture.task->AssignWaypoints({MovePoint(3200, 3000)});
    ScenRoute& record = fixture.task->GetRoute();
    ASSERT_EQ(record.MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveStepping);
    EXPECT_EQ(record.GetStepPosition(), MovePoint(3100, 3000)) << "the point before the last ends a long step";
    // The reached index may be one past the last point, hence at most 3 for three points; a larger
    // value would show the walk running beyond the route's end.
    EXPECT_LE(record.GetReachedIndex(), 3);
    // MovementStep only works the step out. The unit and the progress are carried forward by hand,
    // so that the second call starts from 3100 and not from 3000 again.
    fixture.unit->SetLocation(record.GetStepPosition());
    record.SetProgressIndex(record.GetReachedIndex());
    ASSERT_EQ(record.MovementStep(CPodFloat(1), ScenRoute::kNoLimit, 0), ScenRoute::kMoveStepping);
    EXPECT_EQ(record.GetStepPosition(), MovePoint(3200, 3000));
    EXPECT_LE(record.GetReachedIndex(), 3);
}

TEST(ScenRouteMovementTest, ARouteDiffersByTheShareOfItsFirstPointsOffTheRemainingRoute)
{
    MoveFixture fixture(kEstabMoveFoot, CPodFloat(6));
    ScenRoute& own = fixture.task->GetRoute();
    FPRouteOutput same;
    FPRouteOutput apart;
    FPRouteOutput empty;
    // Eleven points each: one set lies on the fixture's route, the other 500 m to the side of it
    // over its whole length.
    for (std::int32_t x = 3000; x <= 4000; x += 100) {
        same.GetPoints().push_back({x, 3000});
        apart.GetPoints().push_back({x, 3500});
    }
    // The other route's first point is the force's place, so the points
    // after it are set against the remaining route from the progress.
    own.SetProgressIndex(1);
    // None of the first set lies off the route and all of the second do, so a share of 0.5 falls
    // clearly between them.
    EXPECT_FALSE(own.DiffersFrom(same, 600, CPodFloat(0.5)));
    EXPECT_TRUE(own.DiffersFrom(apart, 600, CPodFloat(0.5)));
    EXPECT_FALSE(own.DiffersFrom(empty, 600, CPodFloat(0.5))) << "no new route differs from nothing";
    // 50 m is less than the 100 m between two points, so the answer is no although the routes lie
    // apart.
    EXPECT_FALSE(own.DiffersFrom(apart, 50, CPodFloat(0.5))) << "too short a stretch to judge";
    fixture.task->ResetRoute();
    EXPECT_TRUE(fixture.task->GetRoute().DiffersFrom(same, 600, CPodFloat(0.5))) << "anything beats no route";
}

TEST(ScenRouteMovementTest, AStepEndingOnGroundTheForceCannotEnterGoesOnToTheSegmentsEnd)
{
    // Tanks held to 130 m stop between the route's second and third points,
    // on open ground.
    MoveFixture open(kEstabMoveTracked, CPodFloat(30));
    // The second argument limits the step in metres: 3000 + 130 = 3130, between the points at 3100
    // and 3200.
    ASSERT_EQ(open.task->GetRoute().MovementStep(CPodFloat(1), 130, 0), ScenRoute::kMoveStepping);
    EXPECT_EQ(open.task->GetRoute().GetStepPosition(), MovePoint(3130, 3000));

    // A river runs through that cell: the step goes on to the segment's end.
    MoveFixture river(kEstabMoveTracked, CPodFloat(30));
    constexpr std::int32_t kMajorRiverLayer = 10;
    river.world.map.AddLine(kMajorRiverLayer, {{3150, 2000}, {3150, 4000}});
    // The table has to be built again once the river line is in the map; the assertion after it
    // confirms that the cell is closed to tracks before the step is tried.
    ScenScenario::GetTerrainTable()->Build();
    ASSERT_FALSE(ScenScenario::GetMovementTable(kEstabMoveTracked, 0)->IsSetAt({3130, 3000})) << "the fixture";
    ScenRoute& route = river.task->GetRoute();
    ASSERT_EQ(route.MovementStep(CPodFloat(1), 130, 0), ScenRoute::kMoveStepping);
    EXPECT_EQ(route.GetStepPosition(), MovePoint(3200, 3000));
    // The point at 3200 has index 2, so the reached index names the point after the one the step
    // ended on.
    EXPECT_EQ(route.GetReachedIndex(), 3);
}

TEST(ScenRouteMovementTest, APacedMemberAheadOfItsLeadWaitsAtTheStartAndWhileItsSuperiorMoves)
{
    struct Case
    {
        const char* name;
        // This and the next age are both held against five minutes, and at exactly five the wait
        // is already over.
        std::int32_t sinceStart;         // minutes
        std::int32_t sinceSuperiorMoved; // minutes
        // The member stands at point 10, so 5 puts the lead five points behind it and 15 five
        // points in front.
        std::int32_t leadProgress;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"ahead, in the first minutes", 2, 60, 5, ScenRoute::kMoveNone},
        {"ahead, the superior just moved", 60, 2, 5, ScenRoute::kMoveNone},
        {"ahead, the superior still for five minutes", 60, 5, 5, ScenRoute::kMoveStepping},
        {"ahead, five minutes into the game", 5, 60, 5, ScenRoute::kMoveStepping},
        {"behind its lead it closes up", 2, 2, 15, ScenRoute::kMoveStepping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MoveFixture member(kEstabMoveFoot, CPodFloat(4));
        TaskEventTestWorld& world = member.world;
        // The clock must be set before the leader's last move time, which is counted back from
        // Now() below.
        world.SetNow(world.fixture.scenario->GetStartTime() + FPDuration(c.sinceStart));

        // The lead goes the same way; point i of the member's route keeps
        // station on point i of the lead's.
        ScenRealForce* leader = world.AddUnit(TaskType::kMove, {3000 + c.leadProgress * 100, 3000});
        leader->SetEstab(member.estab);
        ScenTask* lead = leader->GetTask();
        FPRouteOutput leadRoute;
        leadRoute.GetPoints() = member.task->GetRoutePoints();
        lead->SetRoute(leadRoute);
        lead->AssignWaypoints({MovePoint(6000, 3000)});
        // The progress has to match where the leader was placed: 5 goes with x = 3500, 15 with x =
        // 4500.
        lead->GetRoute().SetProgressIndex(c.leadProgress);
        // The member reaches its lead through the boss task of its mission plan; the same leader
        // is also made its superior, whose last move decides the second case.
        auto* plan = new ScenMissionPlan();
        world.fixture.database->AddObject(plan);
        plan->SetBossTask(lead);
        member.task->SetMissionPlan(plan);
        leader->SetLastMoveTime(world.Now() - FPDuration(c.sinceSuperiorMoved));
        member.unit->SetSuperior(leader);

        auto* subGroup = new ScenFormationSubGroup();
        world.fixture.database->AddObject(subGroup);
        subGroup->SetRole(ScenFormationSubGroup::kRoleAdvanceGuard);
        member.task->SetFormationSubGroup(subGroup);
        ScenRoute& route = member.task->GetRoute();
        // Lead index i for point i, so the lead's progress can be set directly against the
        // member's.
        CPodVector<std::int16_t> leads;
        for (std::int32_t i = 0; i < route.GetRoute().GetPointCount(); ++i)
            leads.push_back(static_cast<std::int16_t>(i));
        route.SetLeadIndices(leads);
        // Ten points along, on its marked point.
        route.SetProgressIndex(10);
        route.SetMark(10, 0);
        member.unit->SetLocation({4000, 3000});

        // Pacing is asked for directly, not through a step: kMoveNone holds the member in place,
        // kMoveStepping lets it go on.
        EXPECT_EQ(route.FormationPacing(CPodFloat(1), 0), c.expected);
    }
}
