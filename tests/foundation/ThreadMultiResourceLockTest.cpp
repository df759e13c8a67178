/*
 * Checks that taking several resources together is all or nothing: a thread that cannot get the
 * whole set keeps none of it while it waits. One test watches this from outside by locking a
 * single resource of the pair, the other runs two threads that name the same pair in opposite
 * order. Events and atomics carry the progress of the threads to the test.
 */
#include "foundation/ThreadEvent.h"
#include "foundation/ThreadMultiResourceLock.h"
#include "foundation/ThreadResource.h"
#include "foundation/ThreadResourceLock.h"
#include "FunctionThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

TEST(ThreadMultiResourceLockTest, HoldsNeitherResourceUntilBothAreFree)
{
    ThreadResource first;
    ThreadResource second;
    auto secondHeld = std::make_unique<ThreadResourceLock>(second, true);
    std::atomic<bool> holdsBoth{false};
    ThreadEvent locked;
    ThreadEvent release;
    FunctionThread thread([&](FunctionThread&) {
        ThreadMultiResourceLock lock;
        lock.Add(&first);
        lock.Add(&second);
        lock.LockAll();
        holdsBoth = true;
        locked.Set();
        release.Wait(kThreadNoTimeLimit);
    });
    thread.Start();
    // The contender takes the first resource only for the moment of a try.
    {
        ThreadResourceLock firstLock(first, false);
        // If the contender kept the first resource while waiting for the second, this untimed lock
        // would never return, as the test itself holds the second.
        EXPECT_TRUE(firstLock.Lock(kThreadNoTimeLimit));
    }
    EXPECT_FALSE(holdsBoth.load());
    secondHeld.reset();
    ASSERT_TRUE(locked.Wait(kThreadNoTimeLimit));
    {
        ThreadResourceLock firstLock(first, false);
        EXPECT_FALSE(firstLock.Lock(0));
    }
    release.Set();
    thread.Terminate();
    ThreadResourceLock afterwards(first, false);
    EXPECT_TRUE(afterwards.Lock(0));
}

TEST(ThreadMultiResourceLockTest, TwoLocksInOppositeOrderDoNotDeadlock)
{
    ThreadResource first;
    ThreadResource second;
    std::atomic<int> rounds{0};
    auto body = [&](ThreadResource* a, ThreadResource* b) {
        // a and b are copied because they are parameters of the outer lambda and are gone by the
        // time the thread runs; rounds outlives both threads, so a reference is enough.
        return [&, a, b](FunctionThread&) {
            for (int round = 0; round < 20; ++round) {
                ThreadMultiResourceLock lock;
                lock.Add(a);
                lock.Add(b);
                lock.LockAll();
                ++rounds;
            }
        };
    };
    FunctionThread forward(body(&first, &second));
    FunctionThread backward(body(&second, &first));
    forward.Start();
    backward.Start();
    // Both must finish their rounds on their own: a terminate request would
    // end a thread backing off between attempts. A deadlock shows as threads
    // still running at the deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((forward.IsActive() || backward.IsActive()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(forward.IsActive() || backward.IsActive());
    forward.Terminate();
    backward.Terminate();
    // Two threads of 20 rounds each.
    EXPECT_EQ(rounds.load(), 40);
}

} // namespace
