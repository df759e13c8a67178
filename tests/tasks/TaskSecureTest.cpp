// When an objective counts as held (Secure, Secure Crossing, Deny Crossing)
// and the Secure doctrine's reassessment inside a Defend mission.

#include "scenario/ScenSideTestWorld.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabPodDatabase.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"

#include "allocation/EstimateCombatStrength.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "foundation/Random.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCrossingPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDenyCrossing.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"
#include "tasks/TaskSecure.h"
#include "tasks/TaskSecureCrossing.h"

#include <gtest/gtest.h>

namespace
{
class TaskSecureTest : public ScenSideTestWorld
{
protected:
    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }

    // A current task of the type at the point for the force, heading a
    // group of its own.
    ScenTask* TaskAt(std::int32_t type, ScenRealForce* force, const Point& at)
    {
        auto* task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(force);
        task->SetForceGroup(group);
        task->SetForce(force);
        task->SetType(type);
        task->AssignWaypoints(CPodVector<Point>{at});
        task->SetStatus(TaskStatus::kCurrent);
        force->SetTask(task);
        return task;
    }

    // A crossing of the class; with mapClass, on a line of the map layer
    // that shows that class (so the crossing stands below what the map
    // shows when its class is lower).
    ScenCrossingPoint* Crossing(std::int32_t crossingClass, std::int32_t mapClass = -1)
    {
        auto* crossing = Add<ScenCrossingPoint>();
        crossing->SetCrossingClass(crossingClass);
        if (mapClass >= 0) {
            auto* layer = dynamic_cast<MapContainer*>(
                terrain.map->GetLayerByCode(ScenCrossingPoint::GetLayerCodeOfClass(mapClass)));
            EXPECT_NE(layer, nullptr);
            auto* line = new MapLine;
            line->AddPoint(Point(1000, 550));
            line->AddPoint(Point(1000, 650));
            terrain.database.AddObject(line);
            if (layer != nullptr)
                layer->AddChild(line);
            crossing->SetMapLine(line);
        }
        return crossing;
    }

    static bool Secured(std::int32_t type, const ScenTask& task, CPodFloat ratio)
    {
        return TaskDoctrine::GetDoctrine(type)->IsObjectiveSecured(task, ratio);
    }

    const Point objective{1000, 600};
};

TEST_F(TaskSecureTest, TheObjectiveRadiusIsTheTasksOrFiveHundredMetres)
{
    ScenTask* task = TaskAt(TaskType::kSecure, AddUnit(own, objective), objective);
    for (std::int32_t type : {TaskType::kSecure, TaskType::kSecureCrossing, TaskType::kDenyCrossing,
                              TaskType::kDefend, TaskType::kConstructBridge})
        EXPECT_EQ(TaskDoctrine::GetDoctrine(type)->GetObjectiveRadius(*task), 500) << type;
    task->SetFrontage(1000);
    task->SetDepth(600);
    EXPECT_EQ(TaskDoctrine::GetDoctrine(TaskType::kSecure)->GetObjectiveRadius(*task), 400);
    EXPECT_EQ(TaskDoctrine::GetDoctrine(TaskType::kHold)->GetObjectiveRadius(*task), 0) << "the base's";
}

// Own forces in the radius and no enemy near hold it at any odds asked; an
// enemy within 300 m of the task's location denies it at any odds; between
// 300 m and the radius the odds decide.
TEST_F(TaskSecureTest, SecureNeedsOwnForcesNoEnemyCloseAndTheOddsAsked)
{
    ScenRealForce* holder = AddUnit(own, Point(1100, 600), 1000);
    ScenTask* task = TaskAt(TaskType::kSecure, holder, objective);
    for (const CPodFloat ratio : {CPodFloat(0.01), CPodFloat(1), CPodFloat(10), CPodFloat(100)})
        EXPECT_TRUE(Secured(TaskType::kSecure, *task, ratio)) << ratio.ToDouble();

    // An enemy beyond the radius does not count.
    ScenRealForce* far = AddUnit(enemy, Point(1000, 1150), 5000);
    EXPECT_TRUE(Secured(TaskType::kSecure, *task, CPodFloat(100)));

    // In the radius, beyond 300 m: held while the odds are at least those asked.
    far->SetLocation(Point(1000, 1000));
    std::vector<ScenRealForce*> mine{holder};
    std::vector<ScenRealForce*> theirs{far};
    const CPodFloat odds = EstimateForceListsStrength(mine, theirs);
    EXPECT_TRUE(Secured(TaskType::kSecure, *task, odds));
    EXPECT_FALSE(Secured(TaskType::kSecure, *task, odds + CPodFloat::FromRaw(1)));

    // Within 300 m of the location: never, however strong the holders are.
    AddUnit(enemy, Point(1000, 850), 1);
    far->SetLocation(Point(1000, 1150));
    EXPECT_FALSE(Secured(TaskType::kSecure, *task, CPodFloat(0.01)));
}

TEST_F(TaskSecureTest, SecureWithoutOwnForcesInTheRadiusIsNotHeld)
{
    ScenRealForce* holder = AddUnit(own, Point(1000, 1200));
    ScenTask* task = TaskAt(TaskType::kSecure, holder, objective);
    EXPECT_FALSE(Secured(TaskType::kSecure, *task, CPodFloat(0.01)));
    // A unit off the map holds nothing; another on the map within the radius does.
    holder->SetStatus(kScenForceInactive);
    AddUnit(own, Point(1400, 600));
    EXPECT_TRUE(Secured(TaskType::kSecure, *task, CPodFloat(10)));
}

// The planner may move a task off its objective: the objective point is
// then the centre.
TEST_F(TaskSecureTest, TheCentreIsTheObjectivePointWhenTheTaskWasMovedOffIt)
{
    ScenRealForce* holder = AddUnit(own, Point(1700, 600));
    ScenTask* task = TaskAt(TaskType::kSecure, holder, objective);
    EXPECT_FALSE(Secured(TaskType::kSecure, *task, CPodFloat(10)));
    task->SetSecondPoint(Point(1800, 600));
    EXPECT_TRUE(Secured(TaskType::kSecure, *task, CPodFloat(10)));
}

TEST_F(TaskSecureTest, SecureCrossingIsNeverHeldAtAKnockedDownOrRebuiltFerry)
{
    ScenRealForce* holder = AddUnit(own, objective);
    ScenTask* task = TaskAt(TaskType::kSecureCrossing, holder, objective);
    EXPECT_FALSE(Secured(TaskType::kSecureCrossing, *task, CPodFloat(10))) << "no crossing: not held";

    struct Case
    {
        std::int32_t crossingClass;
        std::int32_t mapClass;
        bool sideTask;
        bool rebuild;
        bool held;
    } cases[] = {
        {ScenCrossingPoint::kFerry, -1, false, false, true},
        {ScenCrossingPoint::kFerry, -1, true, true, false},
        {ScenCrossingPoint::kFerry, -1, false, true, true}, // the flag counts only on a side task
        {ScenCrossingPoint::kCrossingPoint, ScenCrossingPoint::kLightRoadBridge, false, false, false},
        {ScenCrossingPoint::kLightRoadBridge, -1, true, true, true},
        {ScenCrossingPoint::kLightRoadBridge, ScenCrossingPoint::kHeavyRoadBridge, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.crossingClass << " " << c.mapClass << " " << c.sideTask);
        task->SetCrossingPoint(Crossing(c.crossingClass, c.mapClass));
        task->SetTaskClass(c.sideTask ? TaskClass::kSideTask : TaskClass::kPlanTask);
        task->SetRebuildBridge(c.rebuild);
        EXPECT_EQ(Secured(TaskType::kSecureCrossing, *task, CPodFloat(10)), c.held);
    }
}

TEST_F(TaskSecureTest, DenyCrossingHoldsOnceTheCrossingIsDownAndElseAtOddsOfTwo)
{
    ScenRealForce* holder = AddUnit(own, Point(1800, 600));
    ScenTask* task = TaskAt(TaskType::kDenyCrossing, holder, objective);
    EXPECT_FALSE(Secured(TaskType::kDenyCrossing, *task, CPodFloat(0.01))) << "no crossing: not held";
    task->SetCrossingPoint(Crossing(ScenCrossingPoint::kCrossingPoint, ScenCrossingPoint::kMediumRoadBridge));
    EXPECT_TRUE(Secured(TaskType::kDenyCrossing, *task, CPodFloat(100))) << "blown: denied with nobody there";

    // Standing: the odds asked are 2 whatever the caller passes.
    task->SetCrossingPoint(Crossing(ScenCrossingPoint::kMediumRoadBridge));
    holder->SetLocation(objective);
    ScenRealForce* attacker = AddUnit(enemy, Point(1000, 1000));
    std::vector<ScenRealForce*> mine{holder};
    std::vector<ScenRealForce*> theirs{attacker};
    holder->SetPersonnel(10);
    attacker->SetPersonnel(1000);
    ASSERT_LT(EstimateForceListsStrength(mine, theirs), CPodFloat(2));
    EXPECT_FALSE(Secured(TaskType::kDenyCrossing, *task, CPodFloat(0.01)));
    holder->SetPersonnel(5000);
    attacker->SetPersonnel(10);
    ASSERT_GE(EstimateForceListsStrength(mine, theirs), CPodFloat(2));
    EXPECT_TRUE(Secured(TaskType::kDenyCrossing, *task, CPodFloat(100)));
}

// The counter-attack's odds: always below even, below 3 only with a
// shortfall beyond 0.4 x lerp(draw, 0.75, 1.25), never from 3 on, and never
// when the local odds already match those found.
TEST(TaskSecureDecisionTest, ACounterAttackNeedsPoorLocalOddsBelowThree)
{
    struct Case
    {
        double local;
        double ratio;
        double draw;
        bool attack;
    } cases[] = {
        {0.9, 2.0, 0.99, true},   {0.9, 0.9, 0.0, false},   {2.9, 10.0, 0.99, true}, {3.0, 10.0, 0.0, false},
        {3.5, 20.0, 0.0, false},  {2.0, 2.5, 0.0, false},   {1.6, 3.0, 0.0, true},   {1.6, 3.0, 0.99, false},
        {1.2, 1.1, 0.0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskSecure::DecideCounterAttack(CPodFloat(c.local), CPodFloat(c.ratio), CPodFloat(c.draw)),
                  c.attack)
            << c.local << " " << c.ratio << " " << c.draw;
}

// The reassessment acts only inside a Defend mission; there, with no enemy
// counted near the objective and too few ready units to counter-attack, it
// draws its one number and leaves the force be.
TEST_F(TaskSecureTest, TheReassessmentActsOnlyInADefendMission)
{
    ScenRealForce* holder = AddUnit(own, objective);
    ScenTask* task = TaskAt(TaskType::kSecure, holder, objective);
    auto* plan = Add<ScenMissionPlan>();
    auto* mission = TaskAt(TaskType::kMove, holder, objective);
    holder->SetTask(task);
    plan->SetMissionTask(mission);
    plan->SetObjectiveTask(task);
    auto* total = Add<ScenForceGroup>();
    total->SetRootForce(holder);
    plan->SetTotalForceGroup(total);
    task->SetMissionPlan(plan);
    auto* secure = dynamic_cast<TaskSecure*>(TaskDoctrine::GetDoctrine(TaskType::kSecure));
    ASSERT_NE(secure, nullptr);

    std::int32_t reason = 99;
    std::uint64_t draws = GetRandomDrawCount();
    EXPECT_EQ(secure->ReassessObjective(*task, reason), 0);
    EXPECT_EQ(reason, 0);
    EXPECT_EQ(GetRandomDrawCount(), draws) << "not a Defend mission: nothing weighed";

    mission->SetType(TaskType::kDefend);
    reason = 99;
    draws = GetRandomDrawCount();
    EXPECT_EQ(secure->ReassessObjective(*task, reason), 0);
    EXPECT_EQ(reason, 0);
    EXPECT_EQ(GetRandomDrawCount(), draws + 1);
}

// Every step waits for its standing procedure; a regroup, once due and in
// trouble, hands the extra tasks' forces back to the mission and marks
// itself done.
TEST_F(TaskSecureTest, ARegroupIsDueOnlyByItsTimerAndOnlyInTrouble)
{
    ScenRealForce* holder = AddUnit(own, objective);
    ScenTask* task = TaskAt(TaskType::kSecure, holder, objective);
    auto* plan = Add<ScenMissionPlan>();
    plan->SetMissionTask(task);
    plan->SetObjectiveTask(task);
    auto* total = Add<ScenForceGroup>();
    total->SetRootForce(holder);
    plan->SetTotalForceGroup(total);
    plan->SetCoreForceGroup(Add<ScenForceGroup>());
    task->SetMissionPlan(plan);
    ScenTask* extra = TaskAt(TaskType::kDelay, AddUnit(own, Point(1500, 600)), Point(1500, 600));
    plan->AddFirstExtraTask(extra);
    holder->SetTask(task);
    auto* secure = dynamic_cast<TaskSecure*>(TaskDoctrine::GetDoctrine(TaskType::kSecure));

    std::int32_t reason = 99;
    EXPECT_EQ(secure->TryRegroup(*task, CPodFloat(2), reason), 0) << "odds in hand: no regroup";
    EXPECT_EQ(plan->CountFirstExtraTasks(), 1);

    EXPECT_EQ(secure->TryRegroup(*task, CPodFloat(0.5), reason), 5);
    EXPECT_EQ(reason, 0);
    EXPECT_EQ(plan->CountFirstExtraTasks(), 0);
    EXPECT_EQ(plan->GetCoreForceGroup()->GetHead(), holder);
    EXPECT_FALSE(holder->GetSOPLastActionedTimes().IsDue(17, fixture.scenario->GetCurrentTime(), true));

    // Done this minute: neither a second regroup nor a counter-attack.
    plan->AddFirstExtraTask(extra);
    EXPECT_EQ(secure->TryRegroup(*task, CPodFloat(0.5), reason), 0);
    EXPECT_EQ(secure->TryCounterAttack(*task, ScenStrengthCounts(), CPodFloat(2)), 0);
    EXPECT_EQ(plan->CountFirstExtraTasks(), 1);
}

// An attack on the enemy near the objective needs a planner that plans
// one; until then the step changes nothing and leaves its timer due.
TEST_F(TaskSecureTest, AnAttackOnTargetsIsMarkedOnlyWhenOneWasPlanned)
{
    class PlanningSecure : public TaskSecure
    {
    public:
        std::int32_t answer = 0;
        CPodFloat aggressiveness;
        std::int32_t reach = 0;
        std::size_t cells = 0;

    protected:
        std::int32_t PlanAttackOnTargets(ScenMissionPlan&, ScenTask&, TaskEnemySuperGrids& targets,
                                         CPodFloat factor) override
        {
            aggressiveness = factor;
            reach = targets.reach;
            cells = targets.cells.size();
            return answer;
        }
    };
    ScenRealForce* holder = AddUnit(own, objective);
    ScenTask* task = TaskAt(TaskType::kSecure, holder, objective);
    auto* plan = Add<ScenMissionPlan>();
    plan->SetMissionTask(task);
    task->SetMissionPlan(plan);
    const std::vector<GridLoc> cells{GridLoc(10, 9), GridLoc(11, 9)};
    const FPDateTime now = fixture.scenario->GetCurrentTime();

    TaskSecure plain;
    EXPECT_EQ(plain.TryAttackTargets(*task, CPodFloat(5), cells, 1500), 0);
    EXPECT_TRUE(holder->GetSOPLastActionedTimes().IsDue(18, now, true));

    PlanningSecure planning;
    EXPECT_EQ(planning.TryAttackTargets(*task, CPodFloat(0.9), cells, 1500), 0) << "too weak to strike";
    EXPECT_EQ(planning.cells, 0U);
    planning.answer = AbandonReason::kLackOfTime;
    EXPECT_EQ(planning.TryAttackTargets(*task, CPodFloat(9), cells, 1500), 0);
    EXPECT_TRUE(holder->GetSOPLastActionedTimes().IsDue(18, now, true));
    planning.answer = 0;
    EXPECT_EQ(planning.TryAttackTargets(*task, CPodFloat(9), cells, 1500), 5);
    EXPECT_EQ(planning.aggressiveness, CPodFloat(0.7)) << "odds / 10 held to 0.3 .. 0.7";
    EXPECT_EQ(planning.reach, 1500);
    EXPECT_EQ(planning.cells, 2U);
    EXPECT_FALSE(holder->GetSOPLastActionedTimes().IsDue(18, now, true));
    EXPECT_FALSE(holder->GetSOPLastActionedTimes().IsDue(15, now, true));
}

// A wider ground, 8 km by 2 km, for a counter-attack: the holders of an
// objective near its west end, a reserve out on an extra task, and a known
// enemy somewhere east whose cell the side's picture marks.
class TaskSecureCounterAttackTest : public ::testing::Test
{
protected:
    using Point = FPPoint<std::int32_t>;

    TaskSecureCounterAttackTest()
    {
        document.SetEstabDatabase(&estabDatabase);
        own = AddSide();
        enemy = AddSide();
        own->SetEnemySide(enemy);
        enemy->SetEnemySide(own);
        fixture.scenario->SetMap(terrain.map);
        own->SizeIntelGrids(*fixture.scenario->GetMap());
        estab = new EstabForce();
        estabDatabase.AddObject(estab);
        estab->SetMoveType(kEstabMoveFoot);

        holder = AddUnit(own, objective);
        task = Add<ScenTask>();
        auto* group = Add<ScenForceGroup>();
        group->SetRootForce(holder);
        task->SetForceGroup(group);
        task->SetForce(holder);
        task->SetType(TaskType::kSecure);
        task->AssignWaypoints(CPodVector<Point>{objective});
        holder->SetTask(task);
        auto* mission = Add<ScenTask>();
        mission->SetType(TaskType::kDefend);
        plan = Add<ScenMissionPlan>();
        plan->SetMissionTask(mission);
        plan->SetObjectiveTask(task);
        auto* total = Add<ScenForceGroup>();
        total->SetRootForce(holder);
        plan->SetTotalForceGroup(total);
        task->SetMissionPlan(plan);
        auto* reserve = Add<ScenTask>();
        reserve->SetType(TaskType::kHold);
        plan->AddFirstExtraTask(reserve);
    }
    ~TaskSecureCounterAttackTest() override { fixture.scenario->SetMap(nullptr); }

    template <class T>
    T* Add()
    {
        auto* object = new T();
        fixture.database->AddObject(object);
        return object;
    }
    ScenSide* AddSide()
    {
        auto* side = Add<ScenSide>();
        fixture.scenario->AddSide(side);
        return side;
    }
    ScenRealForce* AddUnit(ScenSide* side, const Point& at)
    {
        auto* unit = Add<ScenRealForce>();
        unit->SetSide(side);
        unit->SetEstab(estab);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(at);
        unit->SetPersonnel(100);
        side->AddForce(unit);
        return unit;
    }
    // A known enemy at the point, seen now, and its cell marked in the
    // side's picture.
    void EnemyAt(const Point& at)
    {
        ScenRealForce* real = AddUnit(enemy, at);
        auto* picture = Add<ScenIntelEnemyForce>();
        picture->SetRealForce(real);
        picture->SetOwnerSide(own);
        picture->SetEstab(estab);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(at);
        picture->SetPersonnel(100);
        picture->SetReportingInterval(FPDuration(30));
        picture->SetLastSeenTime(fixture.scenario->GetCurrentTime());
        own->GetKnownEnemies().emplace_back(picture);
        own->GetSideIntel().SetLayerValue(16, GridLoc(at), 5);
        own->GetSideIntel().SetLayerValue(15, GridLoc(at), 100);
    }

    EstabPodDatabase estabDatabase;
    ScenarioDocument document{ScenarioDocument::Kind::Game};
    RouteMap terrain{80, 20};
    ScenTestScenario fixture;
    ScenSide* own = nullptr;
    ScenSide* enemy = nullptr;
    EstabForce* estab = nullptr;
    const Point objective{1050, 1050};
    ScenRealForce* holder = nullptr;
    ScenTask* task = nullptr;
    ScenMissionPlan* plan = nullptr;
};

TEST_F(TaskSecureCounterAttackTest, AnEnemyWithinFiveKilometresIsCounterAttacked)
{
    EnemyAt(Point(4950, 1050));
    auto* secure = dynamic_cast<TaskSecure*>(TaskDoctrine::GetDoctrine(TaskType::kSecure));
    EXPECT_EQ(secure->TryCounterAttack(*task, ScenStrengthCounts(), CPodFloat(2)), 6);
    EXPECT_FALSE(holder->GetSOPLastActionedTimes().IsDue(17, fixture.scenario->GetCurrentTime(), true));
}

TEST_F(TaskSecureCounterAttackTest, NoCounterAttackGoesBeyondFiveKilometres)
{
    EnemyAt(Point(6550, 1050));
    auto* secure = dynamic_cast<TaskSecure*>(TaskDoctrine::GetDoctrine(TaskType::kSecure));
    EXPECT_EQ(secure->TryCounterAttack(*task, ScenStrengthCounts(), CPodFloat(2)), 0);
    EXPECT_TRUE(holder->GetSOPLastActionedTimes().IsDue(17, fixture.scenario->GetCurrentTime(), true));
}

TEST_F(TaskSecureCounterAttackTest, WithoutAReserveOutThereIsNoCounterAttack)
{
    EnemyAt(Point(4950, 1050));
    plan->ClearFirstExtraTasks();
    auto* secure = dynamic_cast<TaskSecure*>(TaskDoctrine::GetDoctrine(TaskType::kSecure));
    EXPECT_EQ(secure->TryCounterAttack(*task, ScenStrengthCounts(), CPodFloat(2)), 0);
}
} // namespace
