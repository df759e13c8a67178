/*
 * Checks how TaskDoctrine treats a force whose move is blocked, that falls back or that is under
 * way, by calling its static functions on the task of a unit in a small world. The fixture builds
 * the unit and its Move task; a test then alters waypoints, bypass flag, cohesion or clock and
 * reads the outcome from the returned reason, the task's current event, the doctrine level, the
 * rout status or the action history. The clock stands still unless a test moves it on. Random
 * draws come from one shared generator, which some tests seed so that a run repeats.
 */
#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "intel/UnitActionHistory.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using MovePoint = FPPoint<std::int32_t>;

// A unit with a tank for every twenty men.
class MoveArmouredForce : public ScenRealForce
{
public:
    // Follows the personnel at the time of the call, in whole vehicles: 120 men give 6, and fewer
    // than 20 give none.
    std::int32_t GetAFVCount() const override { return GetPersonnel() / 20; }
};

// Each test gets a fresh world, but every call of Task adds one more unit to it, so loops that
// call Task run with the units of earlier rounds still present.
class TaskDoctrineMovementTest : public ::testing::Test
{
protected:
    // A unit on foot at (3000, 3000) under a Move task 2 km east.
    ScenTask* Task(std::int32_t role = kEstabRoleLine)
    {
        EstabForce* estab = world.AddEstab(role);
        estab->SetMoveType(kEstabMoveFoot);
        estab->SetSpeed(TaskMoveRate::kNormal, CPodFloat(4));
        ScenRealForce* unit = world.AddUnit(TaskType::kMove);
        unit->SetEstab(estab);
        ScenTask* task = unit->GetTask();
        task->AssignWaypoints({MovePoint(5000, 3000)});
        // 600 minutes ahead, so a test that moves the clock on by an hour or less stays well
        // inside the task's time.
        task->SetEnd(world.Now() + FPDuration(600));
        return task;
    }

    // Goes through the whole history rather than looking for a first match, so that a record made
    // twice can be told from one made once.
    static std::int32_t CountCode(const UnitActionHistory& history, std::int32_t code)
    {
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < history.GetCount(); ++i)
            if (history.GetEntry(i).code == code)
                ++count;
        return count;
    }

    TaskEventTestWorld world;
};
} // namespace

// With the bypass flag off no way round is sought. Each call then either gives up with
// kMoveStalled or leaves a defend event as the task's step, and the loop keeps using the same task
// after a surrender so that all 3000 calls are samples of the same chance.
TEST_F(TaskDoctrineMovementTest, ABlockedForceThatMayNotReplanGivesUpOnceInThirtyStepsAndOtherwiseWaits)
{
    // A fixed seed makes the count below the same on each run, so the bounds cannot fail by bad
    // luck.
    SeedRandom(61);
    ScenTask* task = Task();
    task->SetBypassFlag(false);
    std::int32_t gaveUp = 0;
    constexpr std::int32_t kSteps = 3000;
    for (std::int32_t i = 0; i < kSteps; ++i) {
        const std::int32_t reason = TaskDoctrine::HandleBlockedMove(*task, ScenRoute::kMoveBlocked, nullptr);
        ASSERT_TRUE(reason == AbandonReason::kNotAbandoned || reason == AbandonReason::kMoveStalled) << reason;
        if (reason == AbandonReason::kMoveStalled)
            ++gaveUp;
        else
            ASSERT_NE(dynamic_cast<ScenDefendEvent*>(task->GetTaskEvent()), nullptr) << "it holds meanwhile";
        world.SetNow(world.Now() + FPDuration(1));
    }
    // 1/30 of 3000 is 100; the bounds are some four standard deviations out.
    EXPECT_GT(gaveUp, 60);
    // The standard deviation is the root of 3000 x 1/30 x 29/30, about 9.8, so 40 to either side
    // of 100 is roughly four of them.
    EXPECT_LT(gaveUp, 140);
}

TEST_F(TaskDoctrineMovementTest, AWaitingForceRecordsItsWaitAtMostOnceInAQuarterOfAnHour)
{
    SeedRandom(7);
    ScenTask* task = Task();
    // The force is allowed to seek a way round; what keeps it waiting is the mark on procedure 2
    // just below, which lasts 120 minutes and so outlives the 20 of the loop.
    task->SetBypassFlag(true);
    ScenRealForce* force = task->GetForce();
    const std::int32_t waiting = UnitActionHistory::GetActionCode(28);
    // The replanning procedure is not due: the force holds and waits.
    force->GetSOPLastActionedTimes().MarkActioned(2, world.Now(), FPDuration(120));
    // The minutes run from 0 to 19. The first wait is recorded at 0; at 15 the quarter of an hour
    // is not yet exceeded, so the next record falls at 16, and a third would need minute 32.
    for (int minute = 0; minute < 20; ++minute) {
        SCOPED_TRACE(minute);
        EXPECT_EQ(TaskDoctrine::HandleBlockedMove(*task, ScenRoute::kMoveBlocked, nullptr),
                  AbandonReason::kNotAbandoned);
        world.SetNow(world.Now() + FPDuration(1));
    }
    EXPECT_EQ(CountCode(force->GetActionHistory(), waiting), 2) << "at minutes 0 and 16";
}

TEST_F(TaskDoctrineMovementTest, AFailedReplanRaisesTheDoctrineLevelUntilTheForceGivesUp)
{
    struct Case
    {
        std::int32_t role;
        int attemptsToGiveUp;
    };
    // A base reaches level 3 on its second attempt, any other force on its third.
    for (const Case c : {Case{kEstabRoleLine, 3}, Case{kEstabRoleBase, 2}}) {
        SCOPED_TRACE(c.role);
        // A new task for each role, so that the attempts of the first case do not count towards
        // the level of the second.
        ScenTask* task = Task(c.role);
        task->SetBypassFlag(true);
        // Nowhere to go on the map: every new route is refused.
        task->AssignWaypoints({MovePoint(-5000, -5000)});
        // Starts at a value the call is not expected to give, so that the check for 0 after the
        // first attempt shows that it was really written.
        std::int32_t out = -1;
        for (int attempt = 1; attempt <= c.attemptsToGiveUp; ++attempt) {
            SCOPED_TRACE(attempt);
            const std::int32_t reason = TaskDoctrine::HandleBlockedMove(*task, ScenRoute::kMoveBlocked, &out);
            EXPECT_EQ(out, 0);
            // Checked on each attempt, not just the last, so that a force that gives up too early
            // fails as well as one that gives up too late.
            EXPECT_EQ(reason, attempt == c.attemptsToGiveUp ? AbandonReason::kMoveStalled : AbandonReason::kNotAbandoned);
        }
        EXPECT_EQ(task->GetDoctrineLevel(), CPodFloat(3));
    }
}

TEST_F(TaskDoctrineMovementTest, AForceWithinItsArrivalToleranceNeverReplans)
{
    ScenTask* task = Task();
    task->SetBypassFlag(true);
    // The objective is 400 m from the unit, which the replan treats as near enough: it returns 0
    // and leaves the doctrine level alone, whereas a refused attempt farther out would raise it.
    task->AssignWaypoints({MovePoint(3400, 3000)});
    EXPECT_EQ(TaskDoctrine::ReplanStalledMove(nullptr, *task, CPodFloat(1), RouteType::kUnspecified), 0);
    EXPECT_EQ(task->GetDoctrineLevel(), CPodFloat()) << "the attempt does not count";
}

TEST_F(TaskDoctrineMovementTest, HeldStepsAndAMissingStepHoldWithoutGivingUp)
{
    for (const std::int32_t status : {ScenRoute::kMoveHalted, ScenRoute::kMoveNone, ScenRoute::kMoveUnreachable}) {
        SCOPED_TRACE(status);
        // A fresh task for each status, so the defend event found cannot be left over from the
        // status before.
        ScenTask* task = Task();
        EXPECT_EQ(TaskDoctrine::HandleBlockedMove(*task, status, nullptr), AbandonReason::kNotAbandoned);
        EXPECT_NE(dynamic_cast<ScenDefendEvent*>(task->GetTaskEvent()), nullptr);
    }
    // Status 2 is the exception among these: it does abandon the move, with kOutOfFuel, and leaves
    // the force refuelling.
    ScenTask* dry = Task();
    EXPECT_EQ(TaskDoctrine::HandleBlockedMove(*dry, 2, nullptr), AbandonReason::kOutOfFuel);
    EXPECT_TRUE(dry->GetForce()->IsRefueling());
}

TEST_F(TaskDoctrineMovementTest, TheDefaultDistancesOfARetreatAndARout)
{
    struct Case
    {
        const char* name;
        std::int32_t mode;
        double morale;
        std::int32_t metres;
    };
    // The expected distances all fit 120 m plus 300 m for each point of weight: 7 gives 2220, 4
    // gives 1320 and 1 gives 420. The third case sits just past the morale of 2/3 from which the
    // weight is already down to 4.
    const Case cases[] = {
        {"rout, broken: W = 7", kScenRoutRouting, 0, 2220},
        {"rout, steady: W = 4", kScenRoutRouting, 1, 1320},
        {"rout, morale just above 2/3", kScenRoutRouting, 2.0 / 3.0 + 0.001, 1320},
        {"retreat", kScenRoutRetreating, 0, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CPodFloat weight = TaskDoctrine::GetRoutWeight(c.mode, CPodFloat(c.morale));
        EXPECT_EQ(TaskDoctrine::GetDefaultRetreatDistance(c.mode, weight), c.metres);
    }
    // A deployed towed gun is lost with 0.1 x W: 0.4 to 0.7.
    EXPECT_EQ(TaskDoctrine::GetRoutWeight(kScenRoutRouting, CPodFloat(1)), CPodFloat(4));
    EXPECT_EQ(TaskDoctrine::GetRoutWeight(kScenRoutRouting, CPodFloat()), CPodFloat(7));
    // A retreat weighs 1 even at no morale, where a rout weighs 7.
    EXPECT_EQ(TaskDoctrine::GetRoutWeight(kScenRoutRetreating, CPodFloat()), CPodFloat(1));
}

TEST_F(TaskDoctrineMovementTest, AForceThatCannotGiveGroundRecoversWhereItStands)
{
    ScenTask* task = Task();
    ScenRealForce* force = task->GetForce();
    // Less than the 0.1 that the fall costs, so that the subtraction would go below zero and the
    // lower limit shows.
    force->SetCohesion(CPodFloat(0.05));
    // No fuel-using vehicles and no known safe ground: it stays.
    const MovePoint where = force->GetLocation();
    TaskDoctrine::Retreat(*task, kScenRoutRouting, 0, true);
    EXPECT_EQ(force->GetRoutStatus(), kScenRoutRoutRecovery);
    EXPECT_EQ(force->GetRetreatDestination(), where);
    EXPECT_EQ(force->GetCohesion(), CPodFloat()) << "0.05 - 0.1 is held at 0";
    EXPECT_EQ(force->GetRoutStartTime(), world.Now());
    EXPECT_NE(dynamic_cast<ScenDefendEvent*>(task->GetTaskEvent()), nullptr);
    // The recovery hangs on the force, not on the task, whose current event is the defend step. It
    // is therefore counted among the force's events by class.
    std::int32_t recoveries = 0;
    for (const CPodIDPtr<ScenEvent>& event : force->GetEvents())
        if (event.Get() != nullptr && event->IsKindOf(ScenRoutRecoveryEvent::GetStaticClassID()))
            ++recoveries;
    EXPECT_EQ(recoveries, 1);

    // A second fall in the same minute cancels the pending recovery and
    // posts one anew.
    TaskDoctrine::Retreat(*task, kScenRoutRetreating, 0, true);
    // The mode of the latest fall decides the kind of recovery, so the rout recovery gives way to
    // a retreat recovery.
    EXPECT_EQ(force->GetRoutStatus(), kScenRoutRetreatRecovery);
    recoveries = 0;
    for (const CPodIDPtr<ScenEvent>& event : force->GetEvents())
        if (event.Get() != nullptr && event->IsKindOf(ScenRoutRecoveryEvent::GetStaticClassID()))
            ++recoveries;
    EXPECT_EQ(recoveries, 1);
    // Cancelling the pending event does not touch the history: both falls stay on record, one
    // entry each.
    EXPECT_EQ(CountCode(force->GetActionHistory(), 11), 1) << "the rout";
    EXPECT_EQ(CountCode(force->GetActionHistory(), 10), 1) << "the retreat";
}

TEST_F(TaskDoctrineMovementTest, NoEnemyCoverAndNoThreatWithin500MetresGivesNoGroundWithoutADraw)
{
    ScenTask* task = Task();
    // Notes the first number this seed yields, then seeds again. If WillGiveGround drew even once,
    // the next number would be the second of the sequence and differ. The task is made beforehand,
    // so draws in its set-up could not matter.
    SeedRandom(5);
    const CPodFloat expected = Random();
    SeedRandom(5);
    EXPECT_FALSE(TaskDoctrine::WillGiveGround(*task));
    EXPECT_EQ(Random(), expected) << "the test drew nothing";
}

TEST_F(TaskDoctrineMovementTest, AMovingForceHeadsForItsStepsDestination)
{
    ScenTask* task = Task();
    ScenRealForce* force = task->GetForce();
    FPRouteOutput route;
    // The route starts where the unit stands, so its first step leads away from there.
    route.GetPoints().assign({MovePoint(3000, 3000), MovePoint(3100, 3000), MovePoint(3200, 3000)});
    task->SetRoute(route);
    EXPECT_EQ(force->GetHeadingPoint(), force->GetLocation()) << "no step under way";
    TaskDoctrine::MoveStep(*task);
    // Must hold before the next check means anything: a step that ended at the unit's own place
    // would look the same as no step at all.
    ASSERT_NE(task->GetStepPosition(), force->GetLocation());
    EXPECT_EQ(force->GetHeadingPoint(), task->GetStepPosition());
    // Makes a defend event the task's current one in place of the move, and the heading falls back
    // to the unit's own place with it.
    TaskDoctrine::PostDefendEvent(*task);
    EXPECT_EQ(force->GetHeadingPoint(), force->GetLocation()) << "standing again";
}

TEST_F(TaskDoctrineMovementTest, ArmourStopsSeekingAWayRoundFartherFromItsObjective)
{
    // Both 1800 m short of the task's location: within the margin armour
    // keeps around its objective, beyond an infantry company's.
    for (const bool armoured : {false, true}) {
        SCOPED_TRACE(armoured);
        ScenTask* task = Task();
        ScenRealForce* force = task->GetForce();
        if (armoured) {
            // The tanks need the class that counts AFVs, so the unit from Task is replaced in its
            // own task by one with the same place and establishment.
            auto* tanks = new MoveArmouredForce();
            world.fixture.database->AddObject(tanks);
            tanks->SetStatus(kScenForceOnMap);
            tanks->SetLocation(force->GetLocation());
            tanks->SetEstab(force->GetEstab());
            // ReplanStalledMove is given only the task and finds the force through it, so without
            // this link it would still weigh the foot unit.
            task->SetForce(tanks);
            tanks->SetTask(task);
            force = tanks;
        }
        // Both cases have the same 120 men, so the difference between them is the 6 AFVs the tanks
        // derive from that number. This has to follow the switch to the tanks above.
        force->SetPersonnel(120);
        task->SetBypassFlag(true);
        task->AssignWaypoints({MovePoint(4800, 3000)});
        TaskDoctrine::ReplanStalledMove(nullptr, *task, CPodFloat(1), RouteType::kUnspecified);
        // The level tells whether a way round was sought: it stays at zero when the force counts
        // as close enough, and goes to 1 when the attempt is made.
        EXPECT_EQ(task->GetDoctrineLevel(), armoured ? CPodFloat() : CPodFloat(1));
    }
}

// A force that keeps taking ways round the one stall, a minute apart, tells
// its player once; it tells again once it has gone a quarter of an hour
// without needing one, or when the stall holds up a task it has taken on
// since.
TEST_F(TaskDoctrineMovementTest, ThePlayerHearsOfAWayRoundTheSameStallOnce)
{
    ScenTask* task = Task();
    task->SetBypassFlag(true);
    ScenRealForce* force = task->GetForce();
    auto* command = new ScenCommand();
    world.fixture.database->AddObject(command);
    // The player is found from the force through the shared command, so both must be given the
    // same one; the assertion below makes sure of it before any report is counted.
    force->SetCommand(command);
    auto* player = new ScenHumanPlayer();
    world.fixture.database->AddObject(player);
    player->SetCommand(command);
    player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    ASSERT_EQ(force->GetHumanPlayer(), player);
    const std::string bypassing = "Sir, '" + force->GetSecondName() + "'s Move task has stalled and is now bypassing.";
    // Counts reports with exactly this text over the whole test. The numbers expected below are
    // therefore running totals, and a change of wording would show as a count of 0.
    const auto told = [&] {
        std::int32_t count = 0;
        for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
            if (player->GetReports().GetReport(i)->GetText() == bypassing)
                ++count;
        return count;
    };
    // Each minute a new way round, the last one having led nowhere.
    const auto wayRound = [&](std::int32_t minutesOn) {
        // The clock moves before the replan, so minutesOn is the gap between this way round and
        // the one before.
        world.SetNow(world.Now() + FPDuration(minutesOn));
        task->ResetRoute();
        return TaskDoctrine::ReplanStalledMove(nullptr, *task, CPodFloat(1), RouteType::kUnspecified);
    };

    // Twenty minutes pass here without a second report, so the quarter of an hour runs from the
    // last way round and not from the last report.
    for (std::int32_t minute = 0; minute < 20; ++minute) {
        SCOPED_TRACE(minute);
        ASSERT_EQ(wayRound(1), 4) << "a way round is taken";
    }
    EXPECT_EQ(told(), 1) << "twenty ways round the one stall";

    // Exactly 15 minutes is not enough. This way round also starts the count again, which is why
    // the next gap has to be 16 minutes by itself.
    ASSERT_EQ(wayRound(15), 4);
    EXPECT_EQ(told(), 1) << "a quarter of an hour is not yet past";
    ASSERT_EQ(wayRound(16), 4);
    EXPECT_EQ(told(), 2) << "a stall after a quiet spell is news";

    // The start lies one minute ahead and the next call moves the clock onto it, so the stall
    // belongs to a task begun after the last report and is told in spite of the short gap.
    task->SetStart(world.Now() + FPDuration(1));
    ASSERT_EQ(wayRound(1), 4);
    EXPECT_EQ(told(), 3) << "the stall of a task taken on since is news";
    ASSERT_EQ(wayRound(1), 4);
    EXPECT_EQ(told(), 3);
}
