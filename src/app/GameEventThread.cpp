#include "app/GameEventThread.h"

#include "app/GameNetworkLink.h"
#include "app/GameStateChecksum.h"
#include "app/GameSpeedManager.h"
#include "app/GameStateRecorder.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPNotificationQueue.h"
#include "foundation/Random.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace
{
std::uint32_t GameEventThreadMilliseconds()
{
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::int64_t GameEventThreadCpuNanoseconds()
{
    timespec now{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
        return 0;
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::int64_t GameEventThreadNanosecondsSince(std::chrono::steady_clock::time_point started)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
}

// Marks the simulation's random draws for the length of one step.
class GameEventSeededScope
{
public:
    GameEventSeededScope() { SetRandomSeeded(true); }
    ~GameEventSeededScope() { SetRandomSeeded(false); }
    GameEventSeededScope(const GameEventSeededScope&) = delete;
    GameEventSeededScope& operator=(const GameEventSeededScope&) = delete;
};
} // namespace

GameEventThread::GameEventThread(GameSpeedManager& speedManager)
    : m_speedManager(speedManager),
      m_minuteStep([](ScenScenario& scenario) { scenario.StepMinute(); }),
      m_endOfGameStep([](ScenScenario& scenario) { scenario.EndGame(); })
{
}

GameEventThread::~GameEventThread()
{
    m_speedManager.RemoveRequestListener(this);
    // Run uses this object's members: the thread must be gone before they are.
    m_stop.store(true);
    Wake();
    Terminate();
}

std::int32_t GameEventThread::ComputeTicksPerMinute(std::int32_t unitCount)
{
    return (std::max(unitCount, 0) / kUnitsPerTickStep + 6) * 7;
}

void GameEventThread::SetScenario(ScenScenario* scenario, CPodDatabase* scenarioDatabase)
{
    m_scenario = scenario;
    m_scenarioDatabase = scenarioDatabase;
}

void GameEventThread::Start()
{
    const std::int32_t units =
        m_scenarioDatabase != nullptr ? m_scenarioDatabase->CountEntries(ScenRealForce::GetStaticClassID()) : 0;
    m_ticksPerMinute = ComputeTicksPerMinute(units);
    {
        std::lock_guard lock(m_publishMutex);
        if (m_scenario != nullptr)
            m_runState.gameMinutes = m_scenario->GetCurrentTime().GetMinutes();
    }
    m_speedManager.SetSimulationRunning(true);
    // A paused loop sleeps between its polls: a new speed or run-until time
    // cuts the sleep short, so the game starts when asked, not up to a sleep
    // later.
    m_speedManager.SetRequestListener(this, [this] { Wake(); });
    Thread::Start();
}

void GameEventThread::Stop()
{
    m_speedManager.RemoveAllPlayers();
    m_speedManager.RemoveRequestListener(this);
    m_stop.store(true);
    Wake();
    const auto start = std::chrono::steady_clock::now();
    while (IsActive() && std::chrono::steady_clock::now() - start < kStopGrace)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    Terminate();
    m_speedManager.SetSimulationRunning(false);
}

GameEventThread::RunState GameEventThread::GetRunState() const
{
    std::lock_guard lock(m_publishMutex);
    return m_runState;
}

bool GameEventThread::WaitForRunState(const std::function<bool(const RunState&)>& predicate,
                                      std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_publishMutex);
    return m_published.wait_for(lock, limit, [&] { return predicate(m_runState); });
}

void GameEventThread::Publish(std::int32_t speed, bool loopEnded)
{
    bool wake = false;
    {
        std::lock_guard lock(m_publishMutex);
        RunState& state = m_runState;
        const std::uint32_t gameMinutes = m_scenario->GetCurrentTime().GetMinutes();
        const bool gameOver = m_scenario->IsGameOver();
        wake = IsRunStateMilestone(state, gameMinutes, speed, gameOver, loopEnded);
        state.gameMinutes = gameMinutes;
        state.tick = m_tick;
        state.speed = speed;
        state.ticksRun = m_ticksRun;
        state.minutesRun = m_minutesRun;
        state.eventsRun = m_runner.GetExecutedCount();
        state.gameOver = gameOver;
        state.loopEnded = loopEnded;
    }
    // A tick inside a minute wakes nobody: at full speed that would be a
    // wake-up and a context switch for every tick, spent only on finding
    // that the wait goes on.
    if (wake)
        m_published.notify_all();
}

bool GameEventThread::IsRunStateMilestone(const RunState& before, std::uint32_t gameMinutes, std::int32_t speed,
                                          bool gameOver, bool loopEnded)
{
    return gameMinutes != before.gameMinutes || speed != before.speed || gameOver != before.gameOver ||
           loopEnded != before.loopEnded;
}

void GameEventThread::SendNotifications(std::vector<std::int32_t>& notifications)
{
    FPSubject* notifier = m_notifier != nullptr ? m_notifier : this;
    for (const std::int32_t code : notifications)
        notifier->Notify(code, nullptr);
    notifications.clear();
}

void GameEventThread::ApplyPendingActions()
{
    if (m_scenario == nullptr || m_scenario->IsGameOver() || m_network == nullptr)
        return;
    while (std::unique_ptr<GameRecordedAction> action = m_network->TakeNextAction()) {
        if (m_recorder != nullptr)
            m_recorder->WriteMessage(*action);
        ApplyAction(*action);
    }
    RunEndOfGameStepOnce();
}

void GameEventThread::ApplyAction(GameRecordedAction& action)
{
    GameEventSeededScope seeded;
    action.Apply();
}

void GameEventThread::RunEndOfGameStepOnce()
{
    if (m_endOfGameDone || !m_scenario->IsGameOver())
        return;
    m_endOfGameDone = true;
    if (m_endOfGameStep)
        m_endOfGameStep(*m_scenario);
}

void GameEventThread::Run()
{
    // However the body ends, pausing threads must stop waiting for it.
    struct RunningFlag
    {
        GameEventThread& owner;
        std::int32_t speed = 0;
        ~RunningFlag()
        {
            owner.m_speedManager.SetSimulationRunning(false);
            owner.Publish(speed, true);
        }
    } running{*this};
    // A timed run also counts the processor time the loop took on this
    // thread alone: the work of the game, without whatever else the machine
    // ran meanwhile.
    struct ThreadTime
    {
        ScenEventTimes* times = nullptr;
        std::int64_t started = GameEventThreadCpuNanoseconds();
        ~ThreadTime()
        {
            if (times != nullptr)
                times->Add(ScenEventTimes::kThreadCpuKey, "the simulation thread's processor time",
                           GameEventThreadCpuNanoseconds() - started);
        }
    } threadTime{m_eventTimes};

    std::vector<std::int32_t> notifications;
    std::uint32_t lastRefresh = GameEventThreadMilliseconds();
    {
        std::lock_guard state(m_stateMutex);
        if (m_recorder != nullptr)
            m_recorder->TickStep();
    }
    while (!m_stop.load()) {
        if (m_recorder != nullptr && m_recorder->IsStopRequested())
            break;
        const std::int32_t speed = m_speedManager.Poll(m_scenario->GetCurrentTime());
        running.speed = speed;
        {
            std::lock_guard state(m_stateMutex);
            if (!m_gameWindowOpen.load() || speed > 0)
                ApplyPendingActions();
        }
        if (speed == 0) {
            Publish(speed, false);
            Sleep(kPausedSleepMilliseconds);
            continue;
        }
        // A minute starts only when the network allows it. A two-player game
        // waits here for the host's word, outside the state lock, so that
        // nobody who reads the game waits with it.
        if (m_tick == 0 && m_network != nullptr && !m_scenario->IsGameOver() && !m_network->MayStartNextMinute()) {
            Publish(speed, false);
            continue;
        }
        {
            std::lock_guard state(m_stateMutex);
            if (m_recorder != nullptr && m_recorder->IsReplaying()) {
                while (std::unique_ptr<GameRecordedAction> action = m_recorder->ReadNext())
                    ApplyAction(*action);
                // A recorded action that ends the game ends it as a live one does.
                RunEndOfGameStepOnce();
            }
            // A replay that has met its recording's end plays no tick past it.
            if (!m_scenario->IsGameOver() && (m_recorder == nullptr || !m_recorder->IsStopRequested())) {
                Tick(notifications);
                RunEndOfGameStepOnce();
            }
        }
        Publish(speed, false);
        SendNotifications(notifications);

        const std::uint32_t now = GameEventThreadMilliseconds();
        const auto speedIndex = static_cast<std::size_t>(std::clamp<std::int32_t>(speed, 0, 4));
        m_refreshCountdown = std::min(m_refreshCountdown, kTicksPerRefresh[speedIndex]) - 1;
        const RefreshStep step = PaceRefresh(speed, m_refreshCountdown, now - lastRefresh, m_displayed.load());
        if (step.sleepMilliseconds != 0)
            Sleep(step.sleepMilliseconds);
        if (step.refresh) {
            lastRefresh = GameEventThreadMilliseconds();
            notifications.push_back(kRefreshCode);
            SendNotifications(notifications);
            m_refreshCountdown = kTicksPerRefresh[speedIndex];
        } else {
            // A refresh waiting for its 100 ms stays due, and the count does
            // not run on below it.
            m_refreshCountdown = std::max(m_refreshCountdown, 0);
        }
        WaitForInterface();
    }
}

void GameEventThread::Tick(std::vector<std::int32_t>& notifications)
{
    ++m_tick;
    ++m_ticksRun;
    m_runner.RunTick(*m_scenario, m_tick, m_ticksPerMinute);
    bool minuteEnded = false;
    if (!m_scenario->IsGameOver() && m_tick == m_ticksPerMinute) {
        GameEventSeededScope seeded;
        const auto started = m_eventTimes != nullptr ? std::chrono::steady_clock::now()
                                                     : std::chrono::steady_clock::time_point();
        m_minuteStep(*m_scenario);
        if (m_eventTimes != nullptr)
            m_eventTimes->Add(ScenEventTimes::kMinuteStepKey, "each minute's step (every unit, the sides)",
                              GameEventThreadNanosecondsSince(started));
        minuteEnded = true;
    }
    if (m_network != nullptr)
        m_network->AfterTick();
    notifications.push_back(kTickDoneCode);
    if (minuteEnded) {
        m_tick = 0;
        ++m_minutesRun;
        notifications.push_back(kMinuteEndedCode);
        notifications.push_back(kMinuteEndedAfterCode);
        if (m_network != nullptr)
            m_network->MinuteDone();
    }
    if (m_recorder != nullptr) {
        CPodDatabase* database = m_eventTimes != nullptr ? m_scenario->GetDatabase() : nullptr;
        if (database == nullptr)
            m_recorder->TickStep();
        else
            TimedRecorderTickStep(*database);
    }
}

void GameEventThread::TimedRecorderTickStep(CPodDatabase& database)
{
    // The checksum the recorder asks for times itself under its own key; the
    // recording is what the step took beside it.
    struct ChecksumTimes
    {
        ChecksumTimes(CPodDatabase& database, ScenEventTimes* times) : database(database)
        {
            SetGameStateChecksumTimes(database, times);
        }
        ~ChecksumTimes() { SetGameStateChecksumTimes(database, nullptr); }
        ChecksumTimes(const ChecksumTimes&) = delete;
        ChecksumTimes& operator=(const ChecksumTimes&) = delete;
        CPodDatabase& database;
    };
    const auto started = std::chrono::steady_clock::now();
    const std::int64_t checksumBefore = m_eventTimes->GetNanoseconds(ScenEventTimes::kTickChecksumKey);
    {
        const ChecksumTimes timed(database, m_eventTimes);
        m_recorder->TickStep();
    }
    const std::int64_t checksum = m_eventTimes->GetNanoseconds(ScenEventTimes::kTickChecksumKey) - checksumBefore;
    m_eventTimes->Add(ScenEventTimes::kTickRecordingKey, "each tick's recording (beside its checksum)",
                      GameEventThreadNanosecondsSince(started) - checksum);
}

GameEventThread::RefreshStep GameEventThread::PaceRefresh(std::int32_t speed, std::int32_t countdown,
                                                          std::uint32_t sinceLast, bool displayed) noexcept
{
    if (countdown > 0 && sinceLast <= kRefreshCeilingMilliseconds)
        return {};
    if (sinceLast >= kRefreshFloorMilliseconds)
        return {0, true};
    // A sleep here would hold full speed to the ticks of one table entry
    // per 100 ms, which a small game runs in far less: a window shows no
    // more than that, but a game nobody watches would sleep for nothing.
    if (!displayed && speed >= GameSpeedManager::kMaxSpeed)
        return {};
    return {kRefreshFloorMilliseconds - sinceLast, true};
}

bool GameEventThread::WaitForInterface()
{
    for (;;) {
        if (WaitForPendingUpdates(kInterfaceWaitMilliseconds))
            return true;
        if (m_stop.load())
            return false;
        if (m_speedManager.GetEffectiveSpeed() != 0)
            continue;
        // A thread pausing the game waits for this acknowledgement and may
        // not be emptying the queue meanwhile.
        m_speedManager.CommitSpeed(0);
        if (m_stop.load())
            return false;
    }
}
