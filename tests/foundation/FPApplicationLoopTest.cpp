/*
 * Checks how notifications raised on another thread reach an observer on the thread that runs the
 * application loop, and how a thread can wait for their delivery. The tests script the loop: they
 * attach handlers to message codes with On, post kStart and call Run, so that the handler for
 * kStart acts while the loop is running. The application's log, the observer's list and some
 * atomics then show in which order things happened.
 */
#include "foundation/FPNotificationQueue.h"
#include "foundation/FPSubject.h"
#include "foundation/ThreadEvent.h"
#include "FunctionThread.h"
#include "RecordingObserver.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr uint32_t kStart = 0x8100;
constexpr uint32_t kCheck = 0x8101;

// A subject the simulation thread notifies and an observer of the interface.
class FPApplicationLoopTest : public ::testing::Test {
protected:
    void SetUp() override { subject.Attach(&observer); }
    void TearDown() override { subject.Detach(&observer); }

    // The tests rely on the notification being queued when this returns. The thread is started and
    // ended within the call, so two calls in a row queue their codes in call order.
    void NotifyFromAnotherThread(int32_t code)
    {
        FunctionThread thread([&](FunctionThread&) { subject.Notify(code, nullptr); });
        thread.Start();
        thread.Terminate();
    }

    TestApplication application;
    FPSubject subject;
    RecordingObserver observer;
};

TEST_F(FPApplicationLoopTest, QueuedNotificationsArriveInOrderAtTheNextIdleStep)
{
    application.On(kStart, [&] {
        NotifyFromAnotherThread(1);
        NotifyFromAnotherThread(2);
        // This still runs inside the handler, so both notifications may be queued by now but not
        // delivered.
        application.log.push_back(observer.heard.empty() ? "nothing yet" : "too early");
    });
    observer.onUpdate = [&](int32_t code, void*) {
        application.log.push_back("update " + std::to_string(code));
        // Quitting on the first code could end the loop with the second one still undelivered.
        if (code == 2) {
            application.Quit();
        }
    };
    application.Post(kStart);
    EXPECT_EQ(application.Run(), 0);
    // The two wake-ups are one message, which delivers nothing itself: the
    // idle step after it does. The quit message is not pumped.
    const std::vector<std::string> expected{"nothing yet", "after", "after", "idle", "update 1", "update 2"};
    EXPECT_EQ(application.log, expected);
}

TEST_F(FPApplicationLoopTest, NothingIsDeliveredInsideAModalLoop)
{
    application.On(kStart, [&] {
        NotifyFromAnotherThread(1);
        // Posted before the modal loop begins, so that the modal loop is the one to pump it. Its
        // handler also ends that loop, which lets RunModalLoop return.
        application.Post(kCheck);
        application.GetMessageLoop().RunModalLoop();
        application.log.push_back(observer.heard.empty() ? "none after modal" : "delivered in modal");
    });
    application.On(kCheck, [&] {
        application.log.push_back(observer.heard.empty() ? "none in modal" : "delivered in modal");
        application.GetMessageLoop().EndModalLoop(0);
    });
    observer.onUpdate = [&](int32_t, void*) { application.Quit(); };
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(observer.Codes(), (std::vector<int32_t>{1}));
    // Stops here if the log is too short, before the lines below index into it.
    ASSERT_GE(application.log.size(), 3u);
    EXPECT_EQ(application.log[0], "none in modal");
    EXPECT_EQ(application.log[1], "none after modal");
}

TEST_F(FPApplicationLoopTest, TheSimulationThreadWaitsUntilTheLoopHasDrained)
{
    ThreadEvent firstWaitOver;
    // Both flags start at the opposite of the value expected at the end, so a thread that never
    // got as far as its waits would fail the test.
    std::atomic<bool> firstWait{true};
    std::atomic<bool> finalWait{false};
    FunctionThread simulation([&](FunctionThread&) {
        subject.Notify(1, nullptr);
        firstWait = WaitForPendingUpdates(1);
        firstWaitOver.Set();
        // Once the kStart handler has returned, the loop can drain and one of these short waits
        // succeeds. Only then is kCheck posted, whose handler quits the loop.
        while (!WaitForPendingUpdates(10)) {
        }
        finalWait = true;
        PostToUserInterfaceLoop(PlatformMessage{kCheck, 0, 0});
    });
    application.On(kStart, [&] {
        simulation.Start();
        // The loop is busy here, so nothing drains.
        firstWaitOver.Wait(kThreadNoTimeLimit);
    });
    application.On(kCheck, [&] { application.Quit(); });
    application.Post(kStart);
    application.Run();
    simulation.Terminate();
    EXPECT_FALSE(firstWait.load());
    EXPECT_TRUE(finalWait.load());
    EXPECT_EQ(observer.Codes(), (std::vector<int32_t>{1}));
}

TEST_F(FPApplicationLoopTest, AWaitWithoutLimitEndsWhenTheWaitingThreadIsTerminated)
{
    ThreadEvent waiting;
    std::atomic<bool> returned{false};
    FunctionThread simulation([&](FunctionThread&) {
        subject.Notify(1, nullptr);
        waiting.Set();
        WaitForPendingUpdates(kThreadNoTimeLimit);
        returned = true;
    });
    application.On(kStart, [&] {
        simulation.Start();
        waiting.Wait(kThreadNoTimeLimit);
        // The thread sits in a wait without limit, and the loop cannot drain because it is busy in
        // this handler. The termination itself has to end the wait.
        simulation.Terminate();
        application.log.push_back(simulation.IsActive() ? "still running" : "ended");
        application.Quit();
    });
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(application.log.front(), "ended");
    // The thread ends inside the wait, so the statement after it does not run.
    EXPECT_FALSE(returned.load());
}

TEST_F(FPApplicationLoopTest, AWaitEndsWhenTheLoopEndsWithoutDraining)
{
    ThreadEvent waiting;
    ThreadEvent returned;
    std::atomic<bool> result{false};
    FunctionThread simulation([&](FunctionThread&) {
        subject.Notify(1, nullptr);
        waiting.Set();
        result = WaitForPendingUpdates(kThreadNoTimeLimit);
        returned.Set();
    });
    application.On(kStart, [&] {
        simulation.Start();
        waiting.Wait(kThreadNoTimeLimit);
        application.Quit();
    });
    application.Post(kStart);
    application.Run();
    // The waiting thread wakes on its own once the loop has ended; ending it
    // before it has would end the wait some other way.
    EXPECT_TRUE(returned.Wait(10000));
    simulation.Terminate();
    // The wait reports success although nothing was delivered: the observer heard nothing and its
    // one notification is still in the queue.
    EXPECT_TRUE(result.load());
    EXPECT_TRUE(observer.heard.empty());
    EXPECT_EQ(FPNotificationQueue::Get().CountPendingFor(&observer), 1u);
}

TEST_F(FPApplicationLoopTest, TheLoopThreadNeverWaitsForItself)
{
    application.On(kStart, [&] {
        NotifyFromAnotherThread(1);
        // A wait without limit on the loop's own thread would block the very loop that has to
        // drain the queue, so the call must return by itself, and with true.
        application.log.push_back(WaitForPendingUpdates(kThreadNoTimeLimit) ? "returned" : "timed out");
        application.Quit();
    });
    application.Post(kStart);
    application.Run();
    EXPECT_EQ(application.log.front(), "returned");
}

} // namespace
