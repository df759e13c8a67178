/*
 * Checks a resource that its holding thread may lock again but that keeps other threads out. In
 * the tests with two threads the test takes the resource first, then a second thread contends for
 * it. Atomics carry the outcome back, and events mark the point the contender has reached.
 */
#include "foundation/ThreadEvent.h"
#include "foundation/ThreadResource.h"
#include "foundation/ThreadResourceLock.h"
#include "FunctionThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(ThreadResourceLockTest, TheHoldingThreadMayLockAgain)
{
    ThreadResource resource;
    ThreadResourceLock outer(resource, true);
    ThreadResourceLock inner(resource, false);
    EXPECT_TRUE(outer.IsLocked());
    EXPECT_TRUE(inner.Lock(0));
    inner.Unlock();
    EXPECT_FALSE(inner.IsLocked());
}

TEST(ThreadResourceLockTest, AnotherThreadWaitsWithoutLimitUntilReleased)
{
    ThreadResource resource;
    auto held = std::make_unique<ThreadResourceLock>(resource, true);
    // Starts as true so that the check below passes only if the try really ran and failed.
    std::atomic<bool> firstTry{true};
    std::atomic<bool> locked{false};
    ThreadEvent tried;
    FunctionThread thread([&](FunctionThread&) {
        ThreadResourceLock lock(resource, false);
        firstTry = lock.Lock(0);
        tried.Set();
        locked = lock.Lock(kThreadNoTimeLimit);
    });
    thread.Start();
    ASSERT_TRUE(tried.Wait(kThreadNoTimeLimit));
    EXPECT_FALSE(firstTry.load());
    // The release comes only after the zero-time try has failed, which proves the thread really
    // met a held resource.
    held.reset();
    thread.Terminate();
    EXPECT_TRUE(locked.load());
}

TEST(ThreadResourceLockTest, ATimedLockFailsWhileAnotherThreadHoldsIt)
{
    ThreadResource resource;
    ThreadResourceLock held(resource, true);
    std::atomic<bool> locked{true};
    FunctionThread thread([&](FunctionThread&) {
        ThreadResourceLock lock(resource, false);
        locked = lock.Lock(1);
    });
    thread.Start();
    thread.Terminate();
    EXPECT_FALSE(locked.load());
}

TEST(ThreadResourceLockTest, TerminateEndsAThreadWaitingToLock)
{
    ThreadResource resource;
    ThreadResourceLock held(resource, true);
    ThreadEvent waiting;
    std::atomic<bool> gotLock{false};
    FunctionThread thread([&](FunctionThread&) {
        waiting.Set();
        ThreadResourceLock lock(resource, true);
        gotLock = true;
    });
    thread.Start();
    ASSERT_TRUE(waiting.Wait(kThreadNoTimeLimit));
    // The resource is still held here, so the thread can leave its wait only through the terminate
    // request, and the line after its lock is not reached.
    thread.Terminate();
    EXPECT_FALSE(gotLock.load());
}

} // namespace
