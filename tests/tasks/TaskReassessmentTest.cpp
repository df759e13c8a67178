// A force's reassessment: the order of its checks, when they are skipped,
// the interval until the next one, bringing one forward, and that every run
// leaves exactly one successor queued.

#include "forces/StaffTestWorld.h"
#include "tasks/TaskTestBuilders.h"

#include "forces/ScenForceTestAccess.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenReassessTaskEvent.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "events/ScenReport.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Collects the names of the checks a reassessment asks, in the order asked, so that tests can
// compare them with what they expect. TaskDoctrine reports each check to RecordCheck, a free
// function that cannot reach the fixture, which is why the list is global. It outlives a single
// test and a single case, so it has to be cleared before each run whose checks are examined alone.
std::vector<std::string> g_asked;

// Copies the name into a string, so the text passed in need not outlive the call.
void RecordCheck(const char* check)
{
    g_asked.emplace_back(check);
}

// Sets up one armed battalion with a six-minute command cycle and the check trace switched on.
// Tests give it a task with GiveTask, run it through Reassess and then read g_asked for what was
// checked and Queued for what comes next. Others call TaskDoctrine directly. The unit is shared by
// all cases of a test, so a case must reset the state it depends on.
class TaskReassessmentTest : public ::testing::Test
{
protected:
    TaskReassessmentTest()
    {
        // Names left by an earlier test would otherwise be counted as this one's.
        g_asked.clear();
        TaskDoctrine::SetCheckTrace(&RecordCheck);
        world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(2 * 1440));
        unit = world.Unit(kEstabSizeBattalion, kEstabRoleLine);
        // Armed, so that the disband gate lets it go on.
        ScenForceTestAccess::SetWeaponCounts(*unit, 10, 0);
        // This time is the base of the intervals expected below: 6 minutes as it stands, 3 at a
        // factor of a half. Changing it changes those numbers.
        world.builder.GetService()->SetTime(3, kEstabSizeBattalion, FPDuration::FromMinutes(6));
    }
    // The trace belongs to TaskDoctrine, not to the fixture, so it would go on recording in later
    // tests if it were not taken out.
    ~TaskReassessmentTest() override { TaskDoctrine::SetCheckTrace(nullptr); }

    FPDateTime Now() const { return world.scenario->GetCurrentTime(); }

    // A task of the unit in a mission plan whose mission and objective tasks
    // have the given types.
    ScenTask* GiveTask(std::int32_t missionType, std::int32_t objectiveType)
    {
        ScenTask* task = AddCurrentTask(world, *unit, missionType, 600);
        auto* plan = world.Add<ScenMissionPlan>();
        auto* objective = world.Add<ScenTask>();
        objective->SetType(objectiveType);
        // The objective must still lie ahead, because one that is over stops the checks from
        // running at all.
        objective->SetEnd(Now() + FPDuration::FromMinutes(600));
        plan->SetObjectiveTask(objective);
        // The unit's own task doubles as the mission task while the objective is a separate one,
        // which lets a case give the two different types.
        plan->SetMissionTask(task);
        task->SetMissionPlan(plan);
        return task;
    }

    // Returns a list of its own, so callers can cancel the events while looping over it. Other
    // kinds of event on the unit are passed over.
    std::vector<ScenReassessTaskEvent*> Queued() const
    {
        std::vector<ScenReassessTaskEvent*> events;
        for (const CPodIDPtr<ScenEvent>& entry : unit->GetEvents())
            if (auto* event = dynamic_cast<ScenReassessTaskEvent*>(entry.Get()); event != nullptr)
                events.push_back(event);
        return events;
    }

    // Runs the unit's reassessment now, as its event would, and leaves the
    // ran event behind as the run loop does.
    void Reassess()
    {
        ScenReassessTaskEvent* event = ScenReassessTaskEvent::Post(*unit, Now());
        // A failed ASSERT leaves just this function, not the test that called it.
        ASSERT_NE(event, nullptr);
        // Holds the event for the whole run, since it is still used after Execute.
        const CPtr<ScenEvent> keep(event);
        event->SetExecuting(1);
        event->Execute();
        event->SetExecuting(0);
        // Takes the event that ran out of the queue, so what Queued finds afterwards is the
        // successor. The counts of exactly one rely on this.
        event->Cancel();
    }

    StaffTestWorld world;
    ScenRealForce* unit = nullptr;
};

// The mission type and the objective type both shape the chain. A delay objective puts
// CheckDelayMission in place of CheckFallBack and CheckBunkerDown, unless the mission is an
// attack. A defence adds CheckEnemyOnPosition just before the fire support.
TEST_F(TaskReassessmentTest, TheChainAsksItsChecksInItsFixedOrder)
{
    using Checks = std::vector<std::string>;
    const struct
    {
        const char* name;
        std::int32_t missionType;
        std::int32_t objectiveType;
        Checks expected;
    } cases[] = {
        {"a move", TaskType::kMove, TaskType::kMove,
         {"CheckFuel", "CheckFallBack", "CheckBunkerDown", "CheckNightHalt", "CheckRest", "CheckDisorganisation",
          "CheckFireSupport", "CheckDefenceFacing"}},
        {"an attack skips the disorganisation", TaskType::kAttack, TaskType::kAttack,
         {"CheckFuel", "CheckFallBack", "CheckBunkerDown", "CheckNightHalt", "CheckRest", "CheckFireSupport",
          "CheckDefenceFacing"}},
        {"a defence looks for enemies on its position", TaskType::kDefend, TaskType::kDefend,
         {"CheckFuel", "CheckFallBack", "CheckBunkerDown", "CheckNightHalt", "CheckRest", "CheckDisorganisation",
          "CheckEnemyOnPosition", "CheckFireSupport", "CheckDefenceFacing"}},
        {"a delay mission withdraws instead", TaskType::kMove, TaskType::kDelay,
         {"CheckFuel", "CheckDelayMission", "CheckNightHalt", "CheckRest", "CheckDisorganisation", "CheckFireSupport",
          "CheckDefenceFacing"}},
        {"an attack under a delay still falls back", TaskType::kAttack, TaskType::kDelay,
         {"CheckFuel", "CheckFallBack", "CheckBunkerDown", "CheckNightHalt", "CheckRest", "CheckFireSupport",
          "CheckDefenceFacing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenTask* task = GiveTask(c.missionType, c.objectiveType);
        g_asked.clear();
        // Starts at 7 so that the 0 expected below proves the call wrote to it, even when no check
        // found anything.
        std::int32_t secondary = 7;
        EXPECT_EQ(TaskDoctrine::RunAbandonChecks(*task, secondary), 0);
        EXPECT_EQ(secondary, 0);
        EXPECT_EQ(g_asked, c.expected);
    }
}

// The refuelling status ends the chain after its first check, so the fuel check has to stay at the
// front.
TEST_F(TaskReassessmentTest, AStaticOrRefuellingForceOnlyChecksItsFuel)
{
    ScenTask* task = GiveTask(TaskType::kMove, TaskType::kMove);
    unit->SetReactionStatus(kScenReactionRefueling);
    std::int32_t secondary = 0;
    TaskDoctrine::RunAbandonChecks(*task, secondary);
    EXPECT_EQ(g_asked, std::vector<std::string>{"CheckFuel"});
}

TEST_F(TaskReassessmentTest, TheIntervalIsTheCommandCycleAtLeastAMinute)
{
    // Every factor at the middle of its scale is 1: mode 1 is the cycle.
    EXPECT_EQ(TaskDoctrine::GetReassessInterval(*unit, 1).GetMinutes(), 6U);
    // A better commander is quicker.
    unit->GetCommander()->SetEfficiency(CPodFloat(1));
    EXPECT_EQ(TaskDoctrine::GetReassessInterval(*unit, 1).GetMinutes(), 4U);
    // A cycle of zero shows the floor: each of these modes still gives a full minute, so a
    // reassessment is not queued for the same moment.
    world.builder.GetService()->SetTime(3, kEstabSizeBattalion, FPDuration::FromMinutes(0));
    for (const std::int32_t mode : {0, 1, 4})
        EXPECT_EQ(TaskDoctrine::GetReassessInterval(*unit, mode).GetMinutes(), 1U) << mode;
}

// Mode 1 must leave the random sequence untouched, while mode 0 multiplies the cycle by a factor
// between 0.75 and 1.25. A cycle of 100 minutes makes the spread visible in whole minutes: a draw
// of a half gives 100.
TEST_F(TaskReassessmentTest, OnlyTheUnhurriedIntervalDrawsAndSpreadsIt)
{
    world.builder.GetService()->SetTime(3, kEstabSizeBattalion, FPDuration::FromMinutes(100));
    SeedRandom(11);
    // The first number of this seed, kept for two uses: as the number still waiting after mode 1,
    // and as the draw that mode 0 must have used.
    const CPodFloat r = Random();
    SeedRandom(11);
    TaskDoctrine::GetReassessInterval(*unit, 1);
    EXPECT_EQ(Random(), r) << "mode 1 draws nothing";
    SeedRandom(11);
    const FPDuration spread = TaskDoctrine::GetReassessInterval(*unit, 0);
    const CPodFloat k = CPodFloatLerp(r, CPodFloat(0.75), CPodFloat(1.25), 0);
    EXPECT_EQ(spread, FPDuration::FromMinutes(100) * k);
    EXPECT_GE(spread.GetMinutes(), 75U);
    EXPECT_LE(spread.GetMinutes(), 125U);
}

// The new time is the interval times the factor, at least a minute, and it counts just when it is
// sooner than the time already set. At 0.5 that is 3 minutes, so 60 becomes 3. At 1.0 it is 6, so
// an event due in 2 stays at 2.
TEST_F(TaskReassessmentTest, BringingForwardNeverDelays)
{
    const struct
    {
        std::uint32_t dueIn;
        double factor;
        std::uint32_t expected;
    } cases[] = {
        {60, 0.01, 1}, // a hundredth of 6 minutes is under the one-minute floor
        {60, 0.5, 3},
        {60, 0.0, 1},
        {2, 1.0, 2}, // due sooner than the interval: left alone
        {1, 0.01, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dueIn);
        // Clears the event of the case before, so that the one posted next is the one brought
        // forward.
        for (ScenReassessTaskEvent* old : Queued())
            old->Cancel();
        ScenReassessTaskEvent* event = ScenReassessTaskEvent::Post(*unit, Now() + FPDuration::FromMinutes(c.dueIn));
        TaskDoctrine::BringReassessmentForward(*unit, CPodFloat(c.factor));
        // Read from the event posted above, which shows that it was itself moved rather than
        // replaced by another.
        EXPECT_EQ(event->GetTime(), Now() + FPDuration::FromMinutes(c.expected));
    }
}

// The conditions are met one at a time against a single event of the superior. It stays 60 minutes
// off through three calls and moves just when the last condition holds.
TEST_F(TaskReassessmentTest, HurryingNeedsASuperiorOnTheMapWithATask)
{
    ScenRealForce* superior = world.Unit(kEstabSizeBattalion, kEstabRoleHQ);
    ScenReassessTaskEvent* event = ScenReassessTaskEvent::Post(*superior, Now() + FPDuration::FromMinutes(60));
    TaskDoctrine::HurryReassessment(*unit, nullptr, CPodFloat(0.01));
    EXPECT_EQ(event->GetTime(), Now() + FPDuration::FromMinutes(60)) << "no superior";
    TaskDoctrine::HurryReassessment(*unit, superior, CPodFloat(0.01));
    EXPECT_EQ(event->GetTime(), Now() + FPDuration::FromMinutes(60)) << "superior without a task";

    auto* task = world.Add<ScenTask>();
    task->SetForceGroup(world.Add<ScenForceGroup>());
    task->SetForce(superior);
    superior->SetTask(task);
    // The superior has a task by now, so its place off the map is the one thing left to hold the
    // event back.
    superior->SetStatus(kScenForceReinforcement);
    TaskDoctrine::HurryReassessment(*unit, superior, CPodFloat(0.01));
    EXPECT_EQ(event->GetTime(), Now() + FPDuration::FromMinutes(60)) << "superior off the map";
    superior->SetStatus(kScenForceOnMap);
    // With the link in place the superior can be left out of the call: null falls back on the
    // unit's own superior.
    unit->SetSuperior(superior);
    TaskDoctrine::HurryReassessment(*unit, nullptr, CPodFloat(0.01));
    EXPECT_EQ(event->GetTime(), Now() + FPDuration::FromMinutes(1));
}

// With four minutes left even the direct checks are skipped. A successor is still queued, but at
// least a minute after the end of the battle.
TEST_F(TaskReassessmentTest, NoCheckRunsInTheLastFiveMinutes)
{
    GiveTask(TaskType::kMove, TaskType::kMove);
    world.scenario->SetEndTime(Now() + FPDuration::FromMinutes(4));
    Reassess();
    EXPECT_TRUE(g_asked.empty());
    const auto queued = Queued();
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_GE(queued[0]->GetTime(), world.scenario->GetEndTime() + FPDuration::FromMinutes(1));
}

// The checks come in two parts, and a single name stands for each: CheckExitDepot for the direct
// checks and CheckFuel for the chain.
TEST_F(TaskReassessmentTest, EachRunSkipsWhatTheForcesStateRulesOutAndQueuesOneSuccessor)
{
    const struct
    {
        const char* name;
        std::function<void(ScenRealForce&, ScenTask&)> arrange;
        bool runsChain;
        bool runsDirect;
    } cases[] = {
        {"a force at its task", [](ScenRealForce&, ScenTask&) {}, true, true},
        {"routing", [](ScenRealForce& f, ScenTask&) { f.SetRoutStatus(kScenRoutRouting); }, false, false},
        {"recovering from a rout", [](ScenRealForce& f, ScenTask&) { f.SetRoutStatus(kScenRoutRoutRecovery); },
         false, false},
        {"its objective over", [](ScenRealForce&, ScenTask& t) { t.GetMissionPlan()->GetObjectiveTask()->SetEnd(FPDateTime(1)); },
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the rout set by an earlier case, since the unit is the same throughout.
        unit->SetRoutStatus(kScenRoutNormal);
        ScenTask* task = GiveTask(TaskType::kMove, TaskType::kMove);
        c.arrange(*unit, *task);
        // Leftover events would spoil the count of exactly one successor below.
        for (ScenReassessTaskEvent* old : Queued())
            old->Cancel();
        g_asked.clear();
        Reassess();
        const bool direct = std::find(g_asked.begin(), g_asked.end(), "CheckExitDepot") != g_asked.end();
        const bool chain = std::find(g_asked.begin(), g_asked.end(), "CheckFuel") != g_asked.end();
        EXPECT_EQ(direct, c.runsDirect);
        EXPECT_EQ(chain, c.runsChain);
        const auto queued = Queued();
        ASSERT_EQ(queued.size(), 1U);
        // Strictly later than now, or the unit would be reassessed again in the same minute.
        EXPECT_GT(queued[0]->GetTime(), Now());
    }
}

// Orders made of a plan have gone out by the time its force is reassessed:
// the mission task and every task of the plan's list lose their change
// marks, so a later retiming reaches the subordinates as a retiming. A
// task outside the plan keeps its mark.
TEST_F(TaskReassessmentTest, AReassessmentClearsTheChangeMarksOfItsPlansMissionAndListedTasks)
{
    ScenTask* mission = GiveTask(TaskType::kMove, TaskType::kMove);
    ScenMissionPlan* plan = mission->GetMissionPlan();
    auto* listed = world.Add<ScenTask>();
    auto* timed = world.Add<ScenTask>();
    plan->AddPlanTask(listed);
    plan->AddPlanTask(timed);
    auto* elsewhere = world.Add<ScenTask>();
    mission->SetPlannerValue(10);
    listed->SetPlannerValue(10);
    // A mark of 1 beside the tens shows that a small mark is cleared just like a large one.
    timed->SetPlannerValue(1);
    elsewhere->SetPlannerValue(10);
    Reassess();
    EXPECT_EQ(mission->GetPlannerValue(), 0);
    EXPECT_EQ(listed->GetPlannerValue(), 0);
    EXPECT_EQ(timed->GetPlannerValue(), 0);
    EXPECT_EQ(elsewhere->GetPlannerValue(), 10);
}

// A force whose checks found nothing is reported to its player when it
// crawls: on the move, yet below 0.15 km/h. One standing, one that has just
// set off at a marching pace, or one whose checks did not run, is not.
TEST_F(TaskReassessmentTest, AForceCrawlingOnItsTaskIsReportedMakingVerySlowProgress)
{
    auto* command = world.Add<ScenCommand>();
    unit->SetCommand(command);
    auto* player = world.Add<ScenHumanPlayer>();
    player->SetCommand(command);
    player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    // The player is reached through the command it shares with the unit. If that link failed, the
    // cases that expect no report would pass for the wrong reason.
    ASSERT_EQ(unit->GetHumanPlayer(), player);
    const struct
    {
        const char* name;
        // Paces count in 4096ths: 410 is about 0.1 km/h and a crawl. The limit of 0.15 comes to
        // 614.4, held as 614, so a pace of exactly 614 is not below it.
        CPodFloat rate;
        std::int32_t rout;
        bool reported;
    } cases[] = {
        {"standing", CPodFloat(), kScenRoutNormal, false},
        {"crawling", CPodFloat::FromRaw(410), kScenRoutNormal, true},
        {"the slowest pace that is not a crawl", CPodFloat::FromRaw(614), kScenRoutNormal, false},
        {"just set off at a march", CPodFloat(4), kScenRoutNormal, false},
        {"crawling in a rout", CPodFloat::FromRaw(410), kScenRoutRouting, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GiveTask(TaskType::kMove, TaskType::kMove);
        unit->SetRoutStatus(c.rout);
        unit->SetMoveRate(c.rate);
        // Reports pile up from case to case. The count before the run gives the number sent by it
        // and also the index of the new report.
        const std::int32_t before = player->GetReports().GetCount();
        Reassess();
        const std::int32_t sent = player->GetReports().GetCount() - before;
        // An ASSERT, because the text is read from that index next and the report has to exist.
        ASSERT_EQ(sent, c.reported ? 1 : 0);
        if (c.reported) {
            EXPECT_EQ(player->GetReports().GetReport(before)->GetText(),
                      "Sir, " + unit->GetSecondName() + " is making very slow progress! ");
        }
    }
}

// Orders due in 20 minutes keep the whole chain from running, while the three direct checks still
// run, in this order. One successor is queued as usual.
TEST_F(TaskReassessmentTest, AForceWithOrdersOnTheirWayRunsOnlyTheDirectChecks)
{
    GiveTask(TaskType::kMove, TaskType::kMove);
    auto* orders = world.Add<ScenReceiveOrdersEvent>();
    orders->SetTime(Now() + FPDuration::FromMinutes(20));
    orders->SetRecipient(unit);
    ASSERT_TRUE(unit->HasPendingOrders(FPZeroDateTime, nullptr));
    Reassess();
    EXPECT_EQ(g_asked, (std::vector<std::string>{"CheckDisband", "CheckExitDepot", "AbsorbHoldingPlanTasks"}));
    EXPECT_EQ(Queued().size(), 1U);
}

TEST_F(TaskReassessmentTest, AForceWithoutATaskWaitsAMinuteAndOneNotYetStartedItsShortInterval)
{
    Reassess();
    auto queued = Queued();
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0]->GetTime(), Now() + FPDuration::FromMinutes(1));
    // Removed so that the second half can count its own successor alone.
    queued[0]->Cancel();

    ScenTask* task = GiveTask(TaskType::kMove, TaskType::kMove);
    task->SetStart(Now() + FPDuration::FromMinutes(30));
    Reassess();
    queued = Queued();
    ASSERT_EQ(queued.size(), 1U);
    EXPECT_EQ(queued[0]->GetTime(), Now() + FPDuration::FromMinutes(6));
    // The list is not cleared between the two runs, so this covers both: neither asked even a
    // direct check.
    EXPECT_TRUE(g_asked.empty());
}
} // namespace

namespace
{
// The one-minute wait holds although it falls after the end of the battle, and having a task makes
// no difference to it.
TEST_F(TaskReassessmentTest, AtTheEndOfTheBattleTheNextEventFallsAMinuteLaterAndNothingIsReassessed)
{
    world.scenario->SetEndTime(Now());
    // The case without a task must come first, because the task given in the second one stays with
    // the unit.
    for (const bool withTask : {false, true}) {
        SCOPED_TRACE(withTask ? "with a task" : "without a task");
        if (withTask)
            GiveTask(TaskType::kMove, TaskType::kMove);
        for (ScenReassessTaskEvent* old : Queued())
            old->Cancel();
        g_asked.clear();
        Reassess();
        const auto queued = Queued();
        ASSERT_EQ(queued.size(), 1U);
        EXPECT_EQ(queued[0]->GetTime(), Now() + FPDuration::FromMinutes(1));
        EXPECT_TRUE(g_asked.empty());
    }
}

// A task that starts later: the short interval (6 minutes here), cut at the
// battle's end, but never less than a minute; one starting now is reassessed.
TEST_F(TaskReassessmentTest, ATaskStartingLaterWaitsItsIntervalWithinTheMinuteAndTheEnd)
{
    const struct
    {
        const char* name;
        std::int32_t startsIn;
        std::int32_t endsIn;
        // The shorter of the interval and the time to the end, raised to at least 1: an end in 3
        // minutes gives 3, and one already passed gives 1. Not looked at when the task is
        // reassessed.
        std::int32_t waits;
        bool reassessed;
    } cases[] = {
        {"the end far off", 30, 2 * 1440, 6, false},
        {"the end sooner than the interval", 30, 3, 3, false},
        {"the end a minute off", 30, 1, 1, false},
        {"the end passed", 30, -1, 1, false},
        {"starting now", 0, 2 * 1440, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A past end is built by subtracting a positive duration, so no negative count of minutes
        // is handed to FromMinutes.
        world.scenario->SetEndTime(c.endsIn < 0 ? Now() - FPDuration::FromMinutes(-c.endsIn)
                                                : Now() + FPDuration::FromMinutes(c.endsIn));
        ScenTask* task = GiveTask(TaskType::kMove, TaskType::kMove);
        task->SetStart(Now() + FPDuration::FromMinutes(c.startsIn));
        for (ScenReassessTaskEvent* old : Queued())
            old->Cancel();
        g_asked.clear();
        Reassess();
        EXPECT_EQ(!g_asked.empty(), c.reassessed);
        const auto queued = Queued();
        ASSERT_EQ(queued.size(), 1U) << "exactly one successor";
        if (!c.reassessed) {
            EXPECT_EQ(queued[0]->GetTime(), Now() + FPDuration::FromMinutes(c.waits));
        }
    }
}

// Saves the world with an event 17 minutes ahead, loads it again and checks that time, force and
// queue entry all came back.
TEST_F(TaskReassessmentTest, AQueuedReassessmentIsKeptWithItsUnitByASave)
{
    const FPDateTime when = Now() + FPDuration::FromMinutes(17);
    ScenReassessTaskEvent* event = ScenReassessTaskEvent::Post(*unit, when);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetEventType(), 26);
    EXPECT_STREQ(event->GetClass().GetName(), "ScenReassessTaskEvent");
    // The IDs are noted before the save because the objects are looked up afresh afterwards; the
    // old pointers are not used past that point.
    const std::int32_t eventID = event->GetObjectID();
    const std::int32_t unitID = unit->GetObjectID();

    world.WriteAndReopen();
    auto* loaded = world.Get<ScenReassessTaskEvent>(eventID);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetForce(), nullptr);
    EXPECT_EQ(loaded->GetForce()->GetObjectID(), unitID);
    EXPECT_EQ(loaded->GetTime(), when);
    // Searching from the loaded force checks the link in the other direction, from the unit to its
    // event.
    EXPECT_EQ(ScenReassessTaskEvent::FindFor(*loaded->GetForce()), loaded) << "still queued with its unit";
}
} // namespace
