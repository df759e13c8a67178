/*
 * Counts nested locks by one owning thread. A waiter proceeds when the depth is zero or it is
 * already the owner, and the last Unlock clears the owner and wakes one waiter.
 */
#include "foundation/ThreadResource.h"

bool ThreadResource::Lock(uint32_t timeout)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    auto available = [this, self] { return depth_ == 0 || owner_ == self; };
    if (IsThreadNoTimeLimit(timeout)) {
        released_.wait(lock, available);
    } else if (!released_.wait_for(lock, ThreadTimeoutDuration(timeout), available)) {
        return false;
    }
    owner_ = self;
    ++depth_;
    return true;
}

void ThreadResource::Unlock()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A call from a thread that does not hold the lock changes nothing.
    if (depth_ == 0 || owner_ != std::this_thread::get_id()) {
        return;
    }
    if (--depth_ == 0) {
        owner_ = std::thread::id();
        released_.notify_one();
    }
}

bool ThreadResource::IsHeldByCallingThread() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return depth_ > 0 && owner_ == std::this_thread::get_id();
}
