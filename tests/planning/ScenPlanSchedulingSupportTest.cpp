// The small decisions of a unit's task cycle: how long a turn and a halt
// take, when a turn is left alone, entering a rout status, and the questions
// about the op plan's missions that decide whether the plan is revised.

#include "MissionPlanTestWorld.h"

#include "events/ScenChangeFacingEvent.h"
#include "events/ScenChangeFormationEvent.h"
#include "events/ScenRoutRecoveryEvent.h"
#include "forces/ScenForceTypes.h"
#include "foundation/Random.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each test puts one unit into a chosen state, calls its planner or a free planning function, and
// checks the returned value, the unit's new state or the events queued on it. The unit and its
// world belong to the fixture, so rows of a table share them: a row that would be disturbed by
// events or mission plans of the one before clears them away. Times are given in minutes from the
// world's clock, and the random generator is seeded where a draw could change the result.
class ScenPlanSchedulingSupportTest : public ::testing::Test
{
protected:
    ScenPlanSchedulingSupportTest() : unit(plans.Unit()) {}

    // Picks the unit's queued events by their dynamic type; asking for ScenEvent itself returns
    // the whole queue. The result is a separate vector, so a caller can cancel the events it walks
    // through without disturbing the list it is walking.
    template <class Event>
    std::vector<Event*> Queued() const
    {
        std::vector<Event*> found;
        for (const CPodIDPtr<ScenEvent>& entry : unit->GetEvents())
            if (auto* event = dynamic_cast<Event*>(entry.Get()))
                found.push_back(event);
        return found;
    }

    // A task of the unit with a facing fixed by hand (not automatic).
    ScenTask* FacingTask(CPodFloat facing)
    {
        ScenTask* task = plans.Task(unit, TaskType::kDefend);
        // The automatic flag goes off before the facing is set, because a facing set while the
        // flag is on is marked as fixed by hand.
        task->SetFacingAuto(false);
        task->SetFacing(facing);
        return task;
    }

    // The unit is both the holder of the op plan and the subject of the mission. A negative
    // startIn gives a mission already under way: -60 with the default length runs from an hour ago
    // to 540 minutes from now.
    ScenMissionPlan* Mission(std::int32_t status, std::int32_t startIn, std::int32_t minutes = 600)
    {
        ScenMissionPlan* plan = plans.Plan(unit, unit, TaskType::kDefend, false, status);
        plan->GetObjectiveTask()->SetStart(plans.In(startIn));
        plan->GetObjectiveTask()->SetEnd(plans.In(startIn + minutes));
        return plan;
    }

    // Has to stay declared before unit: members are initialised in the order of declaration, and
    // unit's initialiser calls plans.Unit().
    MissionPlanTestWorld plans;
    ScenRealForce* unit;
};

// The rows fit a base by size (3 at 50 men, 7 at 51, 15 at 151), times a factor each for training
// and cohesion that falls from 1.25 at 0 to 0.75 at 1, times 1 + 2 x suppression. Only the end
// product is cut to whole minutes. 50 and 51 men stand on either side of a step in the base.
TEST_F(ScenPlanSchedulingSupportTest, ATurnTakesLongerForABiggerPoorerShakenUnit)
{
    struct Case
    {
        std::int32_t personnel;
        double training, cohesion, suppression;
        std::int32_t minutes;
    } const cases[] = {
        // 7 x 0.75 x 0.75 = 3.94 and 7 x 1.25 x 1.25 x 3 = 32.8, both rounded down.
        {51, 1, 1, 0, 3},
        {51, 0, 0, 1, 32},
        {50, 1, 1, 0, 1},   // 3 x 0.5625
        {50, 0.5, 0.5, 0, 3},
        {151, 1, 1, 0, 8},  // 15 x 0.5625
        {151, 0, 1, 0.5, 28}, // 15 x 1.25 x 0.75 x 2 = 28.1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.personnel << " men, training " << c.training << ", cohesion "
                                        << c.cohesion << ", suppression " << c.suppression);
        unit->SetPersonnel(c.personnel);
        unit->SetTraining(CPodFloat(c.training));
        unit->SetCohesion(CPodFloat(c.cohesion));
        unit->SetSuppression(CPodFloat(c.suppression));
        EXPECT_EQ(ScenPlanScheduling::GetFacingChangeDelay(*unit), FPDuration::FromMinutes(c.minutes));
    }
}

TEST_F(ScenPlanSchedulingSupportTest, AFixedFacingIsTakenAfterTheTurnTime)
{
    // The same values as the first row of the table above, which is where the turn time of 3
    // minutes expected below comes from.
    unit->SetPersonnel(51);
    unit->SetTraining(CPodFloat(1));
    unit->SetCohesion(CPodFloat(1));
    unit->SetSuppression(CPodFloat());
    unit->SetFacing(CPodFloat(0));
    ScenTask* task = FacingTask(CPodFloat(90));
    unit->GetPlanScheduling().PostFacingChange(*task);
    const auto turns = Queued<ScenChangeFacingEvent>();
    ASSERT_EQ(turns.size(), 1U);
    EXPECT_EQ(turns[0]->GetFacing(), CPodFloat(90));
    EXPECT_EQ(turns[0]->GetTime(), plans.In(3));
    // Queued reads the unit's own list; the same event must also stand in the scenario's list.
    EXPECT_TRUE(plans.world.scenario->GetEvents().Contains(turns[0]));
    EXPECT_EQ(unit->GetFacing(), CPodFloat(0)) << "the unit turns when the event runs";
}

// An automatic facing the player has not fixed by hand follows what the
// task's way and the enemy call for, whatever facing the task holds.
TEST_F(ScenPlanSchedulingSupportTest, TheTurnIsToTheFacingTheTaskCallsFor)
{
    struct Case
    {
        const char* name;
        bool automatic;
        bool fixedByHand;
        bool computed;
    } const cases[] = {
        {"a facing set for the task", false, false, false},
        {"an automatic facing fixed by hand", true, true, false},
        {"an automatic facing", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A turn left from the row before would make PostFacingChange drop the new one, and the
        // check would then read the old facing.
        for (ScenEvent* event : Queued<ScenEvent>())
            event->Cancel();
        ScenTask* task = plans.Task(unit, TaskType::kDefend);
        // The order of these calls makes the three rows. Setting 200 with the flag off and then
        // switching the flag on leaves the facing unmarked; setting 200 once more while the flag
        // is on marks it as fixed by hand.
        task->SetFacingAuto(false);
        task->SetFacing(CPodFloat(200));
        task->SetFacingAuto(c.automatic);
        if (c.fixedByHand)
            task->SetFacing(CPodFloat(200));
        ASSERT_EQ(task->IsFacingSetByHand(), c.fixedByHand);
        // Seeded here and again before the planner is called, so that a draw made while computing
        // the facing comes out the same in both.
        SeedRandom(3);
        std::int32_t distance = 0;
        const CPodFloat wanted = c.computed ? task->ComputeFacing(distance, nullptr) : CPodFloat(200);
        // Guards the test itself: if the computed facing happened to be 200, the last row could
        // not tell a computed facing from the one the task holds.
        ASSERT_EQ(wanted != CPodFloat(200), c.computed);
        // Turned a little away from the wanted facing, since a unit that already faces that way
        // gets no turn.
        unit->SetFacing(wanted + CPodFloat(7));
        SeedRandom(3);
        unit->GetPlanScheduling().PostFacingChange(*task);
        const auto turns = Queued<ScenChangeFacingEvent>();
        ASSERT_EQ(turns.size(), 1U);
        EXPECT_EQ(turns[0]->GetFacing(), wanted);
    }
}

TEST_F(ScenPlanSchedulingSupportTest, NoTurnIsQueuedWhileAnotherChangeIsOnItsWayOrNoneIsNeeded)
{
    struct Case
    {
        const char* name;
        bool formationQueued;
        bool facingQueued;
        CPodFloat taskFacing;
    } const cases[] = {
        {"a change of formation queued", true, false, CPodFloat(90)},
        {"a turn queued", false, true, CPodFloat(90)},
        {"already facing that way", false, false, CPodFloat(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (ScenEvent* event : Queued<ScenEvent>())
            event->Cancel();
        unit->SetFacing(CPodFloat(0));
        if (c.formationQueued) {
            auto* change = plans.world.Add<ScenChangeFormationEvent>();
            change->SetForce(unit);
            change->SetTime(plans.In(10));
            plans.world.scenario->PostEvent(change);
        }
        if (c.facingQueued) {
            auto* turn = plans.world.Add<ScenChangeFacingEvent>();
            turn->SetForce(unit);
            // 45 differs from the 90 the task wants, so the check at the end can tell this turn
            // from a new or redirected one.
            turn->SetFacing(CPodFloat(45));
            turn->SetTime(plans.In(10));
            plans.world.scenario->PostEvent(turn);
        }
        // 1 in the row with a queued turn and 0 in the other two. Comparing with it lets one check
        // serve all the rows: the call must add nothing.
        const std::size_t before = Queued<ScenChangeFacingEvent>().size();
        unit->GetPlanScheduling().PostFacingChange(*FacingTask(c.taskFacing));
        const auto turns = Queued<ScenChangeFacingEvent>();
        EXPECT_EQ(turns.size(), before) << "dropped, not put off";
        // Beyond the count, the turn already queued must keep its own facing: it stays at 45 and
        // is not redirected to 90. In the rows without a queued turn the list is empty.
        for (const ScenChangeFacingEvent* turn : turns)
            EXPECT_NE(turn->GetFacing(), c.taskFacing);
    }
}

// The base of 10 minutes is scaled by 1.25 - 0.5 x aggression and cut to whole minutes, then
// scaled by 1.15 - 0.3 x draw and cut again. The first cut matters: for aggression 1 and draw 1 a
// single product would be 6.375 and give 6, not 5; for 0 and 0 it would be 14.375 and give 14, not
// 13.
TEST_F(ScenPlanSchedulingSupportTest, AHaltLastsFiveToThirteenMinutesByAggressionAndDraw)
{
    struct Case
    {
        double aggression, draw;
        std::int32_t minutes;
    } const cases[] = {
        {1, 1, 5},   // 10 x 0.75 = 7, 7 x 0.85 = 5.95
        {0, 0, 13},  // 10 x 1.25 = 12, 12 x 1.15 = 13.8
        {0.5, 0.5, 10},
        {1, 0, 8},   // 7 x 1.15 = 8.05
        {0, 1, 10},  // 12 x 0.85 = 10.2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "aggression " << c.aggression << ", draw " << c.draw);
        EXPECT_EQ(ScenPlanScheduling::GetHaltDuration(CPodFloat(c.aggression), CPodFloat(c.draw)),
                  FPDuration::FromMinutes(c.minutes));
    }
}

TEST_F(ScenPlanSchedulingSupportTest, AHaltedUnitIsNormalAgainOnceItsHaltHasRunOut)
{
    // 14 minutes is past the longest halt of 13, and 5 is the shortest there is, so the expected
    // status does not hang on the value drawn.
    struct Case
    {
        const char* name;
        std::int32_t haltedFor;
        std::int32_t rout;
        std::int32_t routAfter;
        std::uint64_t draws;
    } const cases[] = {
        {"halted longer than the longest halt", 14, kScenRoutHalted, kScenRoutNormal, 1},
        {"halted no longer than the shortest", 5, kScenRoutHalted, kScenRoutHalted, 1},
        {"not halted", 14, kScenRoutNormal, kScenRoutNormal, 0},
        {"retreating", 14, kScenRoutRetreating, kScenRoutRetreating, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unit->SetRoutStatus(c.rout);
        unit->SetHaltedSince(plans.In(-c.haltedFor));
        SeedRandom(7);
        const std::uint64_t draws = GetRandomDrawCount();
        for (const double aggression : {0.0, 1.0}) {
            // Set again for the second aggression because the first look may already have ended
            // the halt. The date of the halt is not set again.
            unit->SetRoutStatus(c.rout);
            unit->GetPlanScheduling().EndHaltWhenOver(CPodFloat(aggression));
            EXPECT_EQ(unit->GetRoutStatus(), c.routAfter);
        }
        // Two looks, one for each aggression, so a halted unit costs 2 draws and any other costs
        // 0. A needless draw would shift the random sequence for whatever draws next.
        EXPECT_EQ(GetRandomDrawCount() - draws, 2 * c.draws) << "one draw a look, only while halted";
        if (c.rout == kScenRoutHalted && c.routAfter == kScenRoutNormal) {
            EXPECT_EQ(unit->GetHaltedSince(), FPZeroDateTime);
        }
    }
}

TEST_F(ScenPlanSchedulingSupportTest, TheUnitsMinuteEndsAHaltThatHasRunOutOnlyOnceAMinute)
{
    ScenTask* task = plans.Task(unit, TaskType::kDefend);
    unit->SetRoutStatus(kScenRoutHalted);
    // Twenty minutes is past the longest halt of 13, so the update time alone decides whether the
    // halt ends here.
    unit->SetHaltedSince(plans.In(-20));
    unit->SetUpdateTime(plans.Now());
    unit->GetPlanScheduling().UpdateUnitMinute(*task);
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted) << "this minute's update has run";

    // Moving the update time back a minute makes the current minute count as not yet done, so the
    // same call now goes through.
    unit->SetUpdateTime(plans.In(-1));
    unit->GetPlanScheduling().UpdateUnitMinute(*task);
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutNormal);
}

TEST_F(ScenPlanSchedulingSupportTest, EnteringAHaltDatesItAndSetsTheUnitInAllRoundDefence)
{
    ScenTask* task = plans.Task(unit, TaskType::kMove);
    // A formation other than all-round defence, so that the change made by the halt can be seen.
    unit->SetFormation(kScenFormationLine);
    unit->GetPlanScheduling().EnterRoutStatus(*task, kScenRoutHalted);
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutHalted);
    EXPECT_EQ(unit->GetHaltedSince(), plans.Now());
    EXPECT_EQ(unit->GetFormation(), kScenFormationAllRoundDefense);
    EXPECT_EQ(Queued<ScenRoutRecoveryEvent>().size(), 1U) << "its recovery is on its way";

    // Wiped so that a date written on entering the next status would show; the one left by the
    // halt would hide it.
    unit->SetHaltedSince(FPZeroDateTime);
    unit->GetPlanScheduling().EnterRoutStatus(*task, kScenRoutRetreatRecovery);
    EXPECT_EQ(unit->GetRoutStatus(), kScenRoutRetreatRecovery);
    EXPECT_EQ(unit->GetHaltedSince(), FPZeroDateTime) << "only a halt is dated";
}

TEST_F(ScenPlanSchedulingSupportTest, AnotherMissionStartingIsOneOtherThanTheGivenStartingInAMinute)
{
    struct Case
    {
        const char* name;
        std::int32_t otherStatus;
        std::int32_t otherStartsIn;
        bool starting;
    } const cases[] = {
        {"another Future mission in a minute", ScenMissionPlan::kStatusFuture, 1, true},
        {"another Future mission in two minutes", ScenMissionPlan::kStatusFuture, 2, false},
        {"another Future mission now", ScenMissionPlan::kStatusFuture, 0, false},
        {"another Current mission in a minute", ScenMissionPlan::kStatusCurrent, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* given = Mission(ScenMissionPlan::kStatusFuture, 1);
        ScenMissionPlan* other = Mission(c.otherStatus, c.otherStartsIn);
        ScenPlanScheduling& planner = unit->GetPlanScheduling();
        EXPECT_EQ(planner.IsOtherMissionStarting(given), c.starting);
        // With no plan to leave out, the mission starting in a minute that was excluded just above
        // now counts.
        EXPECT_TRUE(planner.IsOtherMissionStarting(nullptr)) << "the given plan itself starts";
        // Filled beforehand with the other mission to show that the list is emptied first: where
        // that mission is not starting it must be gone, and where it is, it must come once and
        // after the given one.
        std::vector<ScenMissionPlan*> starting{other};
        planner.CollectStartingMissions(starting);
        std::vector<ScenMissionPlan*> expected{given};
        if (c.starting)
            expected.push_back(other);
        EXPECT_EQ(starting, expected);
        // The op plan outlives the row. A mission left here that starts in a minute would count as
        // another one starting in the next row.
        unit->GetOpPlan()->RemoveMissionPlan(given);
        unit->GetOpPlan()->RemoveMissionPlan(other);
    }
}

TEST_F(ScenPlanSchedulingSupportTest, ASubordinatesMissionEndingIsACurrentOneOfAnotherSubjectEndingNow)
{
    ScenRealForce* subordinate = plans.Unit({2000, 1000});
    // The last three rows each change one thing from the first: the end time, the status or the
    // subject. All three conditions must hold together.
    struct Case
    {
        const char* name;
        ScenRealForce* subject;
        std::int32_t status;
        std::int32_t endsIn;
        bool ending;
    } const cases[] = {
        {"a subordinate's ending now", subordinate, ScenMissionPlan::kStatusCurrent, 0, true},
        {"a subordinate's ending in a minute", subordinate, ScenMissionPlan::kStatusCurrent, 1, false},
        {"a subordinate's Future one", subordinate, ScenMissionPlan::kStatusFuture, 0, false},
        {"its own ending now", unit, ScenMissionPlan::kStatusCurrent, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = plans.Plan(unit, c.subject, TaskType::kDefend, false, c.status);
        // Even the Future mission has a start in the past, so its status and not its start is what
        // rules it out.
        plan->GetObjectiveTask()->SetStart(plans.In(-60));
        plan->GetObjectiveTask()->SetEnd(plans.In(c.endsIn));
        EXPECT_EQ(unit->GetPlanScheduling().IsSubordinateMissionEnding(), c.ending);
        // The first row's mission would otherwise go on ending now and make the later rows true.
        unit->GetOpPlan()->RemoveMissionPlan(plan);
    }
}

TEST_F(ScenPlanSchedulingSupportTest, AMissionsObjectiveIsMetWhenItIsReachedAndAnotherMissionFollows)
{
    struct Case
    {
        const char* name;
        bool nextMission;
        bool reached;
        bool met;
    } const cases[] = {
        {"reached, another mission next", true, true, true},
        {"not reached", true, false, false},
        {"reached, no mission next", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenMissionPlan* plan = plans.Plan(unit, unit, TaskType::kMove, false);
        // The follow-on is linked by hand to the plan in question. Without this link reaching the
        // objective is not enough, as the last row shows.
        if (c.nextMission)
            plan->SetNextPlan(Mission(ScenMissionPlan::kStatusFuture, 600));
        unit->SetLocation(c.reached ? plan->GetObjectiveTask()->GetLocation() : FPPoint<std::int32_t>(1000, 1000));
        EXPECT_EQ(IsMissionObjectiveMet(unit, plan), c.met);
    }
    EXPECT_FALSE(IsMissionObjectiveMet(unit, nullptr));
}

TEST_F(ScenPlanSchedulingSupportTest, TheFirstFollowOnMissionOfTheUnitDecidesWhetherOneIsReady)
{
    // The unit's current mission, whose boss task two follow-on missions follow.
    ScenMissionPlan* current = Mission(ScenMissionPlan::kStatusCurrent, -60);
    ScenTask* boss = plans.Task(unit, TaskType::kDefend);
    current->SetBossTask(boss);
    // A follow-on mission, its preparing task live or not, of a role.
    const auto followOn = [&](std::int32_t preparingStatus, std::int32_t role, ScenRealForce* force) {
        // The mission itself is always the unit's; the force passed in owns only its boss task and
        // the preparing task. The chain runs through tasks: the current mission's boss task is
        // followed by this boss task, which the preparing task precedes.
        ScenMissionPlan* next = Mission(ScenMissionPlan::kStatusFuture, 120);
        ScenTask* follow = plans.Task(force, TaskType::kDefend, TaskStatus::kFuture, 120);
        next->SetBossTask(follow);
        boss->AddFollowingTask(follow);
        // Far from where the unit stands, so neither achieved nor held.
        ScenTask* preparing = plans.Task(force, TaskType::kMove, preparingStatus, 0, 120, {40000, 40000});
        preparing->SetPlanTaskType(role);
        follow->AddPrecedingTask(preparing);
        return next;
    };
    ScenMissionPlan* found = nullptr;
    EXPECT_FALSE(FindReadyFollowOnMission(unit, current, found)) << "no follow-on mission yet";

    ScenRealForce* other = plans.Unit({3000, 3000});
    // Its preparing task is completed, so it would be ready if it were the unit's. Only the force
    // of its tasks rules it out.
    followOn(TaskStatus::kCompleted, ScenPlanRole::kUnspecified, other);
    EXPECT_FALSE(FindReadyFollowOnMission(unit, current, found)) << "another unit's follow-on mission";

    // Both preparing tasks are still live and differ only in role. The feeder mission is added
    // first and so is the one looked at.
    ScenMissionPlan* feeder = followOn(TaskStatus::kCurrent, ScenPlanRole::kFeederMove, unit);
    ScenMissionPlan* unprepared = followOn(TaskStatus::kCurrent, ScenPlanRole::kUnspecified, unit);
    ASSERT_TRUE(FindReadyFollowOnMission(unit, current, found)) << "a feeder move does not hold it back";
    EXPECT_EQ(found, feeder);

    unit->GetOpPlan()->RemoveMissionPlan(feeder);
    // Cleared so that the later check for null shows that a failed search hands back no mission.
    found = nullptr;
    ScenMissionPlan* ready = followOn(TaskStatus::kCompleted, ScenPlanRole::kUnspecified, unit);
    EXPECT_FALSE(FindReadyFollowOnMission(unit, current, found))
        << "the first follow-on mission is unprepared: the ready one after it is not looked at";
    EXPECT_EQ(found, nullptr);

    // With the unprepared mission gone the ready one comes first, and the same question is now
    // answered with it.
    unit->GetOpPlan()->RemoveMissionPlan(unprepared);
    ASSERT_TRUE(FindReadyFollowOnMission(unit, current, found));
    EXPECT_EQ(found, ready);
}
} // namespace
