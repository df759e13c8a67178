/*
 * Checks mutual exclusion that, unlike a recursive lock, also shuts out the thread already holding
 * it, both by direct calls and through the scoped lock.
 */
#include "foundation/ThreadEvent.h"
#include "foundation/ThreadExclusiveLock.h"
#include "foundation/ThreadExclusiveResource.h"
#include "FunctionThread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

TEST(ThreadExclusiveResourceTest, IsNotReEntrant)
{
    ThreadExclusiveResource resource;
    EXPECT_TRUE(resource.TryAcquire(0));
    EXPECT_FALSE(resource.TryAcquire(0));
    // Even without a time limit the holder gets false; waiting here would mean waiting for itself.
    EXPECT_FALSE(resource.TryAcquire(kThreadNoTimeLimit));
    resource.Release();
    EXPECT_TRUE(resource.TryAcquire(0));
    resource.Release();
}

TEST(ThreadExclusiveResourceTest, ScopedLockReleasesWhenHeld)
{
    ThreadExclusiveResource resource;
    {
        ThreadExclusiveLock lock(resource, true);
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_FALSE(resource.TryAcquire(0));
    }
    {
        ThreadExclusiveLock notTaken(resource, false);
        EXPECT_FALSE(notTaken.IsHeld());
    }
    EXPECT_TRUE(resource.TryAcquire(0));
    resource.Release();
}

TEST(ThreadExclusiveResourceTest, AcquireWaitsForAnotherThreadsRelease)
{
    ThreadExclusiveResource resource;
    resource.Acquire();
    std::atomic<int> counter{0};
    ThreadEvent started;
    FunctionThread thread([&](FunctionThread&) {
        started.Set();
        ThreadExclusiveLock lock(resource, true);
        counter = counter + 1;
    });
    thread.Start();
    ASSERT_TRUE(started.Wait(kThreadNoTimeLimit));
    // Written while the resource is still held: the thread can add its 1 only after the release,
    // giving 10 + 1 = 11, whereas an entry before this line would leave 10.
    counter = 10;
    resource.Release();
    thread.Terminate();
    EXPECT_EQ(counter.load(), 11);
}

} // namespace
