// The order of a unit's task cycle: the upkeep once a minute, the last
// minute of the battle, when a task's time is up, the top headquarters'
// missions put off during an assault, the chance of losing a unit falling
// back, and the next event of a unit that cannot carry its task out.

#include "PlanningSideWorld.h"
#include "intel/TaskRouteTestSupport.h"

#include "estab/EstabCapability.h"
#include "estab/EstabForce.h"
#include "events/ScenDefendEvent.h"
#include "events/ScenMoveEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr FPDuration kCycleTestMinute = FPDuration::FromMinutes(1);

// A unit on the river map with a Move task that is its current one, from
// now to ten hours on.
class ScenPlanSchedulingCycleTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingCycleTest() { route.world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(24 * 60)); }

    FPDateTime Now() const { return route.world.scenario->GetCurrentTime(); }

    ScenTask* CurrentTask(std::int32_t type = TaskType::kMove, const RoutePoint& target = CellCentre(7, 3))
    {
        ScenTask* task = route.AddTask(CellCentre(2, 3), type, {target});
        ScenRealForce* unit = task->GetForce();
        ForceTestWorld::EquipAsEstablished(*unit);
        unit->SetStatus(kScenForceOnMap);
        task->SetLocation(target);
        task->SetStart(Now());
        task->SetEnd(Now() + FPDuration::FromMinutes(600));
        task->SetStartAtTime(Now());
        task->SetStatus(TaskStatus::kCurrent);
        unit->SetTask(task);
        return task;
    }

    template <class Event>
    static bool Posted(const ScenTask& task)
    {
        return dynamic_cast<Event*>(task.GetTaskEvent()) != nullptr;
    }

    TaskRouteWorld route;
};

TEST_F(ScenPlanSchedulingCycleTest, ASecondTaskEventInTheSameMinuteSkipsTheWholeUpkeep)
{
    ScenTask* task = CurrentTask();
    ScenRealForce* unit = task->GetForce();
    ScenPlanScheduling& planner = unit->GetPlanScheduling();
    // The use at the stock it eats from.
    unit->SetBasicsQuantity(CPodFloat(100));
    const CPodFloat use = unit->GetBasicsUsePerMinute();
    ASSERT_GT(use, CPodFloat());
    unit->SetUpdateTime(Now() - kCycleTestMinute);

    planner.ProcessTask(task, true);
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(100) - use);
    EXPECT_EQ(unit->GetLastUpkeepTime(), Now());

    // A halt long over and a retreat that has arrived would both end in an
    // upkeep; in the same minute nothing of it runs again.
    unit->SetBasicsQuantity(CPodFloat(100));
    unit->SetRoutStatus(kScenRoutHalted);
    unit->SetHaltedSince(Now() - FPDuration::FromMinutes(60));
    planner.ProcessTask(task, true);
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(100));
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted);
    EXPECT_TRUE(Posted<ScenDefendEvent>(*task)) << "still halted, it stands";

    // The next minute the upkeep runs: rations, and the halt is over.
    route.world.scenario->SetCurrentTime(Now() + kCycleTestMinute);
    planner.ProcessTask(task, true);
    EXPECT_EQ(unit->GetBasicsQuantity(), CPodFloat(100) - use);
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
    EXPECT_EQ(unit->GetLastUpkeepTime(), Now());
}

TEST_F(ScenPlanSchedulingCycleTest, ARetreatingUnitAtItsRetreatPointRecoversThere)
{
    ScenTask* task = CurrentTask();
    ScenRealForce* unit = task->GetForce();
    unit->SetRetreatDestination(unit->GetLocation());
    unit->SetRoutStatus(kScenRoutRetreating);
    unit->MarkRoutStart();

    EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutRetreatRecovery);
    EXPECT_EQ(unit->GetFormation(), kScenFormationAllRoundDefense);
    EXPECT_EQ(unit->GetRoutStartLocation(), FPPoint<std::int32_t>()) << "the rout marks are cleared";
    EXPECT_TRUE(Posted<ScenDefendEvent>(*task));
}

// A unit whose task is achieved turns to the task's facing in the minute's
// upkeep (the turn arrives after the time it takes); a task not yet
// achieved turns nothing, nor does a second event in a minute whose upkeep
// has run.
TEST_F(ScenPlanSchedulingCycleTest, AnAchievedTaskTurnsTheUnitToItsFacingInTheUpkeep)
{
    struct Case
    {
        const char* name;
        bool atTarget;
        bool upkeepDue;
        bool turns;
    };
    const std::vector<Case> cases = {
        {"defending where it stands", true, true, true},
        {"defending elsewhere", false, true, false},
        {"defending where it stands, upkeep already run", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask(TaskType::kDefend, c.atTarget ? CellCentre(2, 3) : CellCentre(7, 3));
        ScenRealForce* unit = task->GetForce();
        task->SetFacingAuto(false);
        task->SetFacing(CPodFloat(2));
        unit->SetFacing(CPodFloat());
        if (!c.upkeepDue)
            unit->GetPlanScheduling().SetLastUpkeep(Now());
        EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_EQ(unit->FindChangeFacingEvent() != nullptr, c.turns);
    }
}

// A unit falling back that has just been in action within 300 m of an enemy
// it sees is put to the loss test once, in the minute of its upkeep. Every
// draw is 0 here, so the test always bites: the men it costs show that it
// ran (the unit's own flight costs a retreating unit nothing else).
TEST_F(ScenPlanSchedulingCycleTest, AUnitFallingBackNearTheEnemyIsPutToTheLossTestInItsUpkeep)
{
    struct Case
    {
        const char* name;
        std::int32_t rout;
        std::int32_t gap;
        std::int32_t activeAgo;
        bool upkeepDue;
        bool tested;
    };
    const std::vector<Case> cases = {
        {"retreating, enemy 200 m off, in action a minute ago", kScenRoutRetreating, 200, 1, true, true},
        {"retreating, enemy 300 m off", kScenRoutRetreating, 300, 1, true, true},
        {"retreating, enemy 400 m off", kScenRoutRetreating, 400, 1, true, false},
        {"retreating, in action two minutes ago", kScenRoutRetreating, 200, 2, true, false},
        {"retreating, upkeep already run", kScenRoutRetreating, 200, 1, false, false},
        {"routing, in action nine minutes ago", kScenRoutRouting, 200, 9, true, true},
        {"routing, in action ten minutes ago", kScenRoutRouting, 200, 10, true, false},
    };
    SeedRandom(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask();
        ScenRealForce* unit = task->GetForce();
        unit->SetRetreatDestination(CellCentre(0, 3));
        unit->SetRoutStatus(c.rout);
        unit->SetLastAntiPersonnelHitTime(Now() - FPDuration::FromMinutes(c.activeAgo));
        auto* enemy = route.world.Add<ScenIntelEnemyForce>();
        enemy->SetStatus(kScenForceOnMap);
        enemy->SetPersonnel(100);
        const FPPoint<std::int32_t> here = unit->GetLocation();
        enemy->SetLocation(FPPoint<std::int32_t>(here.x + unit->GetRadius() + enemy->GetRadius() + c.gap, here.y));
        unit->GetVisibleThreats().AddThreat(ScenUnitThreat(unit, enemy));
        EXPECT_EQ(unit->GetVisibleThreats().GetNearestThreatDistance(false), c.gap);
        if (!c.upkeepDue)
            unit->GetPlanScheduling().SetLastUpkeep(Now());
        const std::int32_t men = unit->GetPersonnel();
        unit->GetPlanScheduling().ProcessTask(task, true);
        EXPECT_EQ(unit->GetPersonnel() < men, c.tested);
    }
    SeedRandom(1);
}

// A unit falling back heads for its retreat point: without a route there it
// plans one and steps along it, still falling back; one with nowhere left
// to go recovers where it stands.
TEST_F(ScenPlanSchedulingCycleTest, AUnitFallingBackWithoutARouteToItsRetreatPointPlansOne)
{
    struct Case
    {
        const char* name;
        std::int32_t rout;
        bool atRetreatPoint;
        std::int32_t recovery;
    };
    const std::vector<Case> cases = {
        {"retreating", kScenRoutRetreating, false, kScenRoutRetreating},
        {"routing", kScenRoutRouting, false, kScenRoutRouting},
        {"routing, at its retreat point", kScenRoutRouting, true, kScenRoutRoutRecovery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask();
        ScenRealForce* unit = task->GetForce();
        const FPPoint<std::int32_t> retreat = c.atRetreatPoint ? unit->GetLocation() : CellCentre(0, 3);
        unit->SetRetreatDestination(retreat);
        unit->SetRoutStatus(c.rout);
        task->ResetRoute();
        ASSERT_FALSE(task->HasRoute());
        EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_EQ(unit->GetRoutStatus(), c.recovery);
        if (c.recovery == c.rout) {
            ASSERT_TRUE(task->HasRoute());
            EXPECT_EQ(task->GetRoutePoints()[task->GetRoutePoints().GetSize() - 1], retreat);
            EXPECT_TRUE(Posted<ScenMoveEvent>(*task));
        } else {
            EXPECT_TRUE(Posted<ScenDefendEvent>(*task));
        }
    }
}

// A suppressed unit is pinned down for the minute when the draw falls at or
// below its suppression (scaled by its boldness): every draw is 0 here, so
// any suppression pins it. A unit under no suppression at all is never
// pinned, not even by a draw of 0.
TEST_F(ScenPlanSchedulingCycleTest, ASuppressedUnitIsPinnedDownForTheMinute)
{
    struct Case
    {
        const char* name;
        double suppression;
        bool pinned;
    };
    const std::vector<Case> cases = {
        {"no suppression", 0.0, false},
        {"half suppressed", 0.5, true},
        {"fully suppressed", 1.0, true},
    };
    SeedRandom(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask();
        ScenRealForce* unit = task->GetForce();
        unit->SetSuppression(CPodFloat(c.suppression));
        EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_EQ(Posted<ScenDefendEvent>(*task), c.pinned);
        EXPECT_EQ(Posted<ScenMoveEvent>(*task), !c.pinned);
    }
    SeedRandom(1);
}

// At the battle's last minute the unit only stands, whatever its task: not
// even a task whose time is up is ended.
TEST_F(ScenPlanSchedulingCycleTest, AtTheScenarioEndTheUnitOnlyStands)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        bool timeUp;
    };
    const std::vector<Case> cases = {
        {"a move under way", TaskType::kMove, false},
        {"a move whose time is up", TaskType::kMove, true},
        {"a defence", TaskType::kDefend, false},
        {"a bombardment", TaskType::kBombard, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask(c.type);
        route.world.scenario->SetEndTime(Now());
        if (c.timeUp)
            task->SetEnd(Now());
        EXPECT_EQ(task->GetForce()->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_TRUE(Posted<ScenDefendEvent>(*task));
        EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
    }
}

// When a task's time is up: from a task event as soon as now reaches its
// end; from a replan or a start only once now is past its start as well.
TEST_F(ScenPlanSchedulingCycleTest, ATaskEndsWhenItsTimeIsUpByWhoAsks)
{
    struct Case
    {
        const char* name;
        bool fromTaskEvent;
        std::int32_t startIn;
        std::int32_t endIn;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"task event, starts and ends now", true, 0, 0, true},
        {"started now, starts and ends now", false, 0, 0, false},
        {"started now, began a minute ago and ends now", false, -1, 0, true},
        {"task event, ends in a minute", true, 0, 1, false},
        {"task event, ended a minute ago", true, -5, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask();
        task->SetStart(Now() + FPDuration(c.startIn));
        task->SetEnd(Now() + FPDuration(c.endIn));
        task->GetForce()->GetPlanScheduling().ProcessTask(task, c.fromTaskEvent);
        EXPECT_EQ(task->GetStatus(), c.ends ? TaskStatus::kCompleted : TaskStatus::kCurrent);
        EXPECT_EQ(Posted<ScenMoveEvent>(*task), !c.ends) << "a task not over goes on";
    }
}

// A unit left with nothing to fight with stands for the minute instead of
// going on with its task; its task still ends when its time is up, and a
// unit with its weapons goes on.
TEST_F(ScenPlanSchedulingCycleTest, AUnitWithNoCombatPowerStandsForTheMinute)
{
    struct Case
    {
        const char* name;
        // What is left of the unit's equipment: all of it, its trucks only,
        // or nothing.
        enum class Left { kAll, kTrucks, kNothing } left;
        bool timeUp;
        bool moves;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"armed", Case::Left::kAll, false, true, false},
        {"only its trucks", Case::Left::kTrucks, false, false, false},
        {"nothing at all", Case::Left::kNothing, false, false, false},
        {"nothing at all, its time up", Case::Left::kNothing, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask();
        ScenRealForce* unit = task->GetForce();
        if (c.left != Case::Left::kAll) {
            CPodVector<ScenUnitEquipment> left;
            if (c.left == Case::Left::kTrucks)
                left.emplace_back(route.world.builder.GetTruck(), 10);
            unit->SetEquipment(left);
            unit->RecomputeEquipment();
        }
        if (c.timeUp)
            task->SetEnd(Now());
        EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_EQ(Posted<ScenMoveEvent>(*task), c.moves);
        EXPECT_EQ(Posted<ScenDefendEvent>(*task), !c.moves);
        EXPECT_EQ(task->GetStatus(), c.ends ? TaskStatus::kCompleted : TaskStatus::kCurrent);
    }
}

// A unit whose establishment cannot carry its task out holds once the task
// is achieved and moves toward it before; an artillery task just stands.
TEST_F(ScenPlanSchedulingCycleTest, AUnitThatCannotDoItsTaskHoldsWhenAchievedElseMovesAndGunsStand)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        bool atTarget;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"secure, not yet there", TaskType::kSecure, false, true},
        {"secure, there", TaskType::kSecure, true, false},
        {"bombard", TaskType::kBombard, false, false},
        {"fire", TaskType::kFire, false, false},
        {"on call support", TaskType::kOnCallSupport, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = CurrentTask(c.type);
        ScenRealForce* unit = task->GetForce();
        unit->GetEstab()->GetCapability(c.type).SetEnabled(false);
        if (c.atTarget)
            unit->SetLocation(task->GetLocation());
        EXPECT_EQ(unit->GetPlanScheduling().ProcessTask(task, true), AbandonReason::kNotAbandoned);
        EXPECT_EQ(Posted<ScenMoveEvent>(*task), c.moves);
        EXPECT_EQ(Posted<ScenDefendEvent>(*task), !c.moves);
        EXPECT_EQ(task->GetStatus(), TaskStatus::kCurrent);
        unit->GetEstab()->GetCapability(c.type).SetEnabled(true);
    }
}

// The chance of losing a unit falling back near the enemy, in raw fixed
// point: the lack of morale weighed by 0.75 (not stubborn) to 0.25 (most
// stubborn) and the exposure, at least 410 before a retreat halves it.
TEST(ScenPlanSchedulingRoutingLossTest, TheChanceIsNeverBelowItsFloorBeforeHalving)
{
    struct Case
    {
        const char* name;
        double morale;
        double stubbornness;
        double exposure;
        std::int32_t rout;
        std::int32_t raw;
    };
    const std::vector<Case> cases = {
        {"routing, full morale: the floor", 1.0, 0.5, 1.0, kScenRoutRouting, 410},
        {"retreating, full morale: half the floor", 1.0, 0.5, 1.0, kScenRoutRetreating, 205},
        {"retreat recovery, no exposure", 0.0, 0.0, 0.0, kScenRoutRetreatRecovery, 205},
        {"rout recovery, full morale", 1.0, 1.0, 1.0, kScenRoutRoutRecovery, 205},
        {"routing, no morale, not stubborn", 0.0, 0.0, 1.0, kScenRoutRouting, 3072},
        {"routing, no morale, most stubborn", 0.0, 1.0, 1.0, kScenRoutRouting, 1024},
        {"retreating, no morale, not stubborn", 0.0, 0.0, 1.0, kScenRoutRetreating, 1536},
        // 0.5 x 0.75 = 1536 raw, x 0.5 = 768; routing keeps it whole.
        {"routing, half of everything", 0.5, 0.0, 0.5, kScenRoutRouting, 768},
        {"rout recovery, half of everything", 0.5, 0.0, 0.5, kScenRoutRoutRecovery, 384},
        // Just above the floor: 411 halves to 205 (rounding down).
        {"retreating just above the floor", 0.0, 1.0, 411.0 / 1024.0, kScenRoutRetreating, 205},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScenPlanScheduling::GetRoutingLossChance(CPodFloat(c.morale), CPodFloat(c.stubbornness),
                                                            CPodFloat(c.exposure), c.rout)
                      .GetRaw(),
                  c.raw);
    }
}

// The top headquarters with an assault under way: a mission that is to
// start in a minute is put off rather than replanned; once the assault is
// over, or 360 minutes after the earliest put-off start, the plan is
// revised (which clears the list of missions put off).
class ScenPlanSchedulingDeferralTest : public PlanningSideWorld
{
protected:
    ScenPlanSchedulingDeferralTest()
    {
        own->SetOnMapForceGroup(command);
        // The headquarters' own attack, its assault under way.
        attack = Mission(hq, TaskType::kAttack, Centre(6, 5));
        assault = Task(hq, TaskType::kAssault, Centre(6, 5));
        assault->SetMissionPlan(attack);
        attack->AddPlanTask(assault);
        hqTask = Task(hq, TaskType::kAttack, Centre(6, 5));
        hqTask->SetMissionPlan(attack);
        attack->AddPlanTask(hqTask);
        hq->SetTask(hqTask);
        // A mission of its own that is due to start in a minute.
        next = Mission(hq, TaskType::kDefend, Centre(4, 5), ScenMissionPlan::kStatusFuture);
        next->GetObjectiveTask()->SetStart(In(1));
    }

    std::int32_t Cycle() { return hq->GetPlanScheduling().ProcessTask(hqTask, true); }
    const ScenOpPlan& OpPlan() const { return *hq->GetOpPlan(); }
    void Advance(std::int32_t minutes)
    {
        fixture.scenario->SetCurrentTime(fixture.scenario->GetCurrentTime() + FPDuration(minutes));
    }

    ScenMissionPlan* attack = nullptr;
    ScenMissionPlan* next = nullptr;
    ScenTask* assault = nullptr;
    ScenTask* hqTask = nullptr;
};

TEST_F(ScenPlanSchedulingDeferralTest, AMissionStartingDuringAnAssaultIsPutOffUntilTheAssaultIsOver)
{
    ASSERT_TRUE(OpPlan().IsAnyAssaultUnderway(true));
    Cycle();
    EXPECT_TRUE(OpPlan().IsDeferredPlan(next));
    EXPECT_EQ(attack->GetStatus(), ScenMissionPlan::kStatusCurrent) << "the attack goes on";
    EXPECT_EQ(next->GetStatus(), ScenMissionPlan::kStatusFuture);

    // Still under way a few minutes on: the mission stays put off.
    Advance(5);
    Cycle();
    EXPECT_TRUE(OpPlan().IsDeferredPlan(next));

    // The assault is over: the plan is revised.
    assault->SetStatus(TaskStatus::kCompleted);
    Advance(1);
    Cycle();
    EXPECT_FALSE(OpPlan().HasDeferredPlans());
}

TEST_F(ScenPlanSchedulingDeferralTest, AMissionPutOffTooLongIsPlannedEvenDuringTheAssault)
{
    Cycle();
    ASSERT_TRUE(OpPlan().IsDeferredPlan(next));
    const FPDateTime due = OpPlan().GetEarliestDeferredStart();
    ASSERT_EQ(due, In(1));

    // 360 minutes after the start it was due: still waiting.
    fixture.scenario->SetCurrentTime(due + FPDuration(360));
    assault->SetEnd(In(600));
    hqTask->SetEnd(In(600));
    attack->GetObjectiveTask()->SetEnd(In(600));
    Cycle();
    EXPECT_TRUE(OpPlan().IsDeferredPlan(next));

    Advance(1);
    Cycle();
    EXPECT_FALSE(OpPlan().HasDeferredPlans());
}

TEST_F(ScenPlanSchedulingDeferralTest, OnlyTheTopHeadquartersPutsMissionsOff)
{
    own->SetOnMapForceGroup(nullptr);
    const CPtr<ScenMissionPlan> held(attack);
    Cycle();
    EXPECT_FALSE(OpPlan().HasDeferredPlans());
    EXPECT_FALSE(OpPlan().ContainsMissionPlan(held.Get())) << "its own mission ends and the plan is revised";
}

// A mission whose objective's time is up is closed and the plan revised:
// from a task event as soon as now reaches the objective's end.
TEST_F(ScenPlanSchedulingDeferralTest, AMissionWhoseObjectiveIsOverIsClosedAndThePlanRevised)
{
    next->GetObjectiveTask()->SetStart(In(60));
    attack->GetObjectiveTask()->SetStart(In(0));
    attack->GetObjectiveTask()->SetEnd(In(0));
    hq->GetPlanScheduling().ProcessTask(hqTask, false);
    EXPECT_TRUE(OpPlan().ContainsMissionPlan(attack)) << "started this minute, not yet over";
    EXPECT_EQ(attack->GetStatus(), ScenMissionPlan::kStatusCurrent);

    const CPtr<ScenMissionPlan> held(attack);
    Cycle();
    EXPECT_FALSE(OpPlan().ContainsMissionPlan(held.Get()));
    EXPECT_EQ(held->GetDatabase(), nullptr) << "the completed mission is dropped";
}
} // namespace
