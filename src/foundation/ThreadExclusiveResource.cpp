/*
 * Implements the lock as a busy flag. The mutex guards just that flag and is not held while the
 * caller owns the resource.
 */
#include "foundation/ThreadExclusiveResource.h"

bool ThreadExclusiveResource::TryAcquire(uint32_t)
{
    std::lock_guard<std::mutex> lock(guard_);
    if (busy_) {
        return false;
    }
    busy_ = true;
    return true;
}

void ThreadExclusiveResource::Acquire()
{
    std::unique_lock<std::mutex> lock(guard_);
    released_.wait(lock, [this] { return !busy_; });
    busy_ = true;
}

void ThreadExclusiveResource::Release()
{
    std::lock_guard<std::mutex> lock(guard_);
    busy_ = false;
    released_.notify_one();
}
