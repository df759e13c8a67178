/*
 * Checks the life of a thread object: a single run of the body, sleeping and waking, termination
 * from inside and outside, and exceptions leaving the body. A terminate request ends the target at
 * a sleep, event wait or check instead of letting it go on. Several tests therefore place a flag
 * after the blocking call, use an event to learn that the body has come near it, and read the flag
 * after Terminate.
 */
#include "foundation/Thread.h"
#include "foundation/ThreadEvent.h"
#include "FunctionThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace {

TEST(ThreadTest, RunsItsBodyOnItsOwnThreadOnce)
{
    std::atomic<int> runs{0};
    std::atomic<Thread*> seenObject{nullptr};
    ThreadEvent done;
    FunctionThread thread([&](FunctionThread&) {
        ++runs;
        seenObject = GetCurrentThreadObject();
        done.Set();
    });
    EXPECT_FALSE(thread.IsActive());
    thread.Start();
    // A second Start on a started thread changes nothing, hence runs stays at 1.
    thread.Start();
    ASSERT_TRUE(done.Wait(kThreadNoTimeLimit));
    thread.Terminate();
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(seenObject.load(), &thread);
    EXPECT_FALSE(thread.IsActive());
    EXPECT_EQ(GetCurrentThreadObject(), nullptr);
}

TEST(ThreadTest, TerminateEndsAThreadSleepingWithoutLimit)
{
    ThreadEvent sleeping;
    std::atomic<bool> returnedNormally{false};
    FunctionThread thread([&](FunctionThread& self) {
        sleeping.Set();
        self.Sleep(kThreadNoTimeLimit);
        returnedNormally = true;
    });
    thread.Start();
    ASSERT_TRUE(sleeping.Wait(kThreadNoTimeLimit));
    thread.Terminate();
    EXPECT_FALSE(thread.IsActive());
    EXPECT_FALSE(returnedNormally.load());
}

TEST(ThreadTest, TerminateEndsAThreadWaitingForAnEventWithoutLimit)
{
    // Nothing sets this event, so only the terminate request can end the wait on it.
    ThreadEvent neverSet;
    ThreadEvent waiting;
    std::atomic<bool> returnedNormally{false};
    FunctionThread thread([&](FunctionThread&) {
        waiting.Set();
        neverSet.Wait(kThreadNoTimeLimit);
        returnedNormally = true;
    });
    thread.Start();
    ASSERT_TRUE(waiting.Wait(kThreadNoTimeLimit));
    thread.Terminate();
    EXPECT_FALSE(thread.IsActive());
    EXPECT_FALSE(returnedNormally.load());
}

TEST(ThreadTest, WakeCutsASleepShortAndIsKeptUntilTheNextSleep)
{
    ThreadEvent sleeping;
    ThreadEvent woken;
    FunctionThread thread([&](FunctionThread& self) {
        sleeping.Set();
        self.Sleep(kThreadNoTimeLimit);
        woken.Set();
        self.Sleep(kThreadNoTimeLimit);
    });
    thread.Wake();
    thread.Start();
    ASSERT_TRUE(sleeping.Wait(kThreadNoTimeLimit));
    // The Wake made before the start may already have ended the first sleep;
    // a second Wake ends the next one.
    thread.Wake();
    ASSERT_TRUE(woken.Wait(kThreadNoTimeLimit));
    thread.Wake();
    thread.Terminate();
    EXPECT_FALSE(thread.IsActive());
}

TEST(ThreadTest, TerminatingANeverStartedThreadReturnsAtOnce)
{
    std::atomic<bool> ran{false};
    {
        // The inner scope destroys the thread object before ran is checked, so the destructor is
        // shown not to start the body either.
        FunctionThread thread([&](FunctionThread&) { ran = true; });
        thread.Terminate();
        EXPECT_FALSE(thread.IsActive());
        EXPECT_TRUE(thread.IsTerminateRequested());
    }
    EXPECT_FALSE(ran.load());
}

TEST(ThreadTest, AThreadTerminatingItselfEndsAtItsNextCheck)
{
    std::atomic<bool> passedCheck{false};
    ThreadEvent ended;
    FunctionThread thread([&](FunctionThread& self) {
        // Called on its own thread, Terminate leaves the request and returns; CheckTerminated then
        // throws.
        self.Terminate();
        try {
            self.CheckTerminated();
            passedCheck = true;
        } catch (const Thread::ThreadTerminatedException&) {
            ended.Set();
            // Rethrown so that the exception still leaves the body and ends the thread.
            throw;
        }
    });
    thread.Start();
    ASSERT_TRUE(ended.Wait(kThreadNoTimeLimit));
    thread.Terminate();
    EXPECT_FALSE(passedCheck.load());
    EXPECT_FALSE(thread.IsActive());
}

// A thread that deletes its own object must not touch it afterwards.
class SelfDeletingThread : public Thread {
public:
    explicit SelfDeletingThread(ThreadEvent& destroyed) : destroyed_(destroyed) {}
    // Runs before the Thread part is destroyed, and needs the referenced event to outlive this
    // object.
    ~SelfDeletingThread() override { destroyed_.Set(); }

protected:
    void Run() override { delete this; }

private:
    ThreadEvent& destroyed_;
};

TEST(ThreadTest, ABodyMayDeleteItsOwnThreadObject)
{
    ThreadEvent destroyed;
    // On the heap because the body deletes it; after Start the pointer may dangle, so the test
    // goes on through the event alone.
    auto* thread = new SelfDeletingThread(destroyed);
    thread->Start();
    EXPECT_TRUE(destroyed.Wait(kThreadNoTimeLimit));
}

TEST(ThreadTest, TheExceptionHookMaySwallowAnExceptionOfTheBody)
{
    // Static because the hook captures nothing; reset below since its value survives into a
    // repeated run of the test.
    static std::atomic<int> hookCalls{0};
    hookCalls = 0;
    SetThreadExceptionHook([](std::exception_ptr exception) {
        try {
            std::rethrow_exception(exception);
        } catch (const std::runtime_error&) {
            ++hookCalls;
        }
        return 1;
    });
    {
        FunctionThread thread([](FunctionThread&) { throw std::runtime_error("body failed"); });
        thread.Start();
        thread.Terminate();
        EXPECT_FALSE(thread.IsActive());
    }
    // Removed so that the threads of other tests do not meet this hook.
    SetThreadExceptionHook(nullptr);
    EXPECT_EQ(hookCalls.load(), 1);
}

TEST(ThreadTest, ThreadSleepOffAThreadObjectIsAPlainSleep)
{
    ASSERT_EQ(GetCurrentThreadObject(), nullptr);
    EXPECT_NO_THROW(ThreadSleep(1));
}

TEST(ThreadTest, ThreadSleepOnAThreadAskedToTerminateThrows)
{
    std::atomic<bool> threw{false};
    ThreadEvent done;
    FunctionThread thread([&](FunctionThread& self) {
        self.Terminate();
        try {
            // The request is already set, so this throws instead of sleeping without limit;
            // catching it lets the body reach done.Set.
            ThreadSleep(kThreadNoTimeLimit);
        } catch (const Thread::ThreadTerminatedException&) {
            threw = true;
        }
        done.Set();
    });
    thread.Start();
    ASSERT_TRUE(done.Wait(kThreadNoTimeLimit));
    EXPECT_TRUE(threw.load());
}

} // namespace
