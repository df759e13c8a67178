#pragma once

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

    // True when the lock was free and is now held; a lock held by anyone
    // fails at once. The timeout is kept for callers: the guard is only ever
    // held for a moment, so it is taken without one.
    bool TryAcquire(uint32_t timeout);
    // Waits as long as needed.
    void Acquire();
    void Release();

private:
    std::mutex guard_;
    std::condition_variable released_;
    bool busy_ = false;
};
