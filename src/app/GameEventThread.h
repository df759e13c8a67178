#pragma once

#include "events/ScenEventRunner.h"
#include "foundation/FPSubject.h"
#include "foundation/Thread.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class CPodDatabase;
class GameRecordedAction;
class GameNetworkLink;
class GameSpeedManager;
class GameStateRecorder;
class ScenScenario;

// The simulation thread, the only code that advances game time. Each pass
// polls the speed, applies the player actions the network queued (each
// recorded first), applies a replay's recorded actions, runs one tick of the
// current minute, paces the display refreshes and waits, briefly, for the
// interface to take the pass's notifications.
//
// The game state belongs to this thread. Everything a pass changes is changed
// under the simulation state lock (GetStateLock), which the thread gives up
// between passes; another thread reads live game objects only while holding
// it, or reads the published run state, which needs no lock of its own.
class GameEventThread : public Thread, public FPSubject
{
public:
    static constexpr std::int32_t kTickDoneCode = 9004;
    static constexpr std::int32_t kMinuteEndedCode = 9001;
    static constexpr std::int32_t kMinuteEndedAfterCode = 9003;
    static constexpr std::int32_t kRefreshCode = 9005;
    static constexpr std::int32_t kUnitsPerTickStep = 40;
    static constexpr std::uint32_t kPausedSleepMilliseconds = 100;
    static constexpr std::uint32_t kRefreshFloorMilliseconds = 100;
    static constexpr std::uint32_t kRefreshCeilingMilliseconds = 500;
    static constexpr std::uint32_t kInterfaceWaitMilliseconds = 10;
    static constexpr std::chrono::milliseconds kStopGrace{10000};
    static constexpr std::array<std::int32_t, 5> kTicksPerRefresh{0, 1, 6, 25, 9999};

    // What other threads may read at any time.
    struct RunState
    {
        std::uint32_t gameMinutes = 0;
        std::int32_t tick = 0;
        std::int32_t speed = 0;
        std::int64_t ticksRun = 0;
        std::int64_t minutesRun = 0;
        std::int64_t eventsRun = 0;
        bool gameOver = false;
        bool loopEnded = false;
    };

    using ScenarioStep = std::function<void(ScenScenario&)>;

    explicit GameEventThread(GameSpeedManager& speedManager);
    ~GameEventThread() override;

    // 42 for fewer than 40 units, 49 for 40 to 79: (units / 40 + 6) * 7.
    static std::int32_t ComputeTicksPerMinute(std::int32_t unitCount);

    // Set before Start.
    void SetScenario(ScenScenario* scenario, CPodDatabase* scenarioDatabase);
    void SetNetwork(GameNetworkLink* network) { m_network = network; }
    void SetRecorder(GameStateRecorder* recorder) { m_recorder = recorder; }
    // What ends a minute: advances the clock and runs the per-minute updates
    // (the scenario's StepMinute unless replaced).
    void SetMinuteStep(ScenarioStep step) { m_minuteStep = std::move(step); }
    // The end-of-game scoring (the scenario's EndGame unless replaced); run
    // once, whether a live action, a replayed one or an event ended the game.
    void SetEndOfGameStep(ScenarioStep step) { m_endOfGameStep = std::move(step); }
    // The event of this object ID runs through its own profiling call (-1: none).
    void SetProfileEventID(std::int32_t objectID) noexcept { m_runner.SetProfileEventID(objectID); }
    // Before the start: a look at every event as it runs (none by default).
    void SetEventWatch(ScenEventRunner::EventWatch watch) { m_runner.SetEventWatch(std::move(watch)); }
    // Before the start: where each event's run is timed by its class (none
    // by default).
    // The minute's step, the tick's checksum and the rest of its recording
    // are timed beside them, each under its own key.
    void SetEventTimes(ScenEventTimes* times) noexcept
    {
        m_runner.SetEventTimes(times);
        m_eventTimes = times;
    }
    // While a game window is open, a paused game keeps the queued actions.
    void SetGameWindowOpen(bool open) noexcept { m_gameWindowOpen.store(open); }
    // Whether a display shows the game as it runs (the default). A game
    // nobody watches (the headless one) runs full speed back to back.
    void SetDisplayed(bool displayed) noexcept { m_displayed.store(displayed); }
    // Where the notifications go: the game document (default: this thread's
    // own subject).
    void SetNotifier(FPSubject* notifier) noexcept { m_notifier = notifier; }

    // Counts the units, sets the ticks per minute and starts the thread.
    void Start();
    // Pauses (waiting, bounded, for the acknowledgement), then ends the loop;
    // after the grace period the thread is asked to terminate.
    void Stop();

    std::int32_t GetTicksPerMinute() const noexcept { return m_ticksPerMinute; }
    std::mutex& GetStateLock() noexcept { return m_stateMutex; }
    // Takes, records and applies the actions the network holds, as the loop
    // does between passes: a game saved now holds the orders already sent.
    // The caller holds the state lock.
    void ApplyPendingActions();
    RunState GetRunState() const;
    // Waits until the run state satisfies the predicate; false on timeout.
    // A waiter is woken only when the state reaches a milestone (see
    // IsRunStateMilestone), so a predicate on the ticks alone is checked at
    // the minute's end or at the limit, not at the tick that fulfils it.
    bool WaitForRunState(const std::function<bool(const RunState&)>& predicate, std::chrono::milliseconds limit) const;
    // A published state that may be what someone waits for: a new game
    // minute, a new speed (a pause acknowledged, a run-until time reached),
    // the game's or the loop's end.
    static bool IsRunStateMilestone(const RunState& before, std::uint32_t gameMinutes, std::int32_t speed,
                                    bool gameOver, bool loopEnded);

    // What a running pass does about the display refresh: sleep so long
    // first (0: not at all), then refresh or not.
    struct RefreshStep
    {
        std::uint32_t sleepMilliseconds = 0;
        bool refresh = false;
    };
    // The pace of the refreshes at a speed, given the ticks left before the
    // next one (this pass's already counted) and the milliseconds since the
    // last. Refreshes stay 100 ms apart at least and 500 ms at most, the loop
    // sleeping to keep them apart, which is what paces a displayed game. A
    // game nobody watches runs full speed back to back: a refresh due sooner
    // waits for the 100 ms instead of the loop.
    static RefreshStep PaceRefresh(std::int32_t speed, std::int32_t countdown, std::uint32_t sinceLast,
                                   bool displayed) noexcept;

protected:
    void Run() override;

private:
    void ApplyAction(GameRecordedAction& action);
    void RunEndOfGameStepOnce();
    void Tick(std::vector<std::int32_t>& notifications);
    // The recorder's step of the tick, its checksum and the rest timed apart.
    void TimedRecorderTickStep(CPodDatabase& database);
    bool WaitForInterface();
    void Publish(std::int32_t speed, bool loopEnded);
    void SendNotifications(std::vector<std::int32_t>& notifications);

    GameSpeedManager& m_speedManager;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_gameWindowOpen{false};
    std::atomic<bool> m_displayed{true};
    std::int32_t m_ticksPerMinute = 10;
    std::int32_t m_refreshCountdown = 0;
    std::int32_t m_tick = 0;
    std::int64_t m_ticksRun = 0;
    std::int64_t m_minutesRun = 0;
    bool m_endOfGameDone = false;
    ScenScenario* m_scenario = nullptr;
    CPodDatabase* m_scenarioDatabase = nullptr;
    GameNetworkLink* m_network = nullptr;
    GameStateRecorder* m_recorder = nullptr;
    FPSubject* m_notifier = nullptr;
    ScenarioStep m_minuteStep;
    ScenarioStep m_endOfGameStep;
    ScenEventRunner m_runner;
    ScenEventTimes* m_eventTimes = nullptr;

    std::mutex m_stateMutex;
    mutable std::mutex m_publishMutex;
    mutable std::condition_variable m_published;
    RunState m_runState;
};
