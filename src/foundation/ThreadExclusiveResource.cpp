#include "foundation/ThreadExclusiveResource.h"

bool ThreadExclusiveResource::TryAcquire(uint32_t timeout)
{
    std::unique_lock<std::timed_mutex> lock(guard_, std::defer_lock);
    if (IsThreadNoTimeLimit(timeout)) {
        lock.lock();
    } else if (!lock.try_lock_for(ThreadTimeoutDuration(timeout))) {
        return false;
    }
    if (busy_) {
        return false;
    }
    busy_ = true;
    return true;
}

void ThreadExclusiveResource::Acquire()
{
    std::unique_lock<std::timed_mutex> lock(guard_);
    released_.wait(lock, [this] { return !busy_; });
    busy_ = true;
}

void ThreadExclusiveResource::Release()
{
    std::lock_guard<std::timed_mutex> lock(guard_);
    busy_ = false;
    released_.notify_one();
}
