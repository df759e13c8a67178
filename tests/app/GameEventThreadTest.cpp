/*
 * Tests the thread that runs game time: how many ticks make up a game minute, when a pass sleeps
 * or refreshes, and how the loop starts, pauses, resumes and stops. The first two tests call
 * static calculations with tables of cases; the others build a fresh GameTestWorld, start its
 * thread and steer it through the player speed, queued actions and Stop. Results come back through
 * GetRunState, or through WaitForRunState, which blocks until a predicate over that state holds or
 * a timeout passes. The long timeouts are only ceilings, so a passing run does not wait them out.
 */
#include "app/GameTestWorld.h"

#include <atomic>
#include <thread>

namespace
{
// The pairs 39/40 and 79/80 sit on either side of a step. The expected values follow 42 ticks plus
// 7 for each full 40 units, so 400 units give 42 + 10 * 7 = 112.
TEST(GameEventThreadTicksTest, TicksPerMinuteFollowTheUnitCount)
{
    struct Case
    {
        std::int32_t units;
        std::int32_t ticks;
    } const cases[] = {{0, 42}, {39, 42}, {40, 49}, {79, 49}, {80, 56}, {400, 112}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(GameEventThread::ComputeTicksPerMinute(c.units), c.ticks);
    }
}

// Ticks left before the refresh (this pass's counted) and the milliseconds
// since the last: a displayed game sleeps to keep refreshes 100 ms apart,
// which paces it; a game nobody watches never sleeps at full speed, and a
// refresh it made due sooner waits for the 100 ms; none is ever more than
// 500 ms late.
TEST(GameEventThreadTicksTest, RefreshesArePacedAndAnUnwatchedGameAtFullSpeedNeverSleeps)
{
    struct Case
    {
        const char* what;
        std::int32_t speed;
        bool displayed;
        std::int32_t countdown;
        std::uint32_t sinceLast;
        // Once the countdown is 0 this is what remains of the 100 ms: 30 ms since the last refresh
        // leaves 70, 40 leaves 60 and 100 leaves 0. The unwatched full speed rows expect 0
        // throughout.
        std::uint32_t sleep;
        bool refresh;
    } const cases[] = {
        {"speed 1 refreshes after every tick, 100 ms apart", 1, true, 0, 30, 70, true},
        {"speed 1 a tick after 100 ms", 1, true, 0, 100, 0, true},
        {"speed 3 within its 25 ticks", 3, true, 7, 250, 0, false},
        {"speed 3 at its 25th tick", 3, true, 0, 40, 60, true},
        {"speed 3 past 500 ms before its 25 ticks", 3, true, 7, 501, 0, true},
        {"unwatched speed 3 is paced all the same", 3, false, 0, 40, 60, true},
        {"full speed within its ticks", 4, true, 5000, 90, 0, false},
        {"displayed full speed ran its ticks in 30 ms: it sleeps", 4, true, 0, 30, 70, true},
        {"unwatched full speed ran its ticks in 30 ms: no sleep, the refresh waits", 4, false, 0, 30, 0, false},
        {"unwatched full speed's waiting refresh once 100 ms have passed", 4, false, 0, 100, 0, true},
        {"full speed past 500 ms", 4, false, 5000, 501, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The arguments are not in the order of the table's columns: displayed comes last here but
        // second in a row.
        const GameEventThread::RefreshStep step =
            GameEventThread::PaceRefresh(c.speed, c.countdown, c.sinceLast, c.displayed);
        EXPECT_EQ(step.sleepMilliseconds, c.sleep);
        EXPECT_EQ(step.refresh, c.refresh);
    }
}

TEST(GameEventThreadTicksTest, StartCountsTheUnitsOfTheScenarioDatabase)
{
    // One unit apart across the first step, so a count that is off by one in either direction
    // changes the result.
    for (const auto& [units, ticks] : {std::pair{39, 42}, std::pair{40, 49}}) {
        GameTestWorld world(units);
        world.thread->Start();
        EXPECT_EQ(world.thread->GetTicksPerMinute(), ticks);
        world.thread->Stop();
    }
}

TEST(GameEventThreadTest, HeadlessRunPausesExactlyAtTheRunUntilTime)
{
    GameTestWorld world;
    world.thread->Start();
    const std::uint32_t until = world.StartMinutes() + 5;
    // The run covers five game minutes, and the default world is small enough for 42 ticks a
    // minute, hence 210 ticks in all. A tick of 0 shows that the pause fell on the minute itself
    // and not some ticks into the next one.
    ASSERT_TRUE(world.RunUntilMinute(until));
    const GameEventThread::RunState state = world.thread->GetRunState();
    EXPECT_EQ(state.gameMinutes, until);
    EXPECT_EQ(state.minutesRun, 5);
    EXPECT_EQ(state.tick, 0);
    EXPECT_EQ(state.ticksRun, 5 * 42);
    EXPECT_EQ(world.speed.GetPlayerSpeed(0), 0);
    world.thread->Stop();
    // The scenario's own clock is read only after Stop, when the loop no longer advances it.
    EXPECT_EQ(world.fixture.scenario->GetCurrentTime().GetMinutes(), until);
}

TEST(GameEventThreadTest, AWaiterIsWokenAtMinutesAndThePauseNotAtEveryTick)
{
    GameTestWorld world;
    // Ticks slow enough that a wake-up for each would reach the waiter.
    ASSERT_TRUE(world.recorder.StartRecording(world.temp.Path() / "slow.tvr", world.path, world.network));
    // Set before Start so that the delay is in place from the first tick. The value returned is
    // irrelevant, as nothing here compares checksums.
    world.recorder.SetChecksumSource([] {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        return 0;
    });
    world.thread->Start();
    const std::uint32_t until = world.StartMinutes() + 5;
    // The third argument is the time at which the game pauses itself; without it the speed would
    // not drop back to 0 for the wait below.
    world.speed.SetPlayerSpeed(0, 4, FPDateTime::FromMinutes(until));
    // The predicate runs once on entry and once for every wake-up.
    std::atomic<int> checks{0};
    // Both conditions are needed: the speed is also 0 before the run gets going, and the minute
    // can be reached before the pause is. The expected wake-ups add up to 1 + 1 + 5 + 1 = 8,
    // against some 210 if each tick woke the waiter.
    ASSERT_TRUE(world.thread->WaitForRunState(
        [&checks, until](const GameEventThread::RunState& state) {
            ++checks;
            return state.speed == 0 && state.gameMinutes == until;
        },
        std::chrono::seconds(30)));
    world.thread->Stop();
    // 5 minutes of 42 ticks: the entry, the speed rising, five minutes and
    // the pause, with room for a spurious wake-up or two.
    EXPECT_LE(checks.load(), 10);
    EXPECT_EQ(world.thread->GetRunState().ticksRun, 5 * 42);
}

TEST(GameEventThreadTest, PauseSpeedAndStopWorkFromAnotherThread)
{
    GameTestWorld world;
    world.thread->Start();
    world.speed.SetPlayerSpeed(0, 4);
    ASSERT_TRUE(world.thread->WaitForRunState([](const auto& s) { return s.ticksRun > 100; },
                                              std::chrono::seconds(30)));
    bool paused = false;
    // Joining before the flag is read makes the plain bool safe to share between the two threads.
    std::thread pauser([&] { paused = world.speed.SetPlayerSpeed(0, 0); });
    pauser.join();
    ASSERT_TRUE(paused);
    // Once the pause is acknowledged no further tick runs.
    const std::int64_t ticksAtPause = world.thread->GetRunState().ticksRun;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(world.thread->GetRunState().ticksRun, ticksAtPause);

    std::thread resumer([&] { world.speed.SetPlayerSpeed(0, 3); });
    resumer.join();
    ASSERT_TRUE(world.thread->WaitForRunState([&](const auto& s) { return s.ticksRun > ticksAtPause; },
                                              std::chrono::seconds(30)));
    const auto start = std::chrono::steady_clock::now();
    // The game is still running at speed 3 here, so Stop has to end a loop that is busy with
    // ticks, and within the grace period.
    std::thread stopper([&] { world.thread->Stop(); });
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, GameEventThread::kStopGrace);
    EXPECT_TRUE(world.thread->GetRunState().loopEnded);
}

TEST(GameEventThreadTest, StopOfAPausedGameReturnsWithoutForcing)
{
    GameTestWorld world;
    world.thread->Start();
    const auto start = std::chrono::steady_clock::now();
    // No speed was ever set, so the loop is stopped while idling in its pause.
    world.thread->Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(world.thread->GetRunState().loopEnded);
}

TEST(GameEventThreadTest, PausedGameWithAWindowKeepsQueuedActionsAndWithoutOneAppliesThem)
{
    for (const bool windowOpen : {true, false}) {
        SCOPED_TRACE(windowOpen);
        GameTestWorld world;
        world.thread->SetGameWindowOpen(windowOpen);
        // Queued before Start, so the action is already waiting at the loop's first pass. It would
        // set the unit's personnel from 0 to 77, which shows below whether it was applied.
        world.network.SendAction(std::make_unique<GameTestAction>(world.fixture.database.get(), world.unitIDs[1], 77));
        // The predicate of the wait that follows is never true, so it serves as a fixed delay of
        // 250 ms and its result is ignored.
        world.thread->Start();
        // Two passes of the paused loop are enough to have applied it.
        world.thread->WaitForRunState([](const auto&) { return false; }, std::chrono::milliseconds(250));
        world.thread->Stop();
        EXPECT_EQ(world.network.GetPendingCount(), windowOpen ? 1u : 0u);
        EXPECT_EQ(world.Unit(1)->GetPersonnel(), windowOpen ? 0 : 77);
    }
}

TEST(GameEventThreadTest, AnActionThatEndsTheGameRunsTheEndStepOnceAndStopsTheTicks)
{
    GameTestWorld world;
    world.thread->Start();
    // With -1 in place of a personnel figure the test action ends the game.
    world.network.SendAction(std::make_unique<GameTestAction>(world.fixture.database.get(), 0, -1));
    world.speed.SetPlayerSpeed(0, 4);
    ASSERT_TRUE(world.thread->WaitForRunState([](const auto& s) { return s.gameOver; }, std::chrono::seconds(30)));
    // Taken once the game is over but before Stop, so that a tick run in between would show up as
    // a difference.
    const std::int64_t ticks = world.thread->GetRunState().ticksRun;
    world.thread->Stop();
    EXPECT_EQ(world.endOfGameSteps.load(), 1);
    EXPECT_EQ(world.thread->GetRunState().ticksRun, ticks);
}

TEST(GameEventThreadTest, APausedGameStartsWhenTheSpeedIsSetNotASleepLater)
{
    GameTestWorld world;
    world.thread->Start();
    world.speed.SetPlayerSpeed(0, 4);
    ASSERT_TRUE(world.thread->WaitForRunState([](const auto& s) { return s.ticksRun > 0; }, std::chrono::seconds(30)));
    // Right after the pause is acknowledged the loop sleeps for its paused
    // interval; without the wake-up every resume below would wait that out.
    auto quickest = std::chrono::steady_clock::duration::max();
    // The quickest of three attempts is judged, so one delayed by a busy machine does not fail the
    // test, while a missing wake-up would slow them all.
    for (int attempt = 0; attempt < 3; ++attempt) {
        ASSERT_TRUE(world.speed.SetPlayerSpeed(0, 0));
        // The count is stable here because the pause has been acknowledged; any higher value must
        // come from a tick after the resume.
        const std::int64_t ticks = world.thread->GetRunState().ticksRun;
        const auto resumed = std::chrono::steady_clock::now();
        world.speed.SetPlayerSpeed(0, 4);
        ASSERT_TRUE(world.thread->WaitForRunState([ticks](const auto& s) { return s.speed == 4 && s.ticksRun > ticks; },
                                                  std::chrono::seconds(30)));
        quickest = std::min(quickest, std::chrono::steady_clock::now() - resumed);
    }
    world.thread->Stop();
    EXPECT_LT(quickest, std::chrono::milliseconds(GameEventThread::kPausedSleepMilliseconds / 2));
}
} // namespace
