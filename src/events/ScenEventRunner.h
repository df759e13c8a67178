#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class ScenEvent;
class ScenScenario;

// What the events of each class cost, counted when a runner is given one:
// how many ran and the steady clock's nanoseconds their runs took, by class
// ID. Kept beside the game: nothing the game computes reads it.
struct ScenEventTimes
{
    struct Entry
    {
        const char* name = "";
        std::int64_t count = 0;
        std::int64_t nanoseconds = 0;
    };
    // The work of a tick beside the events, under keys no class takes.
    // The simulation thread's processor time over the whole run: no part
    // of the rest, and left out of their sum.
    static constexpr std::int32_t kThreadCpuKey = -4;
    static constexpr std::int32_t kTickChecksumKey = -3;
    static constexpr std::int32_t kMinuteStepKey = -2;
    static constexpr std::int32_t kTickRecordingKey = -1;
    std::map<std::int32_t, Entry> byClass;

    // The nanoseconds counted under the key so far (0 for none).
    std::int64_t GetNanoseconds(std::int32_t key) const
    {
        const auto found = byClass.find(key);
        return found != byClass.end() ? found->second.nanoseconds : 0;
    }

    void Add(std::int32_t key, const char* name, std::int64_t nanoseconds)
    {
        Entry& entry = byClass[key];
        entry.name = name;
        ++entry.count;
        entry.nanoseconds += nanoseconds;
    }
};

// Runs the due events of the scenario's event list for one tick of a minute,
// front first: each event is flagged as executing, executed with the random
// generator marked seeded, and then cancelled (off the list and out of the
// database). Events posted during Execute for the current minute with an
// ordering value within the tick's limit run in the same tick.
//
// The simulation thread owns a runner; nothing here takes a lock.
class ScenEventRunner
{
public:
    // An event slower than this is reported.
    static constexpr std::uint32_t kLongEventMilliseconds = 500;

    struct EventIDs
    {
        std::int32_t classID = -1;
        std::int32_t objectID = -1;
    };

    using Clock = std::function<std::uint32_t()>;
    using WarningSink = std::function<void(const std::string&)>;
    // Called just before an event runs (done false) and just after (done
    // true), on the simulation thread: a look at what the event changed. It
    // must change nothing the game computes with.
    using EventWatch = std::function<void(ScenEvent& event, bool done)>;

    ScenEventRunner();

    // Runs tick k (1..ticksPerMinute) of the current minute: the limit is
    // k / ticksPerMinute, and every due event on the last tick. Tick counts
    // below 1 count as 1. False when the game ended during the tick.
    bool RunTick(ScenScenario& scenario, std::int32_t tick, std::int32_t ticksPerMinute);
    // The ordering value limit of a tick.
    static CPodFloat GetTickLimit(std::int32_t tick, std::int32_t ticksPerMinute);

    // The event being run and the one run before it.
    EventIDs GetCurrentEvent() const noexcept { return m_current; }
    EventIDs GetPreviousEvent() const noexcept { return m_previous; }

    // Events executed by this runner so far.
    std::int64_t GetExecutedCount() const noexcept { return m_executedCount; }

    // The event of this object ID runs through its own call so that a
    // profiler can isolate it; -1 for none.
    void SetProfileEventID(std::int32_t objectID) noexcept { m_profileEventID = objectID; }
    // The millisecond clock (a steady clock by default).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Where the long-event warning goes (standard error by default).
    void SetWarningSink(WarningSink sink) { m_warningSink = std::move(sink); }
    // None by default.
    void SetEventWatch(EventWatch watch) { m_eventWatch = std::move(watch); }
    // Where each event's run is timed (none by default: then nothing is
    // timed beyond the long-event warning's milliseconds).
    void SetEventTimes(ScenEventTimes* times) noexcept { m_eventTimes = times; }

private:
    enum class RunResult
    {
        NotRun,
        Run,
        GameOver,
    };

    RunResult RunFrontEvent(ScenScenario& scenario);
    void WarnIfLong(const ScenScenario& scenario, const ScenEvent& event, std::uint32_t milliseconds) const;

    EventIDs m_current;
    EventIDs m_previous;
    std::int32_t m_profileEventID = -1;
    std::int64_t m_executedCount = 0;
    Clock m_clock;
    WarningSink m_warningSink;
    EventWatch m_eventWatch;
    ScenEventTimes* m_eventTimes = nullptr;
};
