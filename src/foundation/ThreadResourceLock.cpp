#include "foundation/ThreadResourceLock.h"

#include "foundation/Thread.h"
#include "foundation/ThreadResource.h"

namespace {

// A waiting lock looks for a termination request this often.
constexpr uint32_t kLockSliceMilliseconds = 10;

} // namespace

ThreadResourceLock::ThreadResourceLock(ThreadResource& resource, bool lockNow)
    : resource_(resource)
{
    if (!lockNow) {
        return;
    }
    Thread* thread = GetCurrentThreadObject();
    while (!Lock(kLockSliceMilliseconds)) {
        if (thread != nullptr) {
            thread->CheckTerminated();
        }
    }
}

ThreadResourceLock::~ThreadResourceLock()
{
    Unlock();
}

bool ThreadResourceLock::Lock(uint32_t timeout)
{
    if (locked_) {
        return true;
    }
    if (IsThreadNoTimeLimit(timeout)) {
        resource_.GetMutex().lock();
        locked_ = true;
    } else if (timeout == 0) {
        locked_ = resource_.GetMutex().try_lock();
    } else {
        locked_ = resource_.GetMutex().try_lock_for(ThreadTimeoutDuration(timeout));
    }
    return locked_;
}

void ThreadResourceLock::Unlock()
{
    if (locked_) {
        resource_.GetMutex().unlock();
        locked_ = false;
    }
}
