// Plan slippage: how much of a delay each plan up the chain of command takes,
// how the recorded times are applied, and how plans are brought forward when
// a task is done early.

#include "MissionPlanTestWorld.h"

#include "events/ScenReport.h"
#include "events/ScenReportComposers.h"
#include "events/ScenReportList.h"
#include "forces/ScenForceTypes.h"
#include "planning/ScenPlanRoles.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Counted in minutes from the scenario's current time. The builders pass it as a length with a
// start of 0, so it is both the length and the end of the stages, and a case such as kPlanEnd + 20
// reads directly as the minute 620.
constexpr std::int32_t kPlanEnd = 600;

// A unit under H under G: G's mission is its own, H's was given by G and the
// unit's by H. Every stage ends at the same minute, so none has slack.
struct SlipChain
{
    ScenRealForce* g = nullptr;
    ScenRealForce* h = nullptr;
    ScenRealForce* unit = nullptr;
    ScenMissionPlan* gPlan = nullptr;
    ScenMissionPlan* hPlan = nullptr;
    ScenMissionPlan* unitPlan = nullptr;
    // A task for a lower force links two levels: it sits in the plan of the force above and is the
    // boss task of the plan below. So forH belongs to gPlan and heads hPlan, and forUnit belongs
    // to hPlan and heads unitPlan.
    ScenTask* forH = nullptr;
    ScenTask* forUnit = nullptr;
    // The task in the unit's own plan that the tests delay. Its slack is the time between its end
    // and the end of forUnit, which is why several tests move only forUnit's end to get the slack
    // they need.
    ScenTask* late = nullptr;
};

// Shared base for the slippage tests. Tests that loop over cases call NewScenario and build their
// forces again for each case, so times, classes and reports changed by one case cannot colour the
// next.
class ScenPlanSlippageTest : public ::testing::Test
{
protected:
    // The start lies 1440 minutes before now, so the negative minutes used below, such as a task
    // that ran from -60 to 0, still fall after the start of the scenario.
    ScenPlanSlippageTest() { w.world.scenario->SetStartTime(w.In(-24 * 60)); }

    FPDateTime Now() const { return w.Now(); }
    FPDateTime In(std::int32_t minutes) const { return w.In(minutes); }

    ScenRealForce* OnMapUnit()
    {
        ScenRealForce* unit = w.Unit();
        unit->SetStatus(kScenForceOnMap);
        return unit;
    }

    // The mission the boss task's force plans for it, its objective given by
    // the assigner (none: nobody above).
    ScenMissionPlan* MissionFor(ScenTask* boss, ScenRealForce* assigner)
    {
        ScenMissionPlan* plan = w.PlanBelow(boss, boss->GetType());
        // The assigner is what leads from this plan to the headquarters above. With a null
        // assigner a slip finds no plan higher up to record, and the boss task itself is retimed
        // instead.
        plan->GetObjectiveTask()->SetAssigner(assigner);
        return plan;
    }

    SlipChain Chain(std::int32_t type = TaskType::kMove)
    {
        // Built from the top down because each mission needs the boss task that the plan above it
        // holds: gPlan, forH, hPlan, forUnit, unitPlan and last the late task. G's own plan names
        // G as both planner and performer, so the chain ends there.
        SlipChain c;
        c.g = OnMapUnit();
        c.h = OnMapUnit();
        c.unit = OnMapUnit();
        c.gPlan = w.Plan(c.g, c.g, type);
        c.forH = w.PlanTask(c.gPlan, c.h, type, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
        c.hPlan = MissionFor(c.forH, c.g);
        c.forUnit = w.PlanTask(c.hPlan, c.unit, type, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
        c.unitPlan = MissionFor(c.forUnit, c.h);
        c.late = w.PlanTask(c.unitPlan, c.unit, type, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
        return c;
    }

    // The unit's player is human and the unit follows the player's orders.
    void PlayedByHuman(ScenRealForce& unit)
    {
        auto* command = w.world.Add<ScenCommand>();
        unit.SetCommand(command);
        auto* human = w.world.Add<ScenHumanPlayer>();
        human->SetCommand(command);
        human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        // Both halves are needed: a human player at the unit's command and the flag that the unit
        // follows that player's orders. Tests that want the player without the orders clear the
        // flag after calling this helper, since it sets the flag each time.
        unit.SetPlayerOrdersFlag(true);
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // lines after the call would still run.
        ASSERT_NE(unit.GetHumanPlayer(), nullptr);
    }

    static std::vector<std::string> ReportsOf(const ScenRealForce& unit)
    {
        std::vector<std::string> texts;
        // A unit without a human player gives an empty list, so an expectation of no reports does
        // not by itself show that a player was there to receive them.
        if (const ScenHumanPlayer* player = unit.GetHumanPlayer())
            for (std::int32_t i = 0; i < player->GetReports().GetCount(); ++i)
                texts.push_back(player->GetReports().GetReport(i)->GetText());
        return texts;
    }

    // The orders queued for the unit from the sender.
    static std::int32_t OrdersFrom(const ScenRealForce& unit, const ScenRealForce* sender)
    {
        std::int32_t count = 0;
        for (const CPodIDPtr<ScenEvent>& entry : unit.GetEvents())
            if (auto* orders = dynamic_cast<ScenReceiveOrdersEvent*>(entry.Get());
                orders != nullptr && orders->GetRecipient() == &unit && orders->GetSender() == sender)
                ++count;
        return count;
    }

    // Keeps the order of the records, since the tests check not only which plans were touched but
    // also that the unit's plan comes first and the headquarters follow on the way up.
    static std::vector<const ScenRealForce*> UnitsOf(const SlipWorkingSet& set)
    {
        std::vector<const ScenRealForce*> units;
        for (const SlipPlanRecord& record : set.records)
            units.push_back(record.unit.Get());
        return units;
    }

    MissionPlanTestWorld w;
};

// ----- Computing the slip -----

TEST_F(ScenPlanSlippageTest, ATaskThatHasEndedOrBelongsToAPlayerOrTheSideNeverSlips)
{
    struct Case
    {
        const char* name;
        std::int32_t taskClass;
        std::int32_t endIn;
    };
    // The first case is the boundary: an end equal to the current minute already counts as ended.
    // The last two keep the end at 600, so only the class of the task can be what stops the slip.
    for (const Case& c : {Case{"ended this minute", TaskClass::kPlanTask, 0},
                          Case{"ended before", TaskClass::kPlanTask, -5},
                          Case{"a player's task", TaskClass::kPlayerTask, kPlanEnd},
                          Case{"a side task", TaskClass::kSideTask, kPlanEnd}}) {
        SCOPED_TRACE(c.name);
        w.world.NewScenario();
        const SlipChain chain = Chain();
        chain.late->SetTaskClass(c.taskClass);
        chain.late->SetEnd(In(c.endIn));
        SlipWorkingSet set;
        // A refused slip returns a zero duration and leaves the set empty. That differs from a
        // slip of zero minutes, which does leave a record.
        EXPECT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(60), set, false), FPDuration());
        EXPECT_TRUE(set.records.empty());
        EXPECT_EQ(chain.forUnit->GetEndTime(), In(kPlanEnd));
    }
    SlipWorkingSet set;
    // A null task is accepted and answered with zero, so a caller need not check for one first.
    EXPECT_EQ(OnMapUnit()->GetPlanSlippage().ComputeSlippage(nullptr, FPDuration(60), set, false), FPDuration());
}

TEST_F(ScenPlanSlippageTest, TheStageTakesADelayWithinItsSlackAloneAndTheRestGoesUpTheChain)
{
    struct Case
    {
        const char* name;
        std::int32_t bossEnd;
        std::int32_t delay;
        std::vector<std::int32_t> units; // 0 the unit, 1 H, 2 G
        std::vector<std::int32_t> slips;
    };
    // The late task ends at 600, so a boss end of 700 leaves 100 minutes of slack and one of 660
    // leaves exactly the 60 needed, which still stays in the unit's plan. With a boss end of 620,
    // 20 minutes are absorbed and 40 go up: forUnit moves from 620 to 660. That is 60 past forH's
    // end of 600, so G's stage moves by 60 although H's moved by 40.
    for (const Case& c : {Case{"within the slack", kPlanEnd + 100, 60, {0}, {60}},
                          Case{"the whole slack", kPlanEnd + 60, 60, {0}, {60}},
                          // H's own stage ends 20 minutes after its boss task: G moves by all 60.
                          Case{"beyond the slack", kPlanEnd + 20, 60, {0, 1, 2}, {60, 40, 60}},
                          Case{"no slack", kPlanEnd, 60, {0, 1, 2}, {60, 60, 60}}}) {
        SCOPED_TRACE(c.name);
        w.world.NewScenario();
        const SlipChain chain = Chain();
        chain.forUnit->SetEnd(In(c.bossEnd));
        SlipWorkingSet set;
        const FPDuration slip =
            chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(c.delay), set, false);
        // The result is the whole delay granted to the late task, whether slack took it or it was
        // passed up. It is not the part that remained for the headquarters.
        EXPECT_EQ(slip, FPDuration(c.delay));
        const ScenRealForce* units[] = {chain.unit, chain.h, chain.g};
        std::vector<const ScenRealForce*> expected;
        for (std::int32_t i : c.units)
            expected.push_back(units[i]);
        EXPECT_EQ(UnitsOf(set), expected) << "one record per plan, the unit's first";
        ASSERT_EQ(set.records.size(), c.slips.size());
        for (std::size_t i = 0; i < c.slips.size(); ++i) {
            ASSERT_EQ(set.records[i].stages.size(), 1U);
            EXPECT_EQ(set.records[i].stages[0].slipApplied, FPDuration(c.slips[i])) << i;
        }
        // Only the records moved: nothing is written until they are applied.
        EXPECT_EQ(chain.forUnit->GetEndTime(), In(c.bossEnd));
        EXPECT_EQ(chain.forH->GetEndTime(), In(kPlanEnd));
        // The lookup searches the records of the whole set, so the caller needs to know neither
        // the plan nor the stage of the task.
        const SlipTaskRecord* late = ScenPlanSlippage::FindTaskRecord(chain.late, set);
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(late->end, In(kPlanEnd + c.delay));
    }
}

TEST_F(ScenPlanSlippageTest, ASlipOfNothingShiftsNothing)
{
    const SlipChain chain = Chain();
    chain.late->SetStatus(TaskStatus::kFuture);
    chain.late->SetStart(In(30));
    SlipWorkingSet set;
    // A zero delay still builds the unit's record with the times as they stand. A set that is not
    // empty is therefore no proof that something moved; the slip stored in the stage tells that.
    EXPECT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(), set, false), FPDuration());
    ASSERT_EQ(set.records.size(), 1U);
    const SlipStageRecord& stage = set.records[0].stages[0];
    EXPECT_EQ(stage.slipApplied, FPDuration());
    ASSERT_EQ(stage.tasks.size(), 1U);
    EXPECT_EQ(stage.tasks[0].start, In(30));
    EXPECT_EQ(stage.tasks[0].end, In(kPlanEnd));
    EXPECT_EQ(stage.planLatestEnd, In(kPlanEnd));
}

TEST_F(ScenPlanSlippageTest, AFutureTaskStartingNextMinuteIsShiftedACurrentOneIsNot)
{
    struct Case
    {
        std::int32_t status;
        std::int32_t start;
        std::int32_t hHour;
    };
    // An H-hour not after the start follows the start.
    for (const Case& c : {Case{TaskStatus::kFuture, 1 + 30, 1 + 30}, Case{TaskStatus::kCurrent, 1, 1}}) {
        SCOPED_TRACE(c.status);
        w.world.NewScenario();
        const SlipChain chain = Chain();
        // Leaves 100 minutes of slack, so the 30-minute delay stays inside the unit's stage and no
        // headquarters plan plays a part in the result.
        chain.forUnit->SetEnd(In(kPlanEnd + 100));
        chain.late->SetStatus(c.status);
        chain.late->SetStart(In(1));
        chain.late->SetStartAtTime(In(1));
        chain.late->SetHHour(In(1));
        SlipWorkingSet set;
        ASSERT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(30), set, false),
                  FPDuration(30));
        const SlipTaskRecord* record = ScenPlanSlippage::FindTaskRecord(chain.late, set);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->start, In(c.start));
        EXPECT_EQ(record->startAt, In(c.start));
        EXPECT_EQ(record->hHour, In(c.hHour));
        EXPECT_EQ(record->end, In(kPlanEnd + 30));
    }
}

TEST_F(ScenPlanSlippageTest, AHeldLeadStartStaysAndATaskWaitingOnItKeepsItsEnd)
{
    const SlipChain chain = Chain();
    chain.forUnit->SetEnd(In(kPlanEnd + 100));
    chain.late->SetStatus(TaskStatus::kFuture);
    chain.late->SetStart(In(10));
    ScenTask* before = w.PlanTask(chain.unitPlan, chain.unit, TaskType::kMove, ScenPlanRole::kUnspecified,
                                  TaskStatus::kFuture, 5, 60);
    // The link is entered on both tasks, as each keeps its own list. It makes this task a
    // predecessor of the delayed one.
    before->AddFollowingTask(chain.late);
    chain.late->AddPrecedingTask(before);
    SlipWorkingSet set;
    // The last argument holds the start of the task that is delayed. The other tests here pass
    // false, which lets a future task's start move along with its end.
    ASSERT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(20), set, true), FPDuration(20));
    const SlipTaskRecord* lead = ScenPlanSlippage::FindTaskRecord(chain.late, set);
    const SlipTaskRecord* waiting = ScenPlanSlippage::FindTaskRecord(before, set);
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(lead->start, In(10));
    EXPECT_EQ(lead->end, In(kPlanEnd + 20));
    // Since the lead's start is held at 10, its predecessor may not end later either. It keeps its
    // end at 65, but its start still moves from 5 to 25, which shortens it from 60 minutes to 40.
    EXPECT_TRUE(waiting->holdEnd);
    EXPECT_EQ(waiting->end, In(65));
    EXPECT_EQ(waiting->start, In(25));
}

TEST_F(ScenPlanSlippageTest, AStageWaitingForItsHHourTakesNoDelayIntoItsSlack)
{
    const SlipChain chain = Chain();
    // The 100 minutes of slack would be more than enough for the delay of 30. They are there to
    // show that the wait for the H-hour, and not a lack of room, sends the delay upwards.
    chain.forUnit->SetEnd(In(kPlanEnd + 100));
    // The objective and mission wait for an H-hour, and so does the task.
    for (ScenTask* task : {chain.unitPlan->GetObjectiveTask(), chain.unitPlan->GetMissionTask(), chain.late})
        task->SetHHour(In(120));
    SlipWorkingSet set;
    EXPECT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(30), set, false), FPDuration(30));
    // The records, not the returned duration, show where the delay went: the call still grants all
    // 30 minutes, but the stage is marked as unable to slip and H and G each get a record.
    EXPECT_FALSE(set.records[0].stages[0].slippable);
    EXPECT_EQ(set.records.size(), 3U) << "the delay went up the chain instead";
}

// A boss task retimed directly for a unit under its player's orders.
class ScenPlanSlippageDirectTest : public ScenPlanSlippageTest
{
protected:
    // The unit's mission has no assigner above it; its boss task came from
    // the player.
    SlipChain PlayerChain()
    {
        SlipChain c;
        c.unit = OnMapUnit();
        c.forUnit = w.Task(c.unit, TaskType::kMove, TaskStatus::kCurrent, 0, kPlanEnd);
        // The boss task belongs to no plan here, so its class is set by hand. With no planning
        // headquarters to hold a record of it, its times are written straight to the task.
        c.forUnit->SetTaskClass(TaskClass::kPlanTask);
        c.unitPlan = MissionFor(c.forUnit, nullptr);
        c.late = w.PlanTask(c.unitPlan, c.unit, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0,
                            kPlanEnd);
        PlayedByHuman(*c.unit);
        return c;
    }
};

TEST_F(ScenPlanSlippageDirectTest, TheBossTaskMovesByTheRemainderUnlessItsHHourIsHeld)
{
    struct Case
    {
        const char* name;
        bool hold;
        std::int32_t start, hHour; // the boss task's, in minutes from now
        std::int32_t newStart, newHHour, newEnd;
    };
    // Free, all times move by 30: 10 to 40, 50 to 80 and 600 to 630. A held H-hour still ahead
    // pins itself and the end, yet the start goes from 10 to 40 because that is still before 50.
    // Once the held H-hour has passed, only the end can move, and the start and H-hour stay in the
    // past.
    for (const Case& c : {Case{"free", false, 10, 50, 40, 80, kPlanEnd + 30},
                          Case{"held H-hour to come", true, 10, 50, 40, 50, kPlanEnd},
                          Case{"held H-hour passed", true, -60, -10, -60, -10, kPlanEnd + 30}}) {
        SCOPED_TRACE(c.name);
        w.world.NewScenario();
        const SlipChain chain = PlayerChain();
        ScenTask* boss = chain.forUnit;
        boss->SetStart(In(c.start));
        boss->SetStartAtTime(In(c.start));
        boss->SetHHour(In(c.hHour));
        boss->SetOrderTimingFlag(c.hold);
        const std::int32_t revision = boss->GetRevision();
        SlipWorkingSet set;
        // Unlike a slip through headquarters, this writes to the boss task while the slip is being
        // computed; no call to ApplySlippage follows. A trial computation on such a unit therefore
        // already changes its orders and sends a report.
        EXPECT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(30), set, false),
                  FPDuration(30));
        EXPECT_EQ(boss->GetStartTime(), In(c.newStart));
        EXPECT_EQ(boss->GetStartAtTime(), In(c.newStart));
        EXPECT_EQ(boss->GetHHour(), In(c.newHHour));
        EXPECT_EQ(boss->GetEndTime(), In(c.newEnd));
        EXPECT_EQ(boss->GetTimestamp(), Now());
        // The revision and timestamp change even in the case where the held end stays at 600,
        // since the start has moved there.
        EXPECT_GT(boss->GetRevision(), revision);
        EXPECT_EQ(set.records.size(), 1U) << "no headquarters above";
        const std::string name = chain.unit->GetSecondName();
        // Comparing the whole list also proves that exactly one report went out. The report gives
        // the delay that was asked for, 30 minutes, even when a held H-hour kept the boss task's
        // end where it was.
        EXPECT_EQ(ReportsOf(*chain.unit),
                  std::vector<std::string>{"Sir, '" + name + "' has slipped its Move task by 00:00:30."});
    }
}

TEST_F(ScenPlanSlippageDirectTest, ABossTimeBeyondTheScenarioEndComesBackToIt)
{
    const SlipChain chain = PlayerChain();
    const FPDateTime scenarioEnd = w.world.scenario->GetEndTime();
    // Both ends lie 100 minutes past the scenario's end, so there is no slack and the boss task
    // would go to 130 past it. The limit does more than stop that move: it brings the time that
    // was already too late back to the scenario's end.
    chain.forUnit->SetEnd(scenarioEnd + FPDuration(100));
    chain.late->SetEnd(scenarioEnd + FPDuration(100));
    SlipWorkingSet set;
    EXPECT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(30), set, false), FPDuration(30));
    EXPECT_EQ(chain.forUnit->GetEndTime(), scenarioEnd);
}

TEST_F(ScenPlanSlippageDirectTest, WithoutThePlayersOwnOrdersNothingAboveMovesAndNoReportGoes)
{
    const SlipChain chain = PlayerChain();
    // Must come after PlayerChain, which sets the flag. The unit still has its human player, so
    // the flag alone makes the difference.
    chain.unit->SetPlayerOrdersFlag(false);
    SlipWorkingSet set;
    // Without slack, a headquarters or the player's own orders there is nobody to take the delay,
    // so the slip is refused as a whole: the result is zero and not a part of the 30 minutes.
    EXPECT_EQ(chain.unit->GetPlanSlippage().ComputeSlippage(chain.late, FPDuration(30), set, false), FPDuration());
    EXPECT_EQ(chain.forUnit->GetEndTime(), In(kPlanEnd));
    EXPECT_TRUE(ReportsOf(*chain.unit).empty());
}

TEST_F(ScenPlanSlippageTest, ALoopOfAssignersFromADamagedFileEnds)
{
    // H's mission was given by the unit and the unit's by H.
    ScenRealForce* h = OnMapUnit();
    ScenRealForce* unit = OnMapUnit();
    // Starts as H's own mission because the loop cannot be built in one go: unitPlan needs a task
    // from hPlan, and the boss task of hPlan has to come from unitPlan.
    ScenMissionPlan* hPlan = w.Plan(h, h, TaskType::kMove);
    ScenTask* forUnit =
        w.PlanTask(hPlan, unit, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
    ScenMissionPlan* unitPlan = MissionFor(forUnit, h);
    ScenTask* forH =
        w.PlanTask(unitPlan, h, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
    // Closes the loop. From here on, going up from unitPlan leads to hPlan and from hPlan back to
    // unitPlan, with no force at the top.
    hPlan->SetBossTask(forH);
    hPlan->GetObjectiveTask()->SetAssigner(unit);
    ScenTask* late =
        w.PlanTask(unitPlan, unit, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
    SlipWorkingSet set;
    // The depth limit ends the climb, and the slip is then refused with zero. Records made on the
    // way may remain in the set, so the test bounds their number instead of expecting none.
    EXPECT_EQ(unit->GetPlanSlippage().ComputeSlippage(late, FPDuration(30), set, false), FPDuration());
    EXPECT_LE(set.records.size(), static_cast<std::size_t>(ScenPlanSlippage::kMaxDepth + 2));
}

// ----- The caller's round and the application -----

TEST_F(ScenPlanSlippageTest, ALateUnitMovesItsHeadquartersPlansAndTheyPassTheNewTimesDown)
{
    const SlipChain chain = Chain();
    // A subordinate of the unit itself: the unit's planner is not asked.
    ScenRealForce* below = OnMapUnit();
    w.PlanTask(chain.unitPlan, below, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, 0, kPlanEnd);
    // Worked out before the clock moves, because In counts from the current time: the same call
    // after the next line would give a time five minutes later.
    const FPDateTime slipped = In(kPlanEnd + 45);
    // The five minutes set the moment of the retiming apart from the moment the chain was built.
    // Without them, timestamps left over from the setup would pass the checks against Now.
    w.world.scenario->SetCurrentTime(In(5));

    // SlipTask does the whole round, computing the slip and then applying it, so here the tasks
    // themselves change and not only the records.
    EXPECT_EQ(chain.unit->GetPlanSlippage().SlipTask(chain.late, FPDuration(45), false), FPDuration(45));
    EXPECT_EQ(chain.late->GetEndTime(), slipped);
    for (ScenTask* task : {chain.forUnit, chain.forH}) {
        EXPECT_EQ(task->GetEndTime(), slipped);
        EXPECT_EQ(task->GetPlannerValue(), 1) << "a change of timing only";
        EXPECT_EQ(task->GetTimestamp(), Now());
    }
    // The objective and mission tasks have to end with the boss task above them at each level. If
    // one lagged behind, the plan would end before the tasks it contains.
    for (ScenMissionPlan* plan : {chain.gPlan, chain.hPlan, chain.unitPlan}) {
        EXPECT_EQ(plan->GetRetimedAt(), Now());
        EXPECT_EQ(plan->GetObjectiveTask()->GetEndTime(), slipped);
        EXPECT_EQ(plan->GetMissionTask()->GetEndTime(), slipped);
    }
    EXPECT_EQ(OrdersFrom(*chain.h, chain.g), 1) << "G passes its new times down";
    EXPECT_EQ(OrdersFrom(*chain.unit, chain.h), 1) << "and so does H";
    EXPECT_EQ(OrdersFrom(*below, chain.unit), 0) << "the unit's own planner is not asked to replan";
}

TEST_F(ScenPlanSlippageTest, ARecordThatNeitherSlipsNorAdvancesLeavesItsPlanAloneButItsUnitStillReplans)
{
    const SlipChain chain = Chain();
    // Kept, like the end time below, from before the clock moves, so the later checks compare with
    // the untouched values.
    const FPDateTime retimed = chain.hPlan->GetRetimedAt();
    const FPDateTime end = In(kPlanEnd);
    w.world.scenario->SetCurrentTime(In(5));
    SlipWorkingSet set;
    set.records.emplace_back(chain.hPlan, chain.h);
    set.records.back().stages.emplace_back();
    // The reference stays good because nothing more is added to the records or stages after it is
    // taken.
    SlipStageRecord& stage = set.records.back().stages.back();
    chain.h->GetPlanSlippage().BuildStageRecord(chain.forUnit, stage, false);
    // The recorded times differ from the real ones by more than 90 minutes while slip and advance
    // both stay zero. If the application went by the recorded times and not by the direction, the
    // checks on the ends would fail.
    stage.tasks[0].end = In(kPlanEnd + 99);
    stage.planLatestEnd = In(kPlanEnd + 99);
    EXPECT_EQ(set.records.back().GetDirection(), SlipPlanRecord::kDirectionNone);

    chain.unit->GetPlanSlippage().ApplySlippage(set, chain.unit);
    EXPECT_EQ(chain.forUnit->GetEndTime(), end);
    EXPECT_EQ(chain.hPlan->GetMissionTask()->GetEndTime(), end);
    EXPECT_EQ(chain.hPlan->GetRetimedAt(), retimed);
    EXPECT_EQ(OrdersFrom(*chain.unit, chain.h), 1);
}

TEST_F(ScenPlanSlippageTest, TheDirectionFollowsTheLastStageThatDecides)
{
    struct Case
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> stages; // slip, advance
        std::int32_t direction;
    };
    // A stage counts as a delay or an advance by the larger of its two values, and equal values
    // decide nothing. So {3, 3} leaves the earlier delay standing, while {1, 4} overrides {5, 0},
    // although the delays add up to 6 and the advances to only 4.
    for (const Case& c : {Case{{}, SlipPlanRecord::kDirectionNone},
                          Case{{{5, 0}}, SlipPlanRecord::kDirectionDelay},
                          Case{{{0, 5}}, SlipPlanRecord::kDirectionAdvance},
                          Case{{{5, 5}}, SlipPlanRecord::kDirectionNone},
                          Case{{{5, 0}, {3, 3}}, SlipPlanRecord::kDirectionDelay},
                          Case{{{5, 0}, {1, 4}}, SlipPlanRecord::kDirectionAdvance}}) {
        // The direction is worked out from the stages alone, so the record needs neither a plan
        // nor a unit here.
        SlipPlanRecord record(nullptr, nullptr);
        for (const auto& [slip, advance] : c.stages) {
            record.stages.emplace_back();
            record.stages.back().slipApplied = FPDuration(slip);
            record.stages.back().advanceApplied = FPDuration(advance);
        }
        EXPECT_EQ(record.GetDirection(), c.direction) << c.stages.size();
    }
}

// A plan of the unit alone, with a stage record whose bounds are the mission
// task's own, slipped or advanced.
class ScenPlanSlippageApplyTest : public ScenPlanSlippageTest
{
protected:
    // Runs once before the test body and is called again by hand after NewScenario, since the
    // unit, plan and mission pointers must then refer to forces and tasks of the new scenario.
    void SetUp() override
    {
        unit = OnMapUnit();
        plan = w.Plan(unit, unit, TaskType::kMove);
        mission = plan->GetMissionTask();
    }

    // The stage bounds repeat the mission's present times, so applying the set leaves the
    // mission's end where it is. The 30 minutes serve only to give the record a direction, and
    // what the tests see is how other tasks are fitted to the mission.
    SlipWorkingSet Set(std::int32_t direction)
    {
        SlipWorkingSet set;
        set.records.emplace_back(plan, unit);
        SlipStageRecord& stage = set.records.back().stages.emplace_back();
        stage.planEarliestStart = mission->GetStartTime();
        stage.planLatestEnd = mission->GetEndTime();
        (direction == SlipPlanRecord::kDirectionDelay ? stage.slipApplied : stage.advanceApplied) = FPDuration(30);
        return set;
    }

    ScenTask* Extra(std::int32_t end)
    {
        ScenTask* task = w.Task(unit, TaskType::kDefend, TaskStatus::kCurrent, 0, end);
        // The task gets its plan set and the plan gets the task added, so that each can be reached
        // from the other.
        task->SetMissionPlan(plan);
        plan->AddFirstExtraTask(task);
        return task;
    }

    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* mission = nullptr;
};

TEST_F(ScenPlanSlippageApplyTest, AnExtraTaskFollowsTheMissionEndOnlyTheWayThePlanMoved)
{
    struct Case
    {
        const char* name;
        std::int32_t direction;
        std::int32_t laterEnd, earlierEnd; // the two tasks' Ends after the application
    };
    // The mission ends at 600; one extra task ends at 700, the next at 500.
    for (const Case& c : {Case{"delay", SlipPlanRecord::kDirectionDelay, 700, 600},
                          Case{"advance", SlipPlanRecord::kDirectionAdvance, 600, 500}}) {
        SCOPED_TRACE(c.name);
        w.world.NewScenario();
        SetUp();
        ScenTask* later = Extra(700);
        ScenTask* earlier = Extra(500);
        // Holds the time before the clock moves, so the expected ends can be given as distances
        // from the moment the tasks were made.
        const FPDateTime base = Now();
        w.world.scenario->SetCurrentTime(In(5));
        unit->GetPlanSlippage().ApplySlippage(Set(c.direction), unit);
        EXPECT_EQ(mission->GetEndTime(), base + FPDuration(kPlanEnd));
        EXPECT_EQ(later->GetEndTime(), base + FPDuration(c.laterEnd));
        EXPECT_EQ(earlier->GetEndTime(), base + FPDuration(c.earlierEnd));
        EXPECT_EQ(plan->GetRetimedAt(), Now());
    }
}

TEST_F(ScenPlanSlippageApplyTest, AFollowOnTaskWithoutAMinuteLeftAfterTheAssaultIsDeletedInsteadOfMoved)
{
    struct Case
    {
        std::int32_t missionEnd;
        bool kept;
    };
    // The objective waits for an H-hour at 100; the assault ends before it
    // and now ends a minute after it, at 101.
    for (const Case& c : {Case{101, false}, Case{102, true}, Case{300, true}}) {
        SCOPED_TRACE(c.missionEnd);
        w.world.NewScenario();
        SetUp();
        ScenTask* objective = plan->GetObjectiveTask();
        objective->SetHHour(In(100));
        mission->SetHHour(In(30));
        mission->SetEnd(In(c.missionEnd));
        ScenRealForce* company = OnMapUnit();
        ScenTask* assault =
            w.PlanTask(plan, company, TaskType::kAssault, ScenPlanRole::kAssault, TaskStatus::kFuture, 50, 30);
        ScenTask* next =
            w.PlanTask(plan, company, TaskType::kDefend, ScenPlanRole::kFinalReorg, TaskStatus::kFuture, 80, 60);
        assault->AddFollowingTask(next);
        next->AddPrecedingTask(assault);
        // Read in advance because the task may be deleted by the application; after that the
        // pointer must not be used, and only a lookup by ID can tell that the task is gone.
        const std::int32_t nextID = next->GetObjectID();
        unit->GetPlanSlippage().ApplySlippage(Set(SlipPlanRecord::kDirectionDelay), unit);

        EXPECT_EQ(mission->GetHHour(), In(100));
        EXPECT_EQ(assault->GetStartTime(), In(100));
        EXPECT_EQ(assault->GetHHour(), In(100));
        EXPECT_EQ(assault->GetStartAtTime(), In(100));
        EXPECT_EQ(assault->GetEndTime(), In(101));
        if (c.kept) {
            EXPECT_EQ(next->GetStartTime(), In(102));
            EXPECT_EQ(next->GetStartAtTime(), In(102));
            // Only the start moves, from 80 to 102. The end stays at 140, even in the case where
            // the mission itself ends at 102.
            EXPECT_EQ(next->GetEndTime(), In(140));
            EXPECT_TRUE(plan->ContainsPlanTask(next));
        } else {
            EXPECT_EQ(w.world.Get<ScenTask>(nextID), nullptr) << "deleted, not moved";
            EXPECT_EQ(plan->CountPlanTasks(), 1);
        }
    }
}

TEST_F(ScenPlanSlippageTest, TheObjectiveTakesTheBossTasksRecordedTimesButNotThosePassed)
{
    const SlipChain chain = Chain();
    ScenTask* objective = chain.unitPlan->GetObjectiveTask();
    objective->SetStart(In(20));
    objective->SetStartAtTime(In(20));
    objective->SetHHour(In(30));
    SlipWorkingSet set;
    // The record goes under H's plan because forUnit is a task of that plan. The objective of the
    // unit's plan is thus fed from the record one level up.
    set.records.emplace_back(chain.hPlan, chain.h);
    SlipTaskRecord& record = set.records.back().stages.emplace_back().tasks.emplace_back();
    record.task = chain.forUnit;
    record.start = In(50);
    record.startAt = In(55);
    record.hHour = In(60);
    record.end = In(700);
    chain.unit->GetPlanSlippage().ApplyToObjectiveTask(chain.unitPlan, set);
    EXPECT_EQ(objective->GetStartTime(), In(50));
    EXPECT_EQ(objective->GetStartAtTime(), In(55));
    EXPECT_EQ(objective->GetHHour(), In(60));
    EXPECT_EQ(objective->GetEndTime(), In(700));

    // Times already under way stay.
    objective->SetStart(Now());
    // A start equal to the current minute already counts as passed, so the recorded 80 is not
    // taken over for either the start or the start-at time.
    objective->SetStartAtTime(Now());
    record.start = In(80);
    record.startAt = In(80);
    chain.unit->GetPlanSlippage().ApplyToObjectiveTask(chain.unitPlan, set);
    EXPECT_EQ(objective->GetStartTime(), Now());
    EXPECT_EQ(objective->GetStartAtTime(), Now());
    // Without a record of the boss task nothing moves.
    chain.unit->GetPlanSlippage().ApplyToObjectiveTask(chain.unitPlan, SlipWorkingSet{});
    EXPECT_EQ(objective->GetEndTime(), In(700));
}

// ----- Bringing plans forward -----

TEST_F(ScenPlanSlippageTest, EqualStartsSortByObjectIDAndAnUnsetStartLast)
{
    const SlipChain chain = Chain();
    ScenTask* first = w.Task(chain.unit, TaskType::kMove);
    ScenTask* second = w.Task(chain.unit, TaskType::kMove);
    ScenTask* unset = w.Task(chain.unit, TaskType::kMove);
    SlipStageRecord stage;
    // Added in the reverse of the expected order, so a sort that left equal starts or the unset
    // one in place would be noticed. An unset time needs its own rule, as it has no place among
    // real times.
    for (ScenTask* task : {unset, second, first}) {
        SlipTaskRecord& record = stage.tasks.emplace_back();
        record.task = task;
        record.start = task == unset ? FPDateTime() : In(10);
    }
    stage.SortTasksByStart();
    std::vector<const ScenTask*> order;
    for (const SlipTaskRecord& record : stage.tasks)
        order.push_back(record.task.Get());
    EXPECT_EQ(order, (std::vector<const ScenTask*>{first, second, unset}));
}

// A stage of the unit's mission after a finished task: the tasks that follow
// it, each waiting on the one before.
class ScenPlanSlippageCribTest : public ScenPlanSlippageTest
{
protected:
    void SetUp() override
    {
        unit = OnMapUnit();
        plan = w.Plan(unit, unit, TaskType::kMove);
        // Ran from -60 to 0 and so ended this very minute. Its end leaves the time into which the
        // tasks behind it can be brought forward.
        finished = w.PlanTask(plan, unit, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCompleted, -60, 60);
    }

    ScenTask* After(ScenTask* previous, std::int32_t startIn, std::int32_t minutes,
                    std::int32_t type = TaskType::kDefend)
    {
        ScenTask* task =
            w.PlanTask(plan, unit, type, ScenPlanRole::kUnspecified, TaskStatus::kFuture, startIn, minutes);
        // The link is entered on both sides, because the crib has to find what a task waits on as
        // well as what follows it.
        previous->AddFollowingTask(task);
        task->AddPrecedingTask(previous);
        return task;
    }

    ScenRealForce* unit = nullptr;
    ScenMissionPlan* plan = nullptr;
    ScenTask* finished = nullptr;
};

TEST_F(ScenPlanSlippageCribTest, TasksAfterAFinishedTaskComeForwardAndTheApplicationWritesThem)
{
    // Lasts from 60 to 120, and the next task from 121 to 181. An advance of 45 gives 15 to 75 for
    // the first; the second may then start at 76 and end at 136, so both keep their length of 60.
    ScenTask* next = After(finished, 60, 60);
    ScenTask* last = After(next, 121, 60);
    SlipWorkingSet set;
    EXPECT_EQ(unit->GetPlanSlippage().ComputeCrib(finished, FPDuration(45), set, unit), FPDuration(45));
    ASSERT_EQ(set.records.size(), 1U);
    EXPECT_EQ(set.records[0].GetDirection(), SlipPlanRecord::kDirectionAdvance);
    unit->GetPlanSlippage().ApplySlippage(set, unit);
    EXPECT_EQ(next->GetStartTime(), In(15));
    EXPECT_EQ(next->GetEndTime(), In(75));
    EXPECT_EQ(last->GetStartTime(), In(76)) << "a minute after the task it waits on";
    EXPECT_EQ(last->GetEndTime(), In(136));
    EXPECT_EQ(next->GetPlannerValue(), 1);
    EXPECT_EQ(plan->GetRetimedAt(), Now());
}

TEST_F(ScenPlanSlippageCribTest, NothingComesForwardPastTheLargestAdvanceOrBeforeTheNextMinute)
{
    struct Case
    {
        std::int32_t advance;
        std::int32_t start; // of the task after the finished one
        std::int32_t newStart;
    };
    // The new start is the old one less the advance, but at least one minute from now. With an
    // advance of 90 the start of 60 would become -30 and is set to 1; a start of 1 has nothing
    // left to gain.
    for (const Case& c : {Case{0, 60, 60}, Case{30, 60, 30}, Case{90, 60, 1}, Case{30, 1, 1}}) {
        SCOPED_TRACE(c.advance);
        w.world.NewScenario();
        SetUp();
        ScenTask* next = After(finished, c.start, 60);
        SlipWorkingSet set;
        const FPDuration result = unit->GetPlanSlippage().ComputeCrib(finished, FPDuration(c.advance), set, unit);
        // Only the upper bound is checked, since the minute floor can allow less than was asked
        // for.
        EXPECT_LE(result, FPDuration(c.advance));
        const SlipTaskRecord* record = ScenPlanSlippage::FindTaskRecord(next, set);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->start, In(c.newStart));
        EXPECT_EQ(record->end, In(c.newStart + 60));
    }
}

TEST_F(ScenPlanSlippageCribTest, ARecordWhoseTaskHasEndedSetsTheRunningAdvanceBackToNothing)
{
    for (const bool endedLater : {false, true}) {
        SCOPED_TRACE(endedLater);
        w.world.NewScenario();
        SetUp();
        ScenTask* next = w.PlanTask(plan, unit, TaskType::kDefend, ScenPlanRole::kUnspecified, TaskStatus::kFuture,
                                    60, 60);
        ScenTask* other = w.PlanTask(plan, unit, TaskType::kDefend, ScenPlanRole::kUnspecified, TaskStatus::kFuture,
                                     90, 60);
        SlipStageRecord stage;
        // The records are filled by hand and CribStage is called directly, which leaves a gap
        // between recording and bringing forward in which the other task can end.
        for (ScenTask* task : {next, other})
            unit->GetPlanSlippage().FillTaskRecord(*next, task, stage.tasks.emplace_back(), false);
        // The later task ended since it was recorded.
        if (endedLater)
            other->SetEnd(Now());
        FPDuration result;
        unit->GetPlanSlippage().CribStage(stage, FPDuration(30), result, finished, unit);
        // The result is a running value that the later record resets, so with an ended task it
        // comes out as zero although the earlier task moved from 60 to 30. A zero result therefore
        // does not mean that the stage's records are unchanged.
        EXPECT_EQ(result, endedLater ? FPDuration() : FPDuration(30));
        EXPECT_EQ(stage.advanceApplied, result);
        EXPECT_EQ(stage.tasks[0].start, In(30)) << "the earlier task still came forward";
    }
}

TEST_F(ScenPlanSlippageCribTest, ATaskWaitingForItsBossesHHourNeitherStartsNorEndsBeforeIt)
{
    struct Case
    {
        const char* name;
        std::int32_t bossHHour;
        std::int32_t start, newStart;
        std::int32_t newEnd;
    };
    // The task's H-hour is 200; it ends at 300. Started, it could end as
    // soon as its Move doctrine estimates it arrives: on this mapless ground
    // no route is found, so at once; waiting for the boss's H-hour, at it.
    for (const Case& c : {Case{"not started, same H-hour", 200, 100, 100, 300},
                          Case{"not started, other H-hour", 250, 100, 40, 240},
                          Case{"started, same H-hour", 200, -10, -10, 200},
                          Case{"started, other H-hour", 250, -10, -10, 0}}) {
        SCOPED_TRACE(c.name);
        w.world.NewScenario();
        SetUp();
        ScenRealForce* hq = OnMapUnit();
        ScenTask* boss = w.Task(unit, TaskType::kMove, TaskStatus::kCurrent, 0, 600);
        boss->SetHHour(In(c.bossHHour));
        plan->SetBossTask(boss);
        plan->GetObjectiveTask()->SetAssigner(hq);
        ScenTask* task = w.PlanTask(plan, unit, TaskType::kMove, ScenPlanRole::kUnspecified,
                                    c.start > 0 ? TaskStatus::kFuture : TaskStatus::kCurrent, c.start, 300 - c.start);
        task->SetHHour(In(200));
        // Without this the cases would follow the ordinary path for tasks that have no H-hour
        // ahead of them, and the test would no longer show what it is for.
        ASSERT_TRUE(task->IsWaitingForHHour());
        SlipStageRecord stage;
        unit->GetPlanSlippage().BuildStageRecord(task, stage, false);
        FPDuration result;
        // For a started task, 500 minutes is far more than its end at 300 could use, so the limit
        // that shows is the H-hour or the estimate and not the allowance.
        unit->GetPlanSlippage().CribStage(stage, FPDuration(c.start > 0 ? 60 : 500), result, finished, nullptr);
        const SlipTaskRecord* record = stage.FindTaskRecord(task);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->start, In(c.newStart));
        EXPECT_EQ(record->end, In(c.newEnd));
    }
}

TEST_F(ScenPlanSlippageCribTest, ATaskWhoseLinkedTaskHasNoRecordKeepsItsLength)
{
    struct Case
    {
        const char* name;
        std::int32_t role;
    };
    for (const Case& c :
         {Case{"interim defend", ScenPlanRole::kInterimDefend}, Case{"reserve", ScenPlanRole::kReserve}}) {
        SCOPED_TRACE(c.name);
        w.world.NewScenario();
        SetUp();
        // The reserve waits on the assault, which has no record.
        w.PlanTask(plan, unit, TaskType::kAssault, ScenPlanRole::kAssault, TaskStatus::kFuture, 200, 60);
        // Due next minute, it cannot start earlier; so it ends no earlier.
        ScenTask* task = w.PlanTask(plan, unit, TaskType::kDefend, c.role, TaskStatus::kFuture, 1, 179);
        SlipStageRecord stage;
        // Only this task is recorded. The assault exists in the plan but not in the stage, so
        // looking up its record finds nothing, and the crib has to cope with that.
        unit->GetPlanSlippage().FillTaskRecord(*task, task, stage.tasks.emplace_back(), false);
        FPDuration result;
        unit->GetPlanSlippage().CribStage(stage, FPDuration(30), result, finished, unit);
        EXPECT_EQ(stage.tasks[0].start, In(1));
        // Starting at 1 and ending at 180, the task keeps its 179 minutes. Were the end to move
        // alone by the allowance of 30, the task would be cut to 149.
        EXPECT_EQ(stage.tasks[0].end, In(180));
        EXPECT_EQ(stage.tasks[0].endAdvance, FPDuration());
    }
}

TEST_F(ScenPlanSlippageCribTest, TasksWaitingOnEachOtherFromADamagedFileEnd)
{
    ScenTask* a = After(finished, 60, 60);
    ScenTask* b = After(a, 121, 60);
    // Adds the second direction: b already waits on a, and now a waits on b as well. No order of
    // the two satisfies both links.
    a->AddPrecedingTask(b);
    b->AddFollowingTask(a);
    SlipStageRecord stage;
    for (ScenTask* task : {a, b})
        unit->GetPlanSlippage().FillTaskRecord(*a, task, stage.tasks.emplace_back(), false);
    FPDuration result;
    unit->GetPlanSlippage().CribStage(stage, FPDuration(30), result, finished, unit);
    // What matters is that the call returns at all. With no right answer for such a loop, the
    // result is only required to stay within the allowance.
    EXPECT_LE(result, FPDuration(30));
}

TEST_F(ScenPlanSlippageCribTest, APlayersBossTaskWaitingForItsHHourComesForwardWithAReport)
{
    for (const bool ownOrders : {true, false}) {
        SCOPED_TRACE(ownOrders);
        w.world.NewScenario();
        // Builds its own unit and plan in place of calling SetUp, because here the mission needs a
        // boss task with an H-hour and nobody as its assigner.
        unit = OnMapUnit();
        ScenTask* boss = w.Task(unit, TaskType::kAttack, TaskStatus::kCurrent, 0, 600);
        boss->SetTaskClass(TaskClass::kPlanTask);
        boss->SetHHour(In(120));
        plan = MissionFor(boss, nullptr);
        finished =
            w.PlanTask(plan, unit, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCompleted, -60, 60);
        PlayedByHuman(*unit);
        // Has to follow PlayedByHuman, which turns the flag on for both cases.
        unit->SetPlayerOrdersFlag(ownOrders);
        SlipWorkingSet set;
        // As with a slip, the boss task of a player's unit is written during the computation,
        // without ApplySlippage. The advance of 30 takes its H-hour from 120 to 90 and its end
        // from 600 to 570.
        unit->GetPlanSlippage().ComputeCrib(finished, FPDuration(30), set, unit);
        const std::string name = unit->GetSecondName();
        if (ownOrders) {
            EXPECT_EQ(boss->GetHHour(), In(90));
            EXPECT_EQ(boss->GetEndTime(), In(570));
            EXPECT_EQ(ReportsOf(*unit),
                      std::vector<std::string>{"Sir, '" + name + "' has cribbed its Attack task by 00:00:30."});
        } else {
            // The unit has the same human player as in the other case, but without following that
            // player's orders its boss task stays as it was and no report is made.
            EXPECT_EQ(boss->GetHHour(), In(120));
            EXPECT_TRUE(ReportsOf(*unit).empty());
        }
    }
}

TEST_F(ScenPlanSlippageCribTest, AMoveWithoutARouteEndsOnlyWhenItsForceCanArrive)
{
    // Under way since 30 minutes ago, to end at 120: with no route to
    // evaluate, the estimate of the move's doctrine stands. Its mission led
    // through a sub-group of the objective's formation, the Move doctrine
    // gives it the time the mission has left: an hour.
    ScenTask* move =
        w.PlanTask(plan, unit, TaskType::kMove, ScenPlanRole::kUnspecified, TaskStatus::kCurrent, -30, 150);
    ASSERT_NE(plan->GetMissionTask(), nullptr);
    plan->GetMissionTask()->SetHasFormationSubGroup(true);
    plan->GetMissionTask()->SetEnd(In(60));
    // With a route the remaining time could come from the route itself, so the test makes sure
    // that the doctrine's estimate is the one in use.
    ASSERT_FALSE(move->HasRoute());
    const FPDuration estimate = ScenPlanSlippage::EstimateRemainingMoveTime(*move);
    EXPECT_GT(estimate, FPDuration());
    bool exact = false;
    EXPECT_EQ(estimate, PlanDoctrine::GetDoctrineForTask(*move)->EstimateTaskDuration(exact, *move, 0, 0, 0, nullptr,
                                                                                       nullptr));
    // The comparison above only shows that both calls agree. The number ties them to the mission's
    // end at 60, so an error shared by both would still be found.
    EXPECT_EQ(estimate, FPDuration(60));
    SlipStageRecord stage;
    unit->GetPlanSlippage().FillTaskRecord(*move, move, stage.tasks.emplace_back(), false);
    FPDuration result;
    unit->GetPlanSlippage().CribStage(stage, FPDuration(500), result, finished, nullptr);
    EXPECT_EQ(stage.tasks[0].start, In(-30));
    // The allowance of 500 would take the end from 120 to well before now, but the force needs 60
    // more minutes to arrive, so the move ends at 60. Its start at -30 stays because the move is
    // already under way.
    EXPECT_EQ(stage.tasks[0].end, Now() + estimate);
}
} // namespace
