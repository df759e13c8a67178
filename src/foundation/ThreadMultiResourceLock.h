#pragma once

#include <memory>
#include <vector>

class ThreadResource;
class ThreadResourceLock;

// Locks several resources all together or not at all, so two such locks
// over overlapping resources can never block each other.
class ThreadMultiResourceLock {
public:
    ThreadMultiResourceLock();
    // Unlocks every resource held.
    virtual ~ThreadMultiResourceLock();

    ThreadMultiResourceLock(const ThreadMultiResourceLock&) = delete;
    ThreadMultiResourceLock& operator=(const ThreadMultiResourceLock&) = delete;

    void Add(ThreadResource* resource);

    // Returns once every added resource is held. Between failed rounds it
    // backs off for a random moment in a random new order, so two contenders
    // do not retry in step. A Thread asked to terminate leaves with
    // Thread::ThreadTerminatedException.
    void LockAll();
    void UnlockAll();

private:
    std::vector<std::unique_ptr<ThreadResourceLock>> locks_;
};
