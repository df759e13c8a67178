/*
 * Ties a resource to a scope, with held_ recording whether there is anything to release.
 */
#include "foundation/ThreadExclusiveLock.h"

#include "foundation/ThreadExclusiveResource.h"

ThreadExclusiveLock::ThreadExclusiveLock(ThreadExclusiveResource& resource, bool lockNow)
    : resource_(&resource)
{
    if (lockNow) {
        Acquire();
    }
}

ThreadExclusiveLock::~ThreadExclusiveLock()
{
    Release();
}

void ThreadExclusiveLock::Acquire()
{
    // Without this test a second Acquire would wait forever on its own lock.
    if (!held_) {
        resource_->Acquire();
        held_ = true;
    }
}

void ThreadExclusiveLock::Release()
{
    if (held_) {
        resource_->Release();
        held_ = false;
    }
}
