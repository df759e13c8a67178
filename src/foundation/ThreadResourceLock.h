#pragma once

#include "foundation/ThreadTimeout.h"

#include <cstdint>

class ThreadResource;

// A scoped lock of one ThreadResource; unlocks in its destructor when held.
class ThreadResourceLock {
public:
    // With lockNow, waits until the lock is held; a Thread asked to terminate
    // while waiting leaves with Thread::ThreadTerminatedException.
    ThreadResourceLock(ThreadResource& resource, bool lockNow);
    virtual ~ThreadResourceLock();

    ThreadResourceLock(const ThreadResourceLock&) = delete;
    ThreadResourceLock& operator=(const ThreadResourceLock&) = delete;

    // Tries to lock within the timeout (0: one try; kThreadNoTimeLimit: no
    // limit); true when held. Locking a held lock again returns true.
    bool Lock(uint32_t timeout);
    void Unlock();
    bool IsLocked() const { return locked_; }

private:
    ThreadResource& resource_;
    bool locked_ = false;
};
