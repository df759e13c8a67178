/*
 * Drives ScenEventRunner over a small scenario and checks which queued events run, in what order,
 * and what is left behind. A test posts events, sets the minute and calls RunTick; the runner
 * takes the due events whose ordering value is within the tick's limit, runs each and removes it
 * from the list and the database. The events write their IDs to one shared log, so its order is
 * the order of execution. Hooks on an event act from inside its run, while the runner's clock,
 * warning sink, watch and times are set before the tick they observe.
 */
#include "scenario/ScenTestSupport.h"

#include "events/ScenEventRunner.h"
#include "foundation/Random.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace
{
using Ids = std::vector<std::int32_t>;
// With 42 ticks the first limit is 4096 / 42 = raw 97. ID 61 (raw 68) passes it and ID 62 (raw
// 136) does not, so tests that need both to run ask for the last tick.
constexpr std::int32_t kTicks = 42;

// GoogleTest builds a new fixture object for each test, so no queue, log or runner state carries
// over.
class ScenEventRunnerTest : public ::testing::Test
{
protected:
    TestTimedEvent* Post(std::int32_t objectID, std::int32_t minute)
    {
        TestTimedEvent* event = fixture.AddEventWithID(objectID, minute);
        // The log has to be set before the event can run. The returned pointer must not be used
        // once the event has run, because the event is then gone from the database.
        event->log = &log;
        fixture.scenario->PostEvent(event);
        return event;
    }
    void SetMinute(std::int32_t minute)
    {
        fixture.scenario->SetCurrentTime(FPDateTime(kScenTestStartMinutes + minute));
    }
    // The first tick of the minute on which the event runs; 0 when none does.
    std::int32_t TickOn(std::int32_t objectID)
    {
        // Ticks are run in rising order, as within a minute, and the search stops at the first one
        // that logs the ID. Only the last log entry is compared, which suits a queue with a single
        // due event.
        for (std::int32_t tick = 1; tick <= kTicks; ++tick) {
            runner.RunTick(*fixture.scenario, tick, kTicks);
            if (!log.empty() && log.back() == objectID)
                return tick;
        }
        return 0;
    }

    ScenTestScenario fixture;
    ScenEventRunner runner;
    Ids log;
};
} // namespace

TEST_F(ScenEventRunnerTest, TickLimits)
{
    EXPECT_EQ(ScenEventRunner::GetTickLimit(1, kTicks), CPodFloat(1) / CPodFloat(kTicks));
    EXPECT_EQ(ScenEventRunner::GetTickLimit(41, kTicks), CPodFloat(41) / CPodFloat(kTicks));
    // The last tick gets 99999 and not 42/42. Ordering values stay below 1 (the largest is 59/60),
    // so whatever is due by then passes.
    EXPECT_EQ(ScenEventRunner::GetTickLimit(kTicks, kTicks), CPodFloat(99999));
    // A tick count below 1 is one tick that runs everything due.
    EXPECT_EQ(ScenEventRunner::GetTickLimit(1, 0), CPodFloat(99999));
    EXPECT_EQ(ScenEventRunner::GetTickLimit(1, -280), CPodFloat(99999));
}

TEST_F(ScenEventRunnerTest, OrderingValueChoosesTheTick)
{
    struct Case
    {
        std::int32_t objectID;
        std::int32_t rawOrderingValue;
        std::int32_t tick;
    };
    // The value is the ID's remainder by 60, divided by 60: 90 gives 30/60, raw 2048. The limit is
    // inclusive, so 90 runs on tick 21, whose limit is 21/42. For 59, raw 4027 is above the 41/42
    // of tick 41 (raw 3998), which leaves it to the last tick.
    const Case cases[] = {{60, 0, 1}, {61, 68, 1}, {90, 2048, 21}, {59, 4027, kTicks}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.objectID);
        log.clear();
        TestTimedEvent* event = Post(row.objectID, 0);
        EXPECT_EQ(event->GetOrderingValue().GetRaw(), row.rawOrderingValue);
        EXPECT_EQ(TickOn(row.objectID), row.tick);
    }
}

TEST_F(ScenEventRunnerTest, RunsDueEventsInListOrderAndTakesThemOut)
{
    Post(61, 0);
    Post(62, 0);
    Post(121, 0);
    Post(63, 1);
    Post(64, -5);
    SetMinute(0);
    EXPECT_TRUE(runner.RunTick(*fixture.scenario, kTicks, kTicks));
    // 64 is five minutes overdue and goes first. At equal times the ordering value decides: 61 and
    // 121 both have 1/60 and 62 has 2/60, so 121 passes 62 although it was posted later. 63 is not
    // due before minute 1 and stays.
    EXPECT_EQ(log, (Ids{64, 61, 121, 62}));
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{63}));
    EXPECT_FALSE(fixture.database->Contains(TestTimedEvent::GetStaticClassID(), 61));
    // Both events are already gone here, so the runner has to remember them by class and object ID
    // and not by pointer.
    EXPECT_EQ(runner.GetCurrentEvent().objectID, 62);
    EXPECT_EQ(runner.GetPreviousEvent().objectID, 121);
    EXPECT_EQ(runner.GetCurrentEvent().classID, TestTimedEvent::GetStaticClassID());
}

TEST_F(ScenEventRunnerTest, EventPostedDuringExecuteForThisTickRunsInIt)
{
    TestTimedEvent* first = Post(61, 0);
    first->onExecute = [this](TestTimedEvent&) {
        // ID 120 has ordering value 0 and sorts ahead of the running 61. The runner has to look at
        // the list afresh after each run, or it would pass over an event that lands in front of
        // the current one.
        TestTimedEvent* next = fixture.AddEventWithID(120, 0);
        next->log = &log;
        fixture.scenario->PostEvent(next);
    };
    SetMinute(0);
    runner.RunTick(*fixture.scenario, 1, kTicks);
    EXPECT_EQ(log, (Ids{61, 120}));
    EXPECT_TRUE(fixture.scenario->GetEvents().IsEmpty());
}

TEST_F(ScenEventRunnerTest, ExecutingFlagAndSeededMarkHoldDuringExecute)
{
    TestTimedEvent* event = Post(61, 0);
    // Both variables start at the opposite of the expected value, so the test also fails if the
    // hook never runs.
    std::int32_t executing = 0;
    bool seeded = false;
    event->onExecute = [&](TestTimedEvent& self) {
        executing = self.IsExecuting();
        seeded = IsRandomSeeded();
    };
    SetMinute(0);
    runner.RunTick(*fixture.scenario, 1, kTicks);
    EXPECT_EQ(executing, 1);
    EXPECT_TRUE(seeded);
    EXPECT_FALSE(IsRandomSeeded());
}

TEST_F(ScenEventRunnerTest, CancellingWhileExecuting)
{
    // A clean-up path (a unit dropping its queued events) passes over the
    // executing event; the event cancelling itself does no harm either.
    TestTimedEvent* running = Post(61, 0);
    TestTimedEvent* queued = Post(62, 0);
    TestTimedEvent* later = Post(63, 3);
    running->onExecute = [&](TestTimedEvent& self) {
        for (TestTimedEvent* event : {&self, queued})
            if (event->IsExecuting() == 0)
                event->Cancel();
        // The runner takes an event out only after Execute returns, so the running one is still
        // listed here. 62 was due in this tick too, but it has just been cancelled and must not
        // run.
        EXPECT_TRUE(fixture.scenario->GetEvents().Contains(&self));
        self.Cancel();
        later->Cancel();
    };
    SetMinute(0);
    EXPECT_TRUE(runner.RunTick(*fixture.scenario, kTicks, kTicks));
    EXPECT_EQ(log, (Ids{61}));
    EXPECT_TRUE(fixture.scenario->GetEvents().IsEmpty());
    EXPECT_FALSE(fixture.database->Contains(TestTimedEvent::GetStaticClassID(), 61));
}

TEST_F(ScenEventRunnerTest, GameOverStopsTheTickAndLeavesTheRest)
{
    TestTimedEvent* ending = Post(61, 0);
    ending->onExecute = [this](TestTimedEvent&) { fixture.scenario->SetGameOver(); };
    Post(62, 0);
    SetMinute(0);
    // False tells the caller that the game has ended. The event that ended it is still removed,
    // while 62, due in the same tick, stays queued.
    EXPECT_FALSE(runner.RunTick(*fixture.scenario, kTicks, kTicks));
    EXPECT_EQ(log, (Ids{61}));
    EXPECT_EQ(fixture.scenario->GetEvents().GetObjectIDs(), (Ids{62}));
}

TEST_F(ScenEventRunnerTest, UnsetTimeNeverBecomesDue)
{
    TestTimedEvent* unset = fixture.AddEventWithID(61, 0);
    unset->SetTime(FPDateTime());
    unset->log = &log;
    fixture.scenario->PostEvent(unset);
    // An unset time means no date, not a very early one: even 100000 minutes on, the last tick
    // leaves the event alone.
    SetMinute(100000);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    EXPECT_TRUE(log.empty());
}

TEST_F(ScenEventRunnerTest, LongEventIsReportedAndTheRunGoesOn)
{
    std::uint32_t now = 1000;
    // This clock moves only when a hook adds to it, so the runs measure exactly 501 and 500
    // milliseconds. Only more than 500 is reported, which leaves a single warning.
    runner.SetClock([&now] { return now; });
    std::vector<std::string> warnings;
    runner.SetWarningSink([&warnings](const std::string& line) { warnings.push_back(line); });
    TestTimedEvent* slow = Post(61, 0);
    slow->onExecute = [&now](TestTimedEvent&) { now += 501; };
    TestTimedEvent* quick = Post(62, 0);
    quick->onExecute = [&now](TestTimedEvent&) { now += 500; };
    SetMinute(0);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    EXPECT_EQ(log, (Ids{61, 62}));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("A TestTimedEvent (ID=61) took 501 milliseconds to process."), std::string::npos)
        << warnings[0];
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(warnings[0].rfind("WARNING: ", 0), 0u);
}

TEST_F(ScenEventRunnerTest, ProfiledEventRunsLikeAnyOther)
{
    runner.SetProfileEventID(62);
    Post(61, 0);
    Post(62, 0);
    SetMinute(0);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    EXPECT_EQ(log, (Ids{61, 62}));
}

TEST_F(ScenEventRunnerTest, TheWatchSeesEachEventJustBeforeAndJustAfterItRuns)
{
    // Each entry: the event's ID, whether the watch was told it is done,
    // and how many events had run by then.
    struct Seen
    {
        std::int32_t objectID;
        bool done;
        std::size_t ranBefore;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    runner.SetEventWatch([&](ScenEvent& event, bool done) {
        // The ID is read in the second call as well, so the runner has to make that call before it
        // deletes the event. For 61 the log grows from 0 to 1 entries between the two calls.
        seen.push_back({event.GetObjectID(), done, log.size()});
    });
    Post(61, 0);
    Post(62, 0);
    Post(63, 1);
    SetMinute(0);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    EXPECT_EQ(seen, (std::vector<Seen>{{61, false, 0}, {61, true, 1}, {62, false, 1}, {62, true, 2}}));
    EXPECT_EQ(log, (Ids{61, 62}));
}

// Each run is timed under its event's class while times are asked for: the
// count of runs, their name and a time that takes in the run itself. Events
// not yet due are not counted, and a runner given no times keeps none.
TEST_F(ScenEventRunnerTest, EachEventsRunIsTimedUnderItsClassWhileTimesAreAsked)
{
    ScenEventTimes times;
    runner.SetEventTimes(&times);
    TestTimedEvent* slow = Post(61, 0);
    slow->onExecute = [](TestTimedEvent&) {
        // Spinning on the real steady clock gives the measured time a sure lower bound of
        // 2,000,000 nanoseconds.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    // The events are gone once they have run.
    const std::int32_t classID = slow->GetClassID();
    Post(62, 0);
    Post(63, 1);
    SetMinute(0);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    ASSERT_EQ(times.byClass.size(), 1u);
    const ScenEventTimes::Entry& entry = times.byClass.begin()->second;
    EXPECT_EQ(times.byClass.begin()->first, classID);
    EXPECT_STREQ(entry.name, "TestTimedEvent");
    EXPECT_EQ(entry.count, 2);
    EXPECT_GE(entry.nanoseconds, 2'000'000);

    // The earlier times must stay as they are: 63 runs at minute 1, yet the count remains 2.
    runner.SetEventTimes(nullptr);
    SetMinute(1);
    runner.RunTick(*fixture.scenario, kTicks, kTicks);
    EXPECT_EQ(log, (Ids{61, 62, 63}));
    EXPECT_EQ(times.byClass.begin()->second.count, 2);
}
