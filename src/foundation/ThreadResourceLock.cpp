/*
 * Adds scoped ownership to a re-entrant resource, taking at most one level of its depth per
 * object.
 */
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
    // Terminate cannot wake a wait inside the resource, so the wait is cut into slices with a
    // check between them.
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
    // Returning early keeps the depth matched to the single Unlock in the destructor.
    if (locked_) {
        return true;
    }
    locked_ = resource_.Lock(timeout);
    return locked_;
}

void ThreadResourceLock::Unlock()
{
    if (locked_) {
        resource_.Unlock();
        locked_ = false;
    }
}
