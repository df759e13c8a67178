/*
 * Takes a set of locks by trying each without waiting. One failure releases them all, and the next
 * round follows a shuffle and a random pause, so nothing is held while waiting.
 */
#include "foundation/ThreadMultiResourceLock.h"

#include "foundation/Thread.h"
#include "foundation/ThreadResourceLock.h"

#include <cstdlib>
#include <utility>

namespace {

// Fisher-Yates over the runtime library's generator; which order is tried
// next does not matter, only that two contenders differ.
void ShuffleLocks(std::vector<std::unique_ptr<ThreadResourceLock>>& locks)
{
    for (size_t index = locks.size(); index > 1; --index) {
        size_t other = static_cast<size_t>(std::rand()) % index;
        std::swap(locks[index - 1], locks[other]);
    }
}

} // namespace

ThreadMultiResourceLock::ThreadMultiResourceLock() = default;

// Defined here because destroying the unique_ptr elements needs the complete ThreadResourceLock
// type.
ThreadMultiResourceLock::~ThreadMultiResourceLock() = default;

void ThreadMultiResourceLock::Add(ThreadResource* resource)
{
    // Only a reference is kept, so the resource must outlive this object.
    locks_.push_back(std::make_unique<ThreadResourceLock>(*resource, false));
}

void ThreadMultiResourceLock::LockAll()
{
    for (;;) {
        bool allHeld = true;
        for (auto& lock : locks_) {
            if (!lock->Lock(0)) {
                allHeld = false;
                break;
            }
        }
        if (allHeld) {
            return;
        }
        // Locks not reached this round ignore the call.
        UnlockAll();
        ShuffleLocks(locks_);
        // This may throw on termination, when this object holds nothing.
        ThreadSleep(static_cast<uint32_t>(std::rand() % 100));
    }
}

void ThreadMultiResourceLock::UnlockAll()
{
    for (auto& lock : locks_) {
        lock->Unlock();
    }
}
