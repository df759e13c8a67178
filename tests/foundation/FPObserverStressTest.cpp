#include "foundation/FPNotificationQueue.h"
#include "foundation/FPSubject.h"
#include "foundation/ThreadEvent.h"
#include "FunctionThread.h"
#include "RecordingObserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kRounds = 300;

// The interface builds, drains and destroys observers while the simulation
// thread notifies and attaches and detaches an observer of its own.
TEST(FPObserverStressTest, ObserversComeAndGoWhileAnotherThreadNotifies)
{
    FPSubject subject;
    std::atomic<bool> stop{false};
    std::atomic<int> workerHeard{0};
    ThreadEvent firstRound;
    FunctionThread simulation([&](FunctionThread&) {
        RecordingObserver own;
        int32_t code = 0;
        while (!stop.load()) {
            subject.Attach(&own);
            subject.Notify(++code, nullptr);
            subject.Detach(&own);
            subject.Notify(++code, nullptr);
            firstRound.Set();
        }
        workerHeard = static_cast<int>(own.heard.size());
    });
    simulation.Start();
    firstRound.Wait(kThreadNoTimeLimit);
    for (int round = 0; round < kRounds; ++round) {
        auto observer = std::make_unique<RecordingObserver>();
        subject.Attach(observer.get());
        std::this_thread::yield();
        DeliverPendingUpdates();
        const FPObserver* address = observer.get();
        // Queued codes of one observer stay in the order they were made.
        for (size_t index = 1; index < observer->heard.size(); ++index) {
            ASSERT_LT(observer->heard[index - 1].code, observer->heard[index].code);
        }
        observer.reset();
        ASSERT_EQ(FPNotificationQueue::Get().CountPendingFor(address), 0u);
    }
    stop = true;
    simulation.Terminate();
    // The simulation thread's own observer hears its notifications at once.
    EXPECT_GT(workerHeard.load(), 0);
    EXPECT_FALSE(subject.IsAttached(nullptr));
    DeliverPendingUpdates();
    EXPECT_EQ(FPNotificationQueue::Get().CountPending(), 0u);
}

// The simulation thread destroys observers of the interface while the
// interface is delivering to them.
TEST(FPObserverStressTest, AnObserverDestroyedOnAnotherThreadMidDeliveryIsWaitedFor)
{
    FPSubject subject;
    std::vector<std::unique_ptr<RecordingObserver>> observers;
    for (int index = 0; index < kRounds; ++index) {
        observers.push_back(std::make_unique<RecordingObserver>());
        observers.back()->onUpdate = [](int32_t, void*) { std::this_thread::yield(); };
        subject.Attach(observers.back().get());
    }
    std::atomic<bool> done{false};
    FunctionThread simulation([&](FunctionThread&) {
        for (int index = 0; index < kRounds; ++index) {
            subject.Notify(index, nullptr);
            std::this_thread::yield();
            observers[static_cast<size_t>(index)].reset();
        }
        done = true;
    });
    simulation.Start();
    while (!done.load()) {
        DeliverPendingUpdates();
    }
    simulation.Terminate();
    DeliverPendingUpdates();
    EXPECT_FALSE(subject.IsAttached(nullptr));
    EXPECT_EQ(FPNotificationQueue::Get().CountPending(), 0u);
}

} // namespace
