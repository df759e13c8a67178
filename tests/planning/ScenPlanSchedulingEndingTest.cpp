// Ending a headquarters' mission plans and tasks: who is told and when,
// what the player hears, what is deleted, and how the planner goes on.

#include "MissionPlanTestWorld.h"

#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/MissionDoctrineLookup.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Walks the unit's queue in order and returns the first event that is an Event or derives from it,
// or null if there is none. Further events of the same kind go unnoticed, so a test that must tell
// one from two uses CountQueuedAbandons instead. The pointer still belongs to the unit's queue.
template <class Event>
Event* FindQueued(const ScenRealForce& unit)
{
    for (const auto& entry : unit.GetEvents())
        if (auto* event = dynamic_cast<Event*>(entry.Get()))
            return event;
    return nullptr;
}

// Copies the texts in the order the player received them. A unit without a human player gives an
// empty list, which looks the same as a player who was told nothing.
std::vector<std::string> ReportsOf(const ScenRealForce& unit)
{
    std::vector<std::string> texts;
    if (const ScenHumanPlayer* player = unit.GetHumanPlayer())
        for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
            texts.push_back(player->GetReports().GetReport(i)->GetText());
    return texts;
}

// A division headquarters gives a brigade a task; the brigade's mission
// plan for it has the order as its boss task and as its objective.
struct EndingWorld
{
    // The steps build on each other: the division's plan must exist before the order can be put in
    // it, and the order before it can be the boss task of the brigade's plan. Both the order and
    // the objective name the division as assigner.
    EndingWorld()
    {
        division = w.Unit({1000, 1000});
        brigade = w.Unit({2000, 1000});
        brigade->SetSecondName("2nd Brigade");
        brigade->SetSuperior(division);
        divisionPlan = w.Plan(division, division, TaskType::kDefend, false);
        order = w.PlanTask(divisionPlan, brigade, TaskType::kDefend, 16);
        order->SetAssigner(division);
        plan = w.Plan(brigade, brigade, TaskType::kDefend, false);
        plan->SetBossTask(order);
        // This assigner is what makes the mission an order from above. Tests that want a mission
        // the headquarters gave itself overwrite it with the brigade, and ending the plan then
        // deletes it instead of returning it.
        plan->GetObjectiveTask()->SetAssigner(division);
    }

    // Each call adds a new command and a new player, tied together through that command. The
    // orders flag is set last, and some cases switch it off again afterwards to get a unit the
    // computer commands.
    void PlayedByHuman(ScenRealForce& unit)
    {
        auto* command = w.world.Add<ScenCommand>();
        unit.SetCommand(command);
        auto* human = w.world.Add<ScenHumanPlayer>();
        human->SetCommand(command);
        human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        unit.SetPlayerOrdersFlag(true);
    }

    // This is the brigade's own planner. Missions of the division go through
    // division->GetPlanScheduling(), as in the side task test.
    ScenPlanScheduling& Planner() { return brigade->GetPlanScheduling(); }

    // Another mission of the brigade, ordered by the division.
    ScenMissionPlan* AnotherOrder()
    {
        // The boss task matters: a mission assigned by the division but without an order behind it
        // is one the rebuild would drop.
        ScenTask* second = w.PlanTask(divisionPlan, brigade, TaskType::kDefend, 16);
        second->SetAssigner(division);
        ScenMissionPlan* other = w.Plan(brigade, brigade, TaskType::kDefend, false);
        other->SetBossTask(second);
        other->GetObjectiveTask()->SetAssigner(division);
        return other;
    }

    // The brigade revised its plan lately: it keeps what it can.
    void RevisedLately(ScenRealForce& unit) { unit.GetSOPLastActionedTimes().SetActioned(14, w.Now(), FPDuration()); }

    // Declared first because the constructor makes everything else through it. The pointers below
    // are not deleted here, and `plan` may be deleted by the planner when a test ends it as a
    // self-assigned mission.
    MissionPlanTestWorld w;
    ScenRealForce* division = nullptr;
    ScenRealForce* brigade = nullptr;
    ScenMissionPlan* divisionPlan = nullptr;
    ScenTask* order = nullptr;
    ScenMissionPlan* plan = nullptr;
};

// Each test inherits a world of its own. Tests that loop over cases build a fresh EndingWorld for
// each one instead, because ended plans, queued events and reports would otherwise carry over into
// the next case.
class ScenPlanSchedulingEndingTest : public ::testing::Test, public EndingWorld
{
};

TEST_F(ScenPlanSchedulingEndingTest, TheSuperiorHearsOfALiveMissionEndedByAnEventOfItsKind)
{
    struct Case
    {
        const char* name;
        std::int32_t status;
        std::int32_t reason;
        bool orderOfAnotherUnit;
        bool orderWithoutPlan;
        bool completeEvent;
        bool abandonEvent;
    };
    // An event is expected only if the plan was Current or Future and its order is the brigade's
    // and belongs to a mission plan. Reason 0 then gives a completion and any other reason an
    // abandonment. The last three cases each break one condition and expect neither event.
    const Case cases[] = {
        {"current, completed", ScenMissionPlan::kStatusCurrent, 0, false, false, true, false},
        {"future, completed", ScenMissionPlan::kStatusFuture, 0, false, false, true, false},
        {"current, abandoned", ScenMissionPlan::kStatusCurrent, AbandonReason::kOutOfFuel, false, false, false, true},
        {"suspended", ScenMissionPlan::kStatusSuspended, AbandonReason::kOutOfFuel, false, false, false, false},
        {"order of another unit", ScenMissionPlan::kStatusCurrent, 0, true, false, false, false},
        {"order without plan", ScenMissionPlan::kStatusCurrent, AbandonReason::kOutOfFuel, false, true, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingWorld fresh;
        fresh.plan->SetStatus(c.status);
        // The order now names the division as its force, so it is no longer the brigade's order
        // and its end is not reported as such.
        if (c.orderOfAnotherUnit)
            fresh.order->SetForce(fresh.division);
        if (c.orderWithoutPlan)
            fresh.order->SetMissionPlan(nullptr);
        ScenMissionPlan* ended = fresh.Planner().EndMissionPlan(fresh.plan, c.reason, nullptr);
        // A mission ordered from above is kept after it ends, so the same pointer comes back. The
        // check must stop the test on failure, since the lines below read through it.
        ASSERT_EQ(ended, fresh.plan);
        // The plan and its objective take their final status in all cases, including those where
        // the division is told nothing.
        EXPECT_EQ(ended->GetStatus(),
                  c.reason == 0 ? ScenMissionPlan::kStatusCompleted : ScenMissionPlan::kStatusAbandoned);
        EXPECT_EQ(ended->GetObjectiveTask()->GetStatus(),
                  c.reason == 0 ? TaskStatus::kCompleted : TaskStatus::kAbandoned);
        EXPECT_EQ(ended->GetMissionTask(), nullptr);

        // The news goes to the superior, so it is the division's queue that is searched, not the
        // brigade's.
        const auto* complete = FindQueued<ScenCompleteMissionEvent>(*fresh.division);
        const auto* abandon = FindQueued<ScenAbandonMissionEvent>(*fresh.division);
        ASSERT_EQ(complete != nullptr, c.completeEvent);
        ASSERT_EQ(abandon != nullptr, c.abandonEvent);
        if (complete != nullptr) {
            // A completion is due at once, whereas an abandonment waits for the delay that
            // GetAbandonReportDelay works out.
            EXPECT_EQ(complete->GetTime(), fresh.w.Now());
            EXPECT_EQ(complete->GetSubordinate(), fresh.brigade);
            EXPECT_EQ(complete->GetTask(), fresh.order);
            // The event carries the division's plan that holds the order, not the brigade's plan
            // that has just ended. An order without a plan has none to name, and no event is sent
            // for it.
            EXPECT_EQ(complete->GetMissionPlan(), fresh.divisionPlan);
        }
        if (abandon != nullptr) {
            // A commander of middling ratings reports after 10 minutes.
            EXPECT_EQ(abandon->GetTime(), fresh.w.In(10));
            EXPECT_EQ(abandon->GetOtherForce(), fresh.brigade);
            EXPECT_EQ(abandon->GetTask(), fresh.order);
            EXPECT_EQ(abandon->GetReason(), c.reason);
            EXPECT_EQ(abandon->GetMissionPlan(), fresh.divisionPlan);
        }
    }
}

TEST_F(ScenPlanSchedulingEndingTest, AMissionTheHeadquartersGaveItselfIsDeletedWhateverTheReason)
{
    // Zero completes the mission and 5 abandons it; both must lead to deletion.
    for (const std::int32_t reason : {0, 5}) {
        SCOPED_TRACE(reason);
        EndingWorld fresh;
        fresh.plan->GetObjectiveTask()->SetAssigner(fresh.brigade);
        // Taken before the call so that the plan can still be examined after the planner has
        // deleted it. Reading through fresh.plan instead would rest on an object that may be gone.
        const CPtr<ScenMissionPlan> held(fresh.plan);
        EXPECT_EQ(fresh.Planner().EndMissionPlan(fresh.plan, reason, nullptr), nullptr);
        EXPECT_FALSE(fresh.brigade->GetOpPlan()->ContainsMissionPlan(held.Get()));
        // Deletion shows in two ways: the operation plan no longer lists the mission, and the
        // mission no longer belongs to a database.
        EXPECT_EQ(held->GetDatabase(), nullptr);
        // The plan still has the division's order as its boss task, yet the division hears
        // nothing: the assigner of the objective decides.
        EXPECT_EQ(FindQueued<ScenCompleteMissionEvent>(*fresh.division), nullptr);
        EXPECT_EQ(FindQueued<ScenAbandonMissionEvent>(*fresh.division), nullptr);
    }
}

TEST_F(ScenPlanSchedulingEndingTest, ThePlayerHearsOfTheEndOfAMissionItOrderedButNotOfAHold)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t status;
        std::int32_t reason;
        bool human;
        const char* text; // null: no report
    };
    // In the bare world no objective is achieved.
    const Case cases[] = {
        {"defend not achieved", TaskType::kDefend, ScenMissionPlan::kStatusCurrent, 0, true,
         "Sir, '2nd Brigade' has failed to complete its Defend mission."},
        {"rest is never a failure", TaskType::kRest, ScenMissionPlan::kStatusCurrent, 0, true,
         "Sir, '2nd Brigade' has completed its Rest mission."},
        {"future plan completed", TaskType::kDefend, ScenMissionPlan::kStatusFuture, 0, true, nullptr},
        {"hold completed", TaskType::kHold, ScenMissionPlan::kStatusCurrent, 0, true, nullptr},
        {"hold abandoned", TaskType::kHold, ScenMissionPlan::kStatusCurrent, AbandonReason::kOutOfFuel, true,
         nullptr},
        {"defend abandoned", TaskType::kDefend, ScenMissionPlan::kStatusCurrent, AbandonReason::kOutOfFuel, true,
         "Sir, '2nd Brigade' has abandoned its Defend mission - "},
        {"computer's unit", TaskType::kDefend, ScenMissionPlan::kStatusCurrent, AbandonReason::kOutOfFuel, false,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingWorld fresh;
        fresh.PlayedByHuman(*fresh.brigade);
        // Undoes the flag set by PlayedByHuman for the computer's case, while the command and
        // player stay in place.
        fresh.brigade->SetPlayerOrdersFlag(c.human);
        // Only the objective changes type; the order above it stays a Defend task. The mission
        // named in the report, such as Rest, therefore comes from the objective.
        fresh.plan->GetObjectiveTask()->SetType(c.type);
        fresh.plan->SetStatus(c.status);
        fresh.Planner().EndMissionPlan(fresh.plan, c.reason, nullptr);
        const std::vector<std::string> reports = ReportsOf(*fresh.brigade);
        if (c.text == nullptr) {
            // The streamed part is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(reports.empty()) << reports.front();
        } else {
            ASSERT_EQ(reports.size(), 1U);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. Abandonment reports go on after the dash with the reason, which the table
            // leaves out.
            EXPECT_EQ(reports[0].rfind(c.text, 0), 0U) << reports[0];
        }
    }
}

TEST(ScenPlanSchedulingAbandonDelayTest, TheReportTakesLongerTheWorseTheCommander)
{
    struct Case
    {
        double aggression;
        double efficiency;
        std::int32_t minutes;
    };
    // 10 minutes times (1.5 - efficiency), whole minutes, times (1.5 - aggression).
    const Case cases[] = {{1.0, 1.0, 2}, {0.0, 0.0, 22}, {0.5, 0.5, 10}, {2.0, -1.0, 7}, {0.0, 1.0, 7}};
    // Ratings count only within 0 to 1: aggression 2.0 with efficiency -1.0 acts as 1 and 0,
    // giving 10 x 1.5 = 15, then 15 x 0.5 = 7.5, cut to 7. Without that limit the delay would come
    // out negative. Fractions are dropped, not rounded: two zero ratings give 15 x 1.5 = 22.5 and
    // so 22 minutes.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.aggression << " " << c.efficiency);
        MissionPlanTestWorld w;
        ScenRealForce* unit = w.Unit();
        auto* commander = w.world.Add<ScenCommander>();
        commander->SetAggression(CPodFloat(c.aggression));
        commander->SetEfficiency(CPodFloat(c.efficiency));
        unit->SetCommander(commander);
        EXPECT_EQ(ScenPlanScheduling::GetAbandonReportDelay(*unit), FPDuration::FromMinutes(c.minutes));
    }
}

TEST_F(ScenPlanSchedulingEndingTest, EndingATaskPullsACompletionBackToNowAndLeavesAnEndedTaskAlone)
{
    // The last two numbers are the start in minutes from now and the duration, so this task runs
    // from 30 to 90 minutes ahead.
    ScenTask* task = w.PlanTask(plan, brigade, TaskType::kDefend, 16, TaskStatus::kFuture, 30, 60);
    task->SetStartAtTime(w.In(45));
    Planner().EndTask(*task, 1);
    EXPECT_EQ(task->GetStatus(), TaskStatus::kCompleted);
    // The task is completed before it began, so all its times move back to now: the start from 30
    // minutes ahead, the end from 90 and the start-at time from 45. Otherwise a completed task
    // would still lie in the future.
    EXPECT_EQ(task->GetStartTime(), w.Now());
    EXPECT_EQ(task->GetEndTime(), w.Now());
    EXPECT_EQ(task->GetHHour(), w.Now());
    EXPECT_EQ(task->GetStartAtTime(), w.Now());

    // Ended once, it stays as it is.
    ScenTask* over = w.PlanTask(plan, brigade, TaskType::kDefend, 16, TaskStatus::kAbandoned, 30, 60);
    // Comparing the revision as well catches a write that raises it but leaves the visible values
    // as they were.
    const std::int32_t revision = over->GetRevision();
    Planner().EndTask(*over, 1);
    EXPECT_EQ(over->GetStatus(), TaskStatus::kAbandoned);
    EXPECT_EQ(over->GetStartTime(), w.In(30));
    EXPECT_EQ(over->GetEndTime(), w.In(90));
    EXPECT_EQ(over->GetRevision(), revision);
}

TEST_F(ScenPlanSchedulingEndingTest, AWonAttackIsAbandonedButReportedAsDone)
{
    struct Case
    {
        std::int32_t reason;
        bool human;
        std::int32_t status;
        const char* text;
    };
    // Status and wording part ways here: with reason 36 the task is stored as Abandoned while the
    // player reads that it was completed. The report is therefore no guide to the task's status.
    // The third case shows that the status does not depend on who commands the unit.
    const Case cases[] = {
        {36, true, TaskStatus::kAbandoned, "Sir, '2nd Brigade' has completed its Attack task."},
        {AbandonReason::kOutOfFuel, true, TaskStatus::kAbandoned, "Sir, '2nd Brigade' has abandoned its Attack task - "},
        {36, false, TaskStatus::kAbandoned, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        EndingWorld fresh;
        fresh.PlayedByHuman(*fresh.brigade);
        fresh.brigade->SetPlayerOrdersFlag(c.human);
        // An extra task inside the brigade's mission, not its objective, which is why the reports
        // speak of a task and not of a mission.
        ScenTask* task = fresh.w.PlanTask(fresh.plan, fresh.brigade, TaskType::kAttack, 16, TaskStatus::kCurrent);
        fresh.Planner().EndTask(*task, 1, c.reason, 0);
        EXPECT_EQ(task->GetStatus(), c.status);
        const std::vector<std::string> reports = ReportsOf(*fresh.brigade);
        if (c.text == nullptr) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(reports.size(), 1U);
            EXPECT_EQ(reports[0].rfind(c.text, 0), 0U) << reports[0];
        }
    }
}

TEST_F(ScenPlanSchedulingEndingTest, TheLastWaypointOfTheOrderIsNeverDroppedAsReached)
{
    ScenTask* objective = plan->GetObjectiveTask();
    // Empties whatever route the plan was made with, so that the counts below depend only on the
    // two points added here.
    while (objective->GetWaypointCount() > 0)
        objective->RemoveWaypoint(0);
    const FPPoint<std::int32_t> first{2000, 1000};
    objective->AddWaypoint(first);
    objective->AddWaypoint(FPPoint<std::int32_t>{6000, 1000});
    // The move is only the task handed to the planner. The waypoints that are dropped are those of
    // the objective of the mission it belongs to.
    ScenTask* move = w.PlanTask(plan, brigade, TaskType::kMove, 16);
    brigade->SetLocation(first);
    Planner().DropReachedWaypoints(*move);
    // The brigade stands on the first point, so that one goes and the second moves up to index 0.
    // The check must stop the test on failure because that index is read next.
    ASSERT_EQ(objective->GetWaypointCount(), 1);
    EXPECT_EQ(objective->GetWaypoint(0), (FPPoint<std::int32_t>{6000, 1000}));

    // Standing on the only waypoint left, it stays.
    brigade->SetLocation(FPPoint<std::int32_t>{6000, 1000});
    Planner().DropReachedWaypoints(*move);
    EXPECT_EQ(objective->GetWaypointCount(), 1);
}

TEST_F(ScenPlanSchedulingEndingTest, AFutureMissionOrOneWithoutFollowUpIsOnlyEnded)
{
    struct Case
    {
        const char* name;
        std::int32_t status;
        int followUp;
    };
    // Each case removes one of the two conditions for a rebuild: the mission must be Current, and
    // a follow-up must be asked for.
    for (const Case& c : {Case{"future", ScenMissionPlan::kStatusFuture, 1},
                          Case{"no follow-up", ScenMissionPlan::kStatusCurrent, 0}}) {
        SCOPED_TRACE(c.name);
        EndingWorld fresh;
        fresh.plan->SetStatus(c.status);
        // Another mission the rebuild would drop: it has no order.
        ScenMissionPlan* other = fresh.w.Plan(fresh.brigade, fresh.brigade, TaskType::kDefend, false);
        other->GetObjectiveTask()->SetAssigner(fresh.division);
        // The ended mission was ordered by the division and stays in the list as Abandoned, so the
        // count must not change at all.
        const std::size_t plans = fresh.brigade->GetOpPlan()->GetMissionPlans().size();
        // The counter is shared and keeps running across tests, so only its change over the call
        // means anything.
        const std::uint64_t draws = GetRandomDrawCount();
        fresh.Planner().ReplanMission(fresh.plan, AbandonReason::kOutOfFuel, c.followUp);
        EXPECT_EQ(fresh.plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
        EXPECT_EQ(other->GetStatus(), ScenMissionPlan::kStatusCurrent);
        EXPECT_EQ(fresh.brigade->GetOpPlan()->GetMissionPlans().size(), plans);
        // No draw at all is further evidence that the planner stopped after ending the mission and
        // did not start on a rebuild.
        EXPECT_EQ(GetRandomDrawCount(), draws);
    }
}

TEST_F(ScenPlanSchedulingEndingTest, AMissionTheHeadquartersGaveItselfLeadsToARevisionOfTheWholePlan)
{
    for (const bool self : {true, false}) {
        SCOPED_TRACE(self ? "self-assigned" : "ordered");
        EndingWorld fresh;
        if (self)
            fresh.plan->GetObjectiveTask()->SetAssigner(fresh.brigade);
        // A mission held back: only a revision of the whole plan lets it go.
        ScenMissionPlan* other = fresh.AnotherOrder();
        // Deferral is the marker for this test: if `other` is still deferred after the replan, the
        // whole plan was not revised.
        fresh.brigade->GetOpPlan()->AddDeferredPlan(other);
        // With a revision just made, none is due by the clock. The only thing left to set one off
        // is that the mission was self-assigned.
        fresh.RevisedLately(*fresh.brigade);
        fresh.Planner().ReplanMission(fresh.plan, AbandonReason::kOutOfFuel, 1);
        // In the self-assigned case the replan deletes fresh.plan, so only `other` may be looked
        // at from here on.
        EXPECT_EQ(fresh.brigade->GetOpPlan()->IsDeferredPlan(other), !self);
    }
}

TEST_F(ScenPlanSchedulingEndingTest, AFailedSideTaskWorthPointsLeavesItsCarrierDefendingTheGround)
{
    struct Case
    {
        const char* name;
        bool carriedByTheHeadquarters;
        bool revisionDue;
        std::int32_t points;
        bool standingDefence;
    };
    // The first case meets every condition for a standing defence; each of the others changes one
    // of them and must get none.
    const Case cases[] = {
        {"carried by a subordinate", false, false, 50, true},
        {"a revision is due", false, true, 50, false},
        {"carried by the headquarters", true, false, 50, false},
        {"worth no points", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndingWorld fresh;
        fresh.w.world.scenario->SetStartTime(fresh.w.Now());
        auto* side = fresh.w.world.Add<ScenSide>();
        fresh.w.world.scenario->AddSide(side);
        // The division's mission for the side's task, carried by the brigade.
        ScenRealForce* carrier = c.carriedByTheHeadquarters ? fresh.division : fresh.brigade;
        ScenMissionPlan* mission = fresh.w.Plan(fresh.division, carrier, TaskType::kDefend, false);
        ScenTask* sideTask = fresh.w.Task(fresh.division, TaskType::kDefend);
        sideTask->SetTaskClass(TaskClass::kSideTask);
        mission->SetBossTask(sideTask);
        // No assigner stands for an order from above rather than one the division gave itself. The
        // ended mission is thus kept, and its pointer can be compared with the plans in the loop
        // below.
        mission->GetObjectiveTask()->SetAssigner(nullptr);
        // Read before the replan, since ending a mission may alter the times of its objective, and
        // the new defence is measured against the original end.
        const FPDateTime end = mission->GetObjectiveTask()->GetEndTime();
        auto* condition = fresh.w.world.Add<ScenVictoryCondition>();
        condition->SetObjective(sideTask);
        condition->SetOccupationPoints(c.points);
        // With the time points at zero, the occupation points alone decide whether the objective
        // is worth anything.
        condition->SetTimePoints(0);
        side->AddVictoryCondition(condition);
        // Leaving out the record of a recent revision is what makes one due; the planner is then
        // expected to leave no standing defence.
        if (!c.revisionDue)
            fresh.RevisedLately(*fresh.division);

        fresh.division->GetPlanScheduling().ReplanMission(mission, AbandonReason::kOutOfFuel, 1);
        // Whether a new Defend mission of the division hands the carrier the
        // ground until the old mission's end.
        bool handed = false;
        // The failed mission and the division's original plan were there before the replan, so any
        // other plan found here is new.
        for (const auto& entry : fresh.division->GetOpPlan()->GetMissionPlans()) {
            const ScenMissionPlan* standing = entry.Get();
            if (standing == nullptr || standing == mission || standing == fresh.divisionPlan)
                continue;
            for (const auto& given : standing->GetPlanTasks())
                if (const ScenTask* task = given.Get(); task != nullptr && task->GetForce() == carrier &&
                                                        task->GetType() == TaskType::kDefend) {
                    handed = true;
                    EXPECT_EQ(standing->GetObjectiveTask()->GetType(), TaskType::kDefend);
                    // The end is checked on the task given to the carrier, which is what binds
                    // that unit, and not on the objective of the new plan.
                    EXPECT_EQ(task->GetEndTime(), end);
                }
        }
        EXPECT_EQ(handed, c.standingDefence);
    }
}

TEST_F(ScenPlanSchedulingEndingTest, WithOneMissionLeftTheHeadquartersDrawsNothingToDecideWhatItKeeps)
{
    // The same replan with a revision due (no draw to decide what the
    // headquarters keeps) and without: an objective of the highest priority
    // always has the plans built afresh, so that whatever the rebuilding
    // draws is drawn alike and the one decision is the difference.
    const auto draws = [](std::int32_t others, bool revisionDue) {
        EndingWorld fresh;
        fresh.plan->GetObjectiveTask()->SetPriority(CPodFloat(5));
        // The failed mission is not counted, so `others` is the number of missions left once it
        // has ended.
        for (std::int32_t i = 0; i < others; ++i)
            fresh.AnotherOrder();
        if (!revisionDue)
            fresh.RevisedLately(*fresh.brigade);
        const std::uint64_t before = GetRandomDrawCount();
        fresh.Planner().ReplanMission(fresh.plan, AbandonReason::kOutOfFuel, 1);
        return GetRandomDrawCount() - before;
    };
    struct Case
    {
        std::int32_t others;
        std::uint64_t decisionDraws;
    };
    // With one other mission both runs draw alike and the difference is 0. With two, the run
    // without a revision due draws exactly once more, to decide what to keep.
    for (const Case& c : {Case{1, 0}, Case{2, 1}}) {
        SCOPED_TRACE(testing::Message() << c.others << " other missions");
        // The counts are unsigned, so if the run with a revision due drew more, the result would
        // wrap to a huge number and fail the check.
        EXPECT_EQ(draws(c.others, false) - draws(c.others, true), c.decisionDraws);
    }
}

// While it lives, every mission fails for want of time, however often it
// is planned; it counts the attempts.
class EndingFailingDoctrine final : public PlanDoctrine
{
public:
    // The lookup captures nothing and finds this object through Current(). Only one instance may
    // live at a time: a second would take over the lookup, and whichever was destroyed first would
    // clear it for both.
    EndingFailingDoctrine()
    {
        Current() = this;
        SetMissionDoctrineLookup([](const ScenTask&) -> PlanDoctrine* { return Current(); });
    }
    ~EndingFailingDoctrine() override
    {
        // The lookup is removed before the pointer is cleared, so it cannot be asked for a
        // doctrine that is already gone. It is set to null, not to whatever was installed earlier.
        SetMissionDoctrineLookup(nullptr);
        Current() = nullptr;
    }
    // A copy would not register itself, but its destructor would still remove the lookup while the
    // original is in use.
    EndingFailingDoctrine(const EndingFailingDoctrine&) = delete;
    EndingFailingDoctrine& operator=(const EndingFailingDoctrine&) = delete;

    std::int32_t PlanMission(ScenMissionPlan&, std::int32_t, std::int32_t, std::int32_t) override
    {
        ++attempts;
        return AbandonReason::kLackOfTime;
    }
    std::int32_t attempts = 0;

private:
    // Returns a reference so that the constructor and destructor can assign the pointer, which
    // outlives each instance.
    static EndingFailingDoctrine*& Current()
    {
        static EndingFailingDoctrine* current = nullptr;
        return current;
    }
};

// Counts all abandon events still waiting in the unit's queue. Nothing in the test moves time on,
// so the event from the first replan is still there when the second adds its own.
std::int32_t CountQueuedAbandons(const ScenRealForce& unit)
{
    std::int32_t count = 0;
    for (const auto& entry : unit.GetEvents())
        if (dynamic_cast<const ScenAbandonMissionEvent*>(entry.Get()) != nullptr)
            ++count;
    return count;
}

// A mission of the player's brigade fails while the division's order for it
// stands: the upkeep of the replan brings the plan back, the rebuild plans
// it again and it fails again. The player hears of the failure once and the
// division gets one piece of news; a later replan that fails it again is
// another failure, told again.
TEST_F(ScenPlanSchedulingEndingTest, AMissionFailingAgainInTheSameReplanIsReportedAndSentUpOnce)
{
    const EndingFailingDoctrine doctrine;
    PlayedByHuman(*brigade);
    brigade->SetStatus(kScenForceOnMap);
    brigade->GetOpPlan()->SetForceGroup(w.world.Add<ScenForceGroup>());
    const std::string abandoned = "Sir, '2nd Brigade' has abandoned its Defend mission - lack of time!";
    // Reads the player's reports afresh at each call and counts exact matches of the whole
    // sentence, so other reports made during the replan do not disturb the number.
    const auto told = [this, &abandoned] {
        const std::vector<std::string> reports = ReportsOf(*brigade);
        return std::count(reports.begin(), reports.end(), abandoned);
    };

    Planner().ReplanMission(plan, AbandonReason::kLackOfTime, 1);
    // The order still stands: the rebuild tried the mission again.
    EXPECT_GE(doctrine.attempts, 1);
    // The retry inside the rebuild must not leave the mission Current: having failed again, it
    // ends as Abandoned once more.
    EXPECT_EQ(plan->GetStatus(), ScenMissionPlan::kStatusAbandoned);
    EXPECT_EQ(CountQueuedAbandons(*division), 1);
    EXPECT_EQ(told(), 1) << testing::PrintToString(ReportsOf(*brigade));

    // How often one replan tries the mission is left open, so the second is measured against the
    // count reached by the first.
    const std::int32_t attempts = doctrine.attempts;
    Planner().ReplanMission(plan, AbandonReason::kLackOfTime, 1);
    EXPECT_GT(doctrine.attempts, attempts);
    // Both totals run over the two replans: one event and one report from each, however many
    // attempts a single replan made.
    EXPECT_EQ(CountQueuedAbandons(*division), 2);
    EXPECT_EQ(told(), 2) << testing::PrintToString(ReportsOf(*brigade));
}
} // namespace
