/*
 * Drains the front of the scenario's event list one tick at a time. RunTick turns the tick into an
 * ordering limit and calls RunFrontEvent until the front event is not yet due or lies above the
 * limit, or the game is over. RunFrontEvent holds the event, executes it between the two watch
 * calls with its timing, and then cancels it, so that the loop meets a new front.
 */
#include "events/ScenEventRunner.h"

#include "events/ScenEvent.h"
#include "foundation/Random.h"
#include "pod/CPodClass.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
// Far above the base ordering values, which stay below 1, so the last tick leaves no such event
// behind.
constexpr std::int32_t kScenRunnerLastTickLimit = 99999;

std::uint32_t ScenRunnerSteadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Kept out of line so that a profiler sees the chosen event on its own.
[[gnu::noinline]] void ScenRunnerExecuteProfiled(ScenEvent& event)
{
    event.Execute();
}
} // namespace

ScenEventRunner::ScenEventRunner()
    : m_clock(ScenRunnerSteadyMilliseconds),
      m_warningSink([](const std::string& line) { std::fputs(line.c_str(), stderr); })
{
}

CPodFloat ScenEventRunner::GetTickLimit(std::int32_t tick, std::int32_t ticksPerMinute)
{
    const std::int32_t ticks = std::max(ticksPerMinute, 1);
    if (tick >= ticks)
        return CPodFloat(kScenRunnerLastTickLimit);
    // Tick 15 of 60 gives 0.25: an event with object ID 75 has the base value 15 / 60 and runs
    // now, while ID 76 waits for tick 16.
    return CPodFloat(std::max(tick, 0)) / CPodFloat(ticks);
}

bool ScenEventRunner::RunTick(ScenScenario& scenario, std::int32_t tick, std::int32_t ticksPerMinute)
{
    const CPodFloat limit = GetTickLimit(tick, ticksPerMinute);
    for (;;) {
        // Read afresh on every pass, because the event just run may have posted or cancelled
        // others.
        const ScenEvent* front = scenario.GetEvents().GetFront();
        if (front == nullptr || front->GetTime() > scenario.GetCurrentTime())
            return true;
        if (front->GetOrderingValue() > limit)
            return true;
        switch (RunFrontEvent(scenario)) {
        case RunResult::NotRun:
            return true;
        case RunResult::GameOver:
            return false;
        case RunResult::Run:
            break;
        }
    }
}

ScenEventRunner::RunResult ScenEventRunner::RunFrontEvent(ScenScenario& scenario)
{
    // Held so that the event outlives its own cancelling inside Execute.
    const CPtr<ScenEvent> event(scenario.GetEvents().GetFront());
    if (event == nullptr || event->GetTime() > scenario.GetCurrentTime())
        return RunResult::NotRun;
    m_previous = m_current;
    m_current = {event->GetClassID(), event->GetObjectID()};

    event->SetExecuting(1);
    ++m_executedCount;
    SetRandomSeeded(true);
    if (m_eventWatch)
        m_eventWatch(*event, false);
    const std::uint32_t started = m_clock();
    const auto timed = m_eventTimes != nullptr ? std::chrono::steady_clock::now()
                                               : std::chrono::steady_clock::time_point();
    if (event->GetObjectID() == m_profileEventID)
        ScenRunnerExecuteProfiled(*event);
    else
        event->Execute();
    if (m_eventTimes != nullptr)
        m_eventTimes->Add(
            m_current.classID, event->GetClass().GetName(),
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - timed).count());
    // Unsigned subtraction stays right when the 32-bit clock wraps once: from 4294967290 to 10 is
    // 16 milliseconds.
    const std::uint32_t elapsed = m_clock() - started;
    if (m_eventWatch)
        m_eventWatch(*event, true);
    if (elapsed > kLongEventMilliseconds)
        WarnIfLong(scenario, *event, elapsed);

    // Comes after the watch and the warning, which still read the event. It also takes off an
    // event that rescheduled itself during Execute, so a repeat has to be a new event.
    event->Cancel();
    SetRandomSeeded(false);
    // No yield of the time slice between events: on a machine of several
    // cores it gives the interface nothing, and it cost a system call for
    // every event (hundreds a game minute with hundreds of units moving).
    return scenario.IsGameOver() ? RunResult::GameOver : RunResult::Run;
}

void ScenEventRunner::WarnIfLong(const ScenScenario& scenario, const ScenEvent& event, std::uint32_t milliseconds) const
{
    // An event dated before the scenario's start is reported at the start time.
    const FPDateTime when = std::max(event.GetTime(), scenario.GetStartTime());
    std::string whenText;
    when.GetDateTimeText(whenText);
    char line[512];
    std::snprintf(line, sizeof line, "WARNING: %s: A %s (ID=%d) took %d milliseconds to process.\n", whenText.c_str(),
                  event.GetClass().GetName(), event.GetObjectID(), static_cast<int>(milliseconds));
    if (m_warningSink)
        m_warningSink(line);
}
