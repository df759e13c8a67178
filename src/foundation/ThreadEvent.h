#pragma once

#include "foundation/ThreadTimeout.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// An auto-reset event, initially not signalled: one Wait consumes one Set.
class ThreadEvent {
public:
    ThreadEvent() = default;
    ThreadEvent(const ThreadEvent&) = delete;
    ThreadEvent& operator=(const ThreadEvent&) = delete;

    void Set();
    void Reset();

    // True when the event was signalled within the timeout (kThreadNoTimeLimit
    // waits without limit). On a Thread asked to terminate the wait ends at
    // once with Thread::ThreadTerminatedException.
    bool Wait(uint32_t timeout);

private:
    std::mutex mutex_;
    std::condition_variable signalledChanged_;
    bool signalled_ = false;
};
