#pragma once

#include "foundation/ThreadTimeout.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

// A lock that is not re-entrant: a thread that holds it never acquires it
// again. It guards short sections that call nothing that could take it.
class ThreadExclusiveResource {
public:
    ThreadExclusiveResource() = default;
    ThreadExclusiveResource(const ThreadExclusiveResource&) = delete;
    ThreadExclusiveResource& operator=(const ThreadExclusiveResource&) = delete;

    // True when the lock was free and is now held. The timeout bounds only
    // the wait for the guard; a lock held by another caller fails at once.
    bool TryAcquire(uint32_t timeout);
    // Waits as long as needed.
    void Acquire();
    void Release();

private:
    std::timed_mutex guard_;
    std::condition_variable_any released_;
    bool busy_ = false;
};
