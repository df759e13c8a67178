#pragma once

#include "foundation/ThreadTimeout.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

// A re-entrant lock: the thread that holds it may lock it again, and must
// unlock it as often. Usually locked through ThreadResourceLock.
class ThreadResource {
public:
    ThreadResource() = default;
    ThreadResource(const ThreadResource&) = delete;
    ThreadResource& operator=(const ThreadResource&) = delete;

    // True when held within the timeout (0: one try; kThreadNoTimeLimit: no
    // limit).
    bool Lock(uint32_t timeout);
    // Only by the holding thread, once per successful Lock.
    void Unlock();

    bool IsHeldByCallingThread() const;

    // Lets std::lock_guard and std::unique_lock hold it without limit.
    void lock() { Lock(kThreadNoTimeLimit); }
    void unlock() { Unlock(); }

private:
    mutable std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    uint32_t depth_ = 0;
};
