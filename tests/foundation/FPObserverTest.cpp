/*
 * Checks how a subject's notifications reach its observers. An observer belongs to the thread that
 * built it: a notification made on that thread is delivered inside Notify, and one from another
 * thread waits in the shared FPNotificationQueue until the owner calls DeliverPendingUpdates. The
 * tests also cover observers and subjects that detach or are destroyed, even in the middle of a
 * delivery, and require both sides to forget the attachment. RecordingObserver logs each code and
 * data pointer it hears and can run a callback from its update.
 */
#include "foundation/FPNotificationQueue.h"
#include "foundation/FPObserver.h"
#include "foundation/FPSubject.h"
#include "foundation/ThreadEvent.h"
#include "FunctionThread.h"
#include "RecordingObserver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every test starts and ends with an empty queue.
class FPObserverTest : public ::testing::Test {
protected:
    // The queue is shared by all tests in the process. A fatal failure here keeps the test body
    // from running on deliveries left over from elsewhere.
    void SetUp() override { ASSERT_EQ(FPNotificationQueue::Get().CountPending(), 0u); }
    void TearDown() override { EXPECT_EQ(FPNotificationQueue::Get().CountPending(), 0u); }
};

// Runs the function on a started Thread and waits for it to end.
void OnAnotherThread(std::function<void()> function)
{
    // The function has finished when Terminate returns, so callers may capture locals by reference
    // and read them afterwards without a lock.
    FunctionThread thread([&](FunctionThread&) { function(); });
    thread.Start();
    thread.Terminate();
}

TEST_F(FPObserverTest, ANotificationOnTheObserversThreadIsDeliveredAtOnce)
{
    FPSubject subject;
    RecordingObserver observer;
    subject.Attach(&observer);
    int data = 0;
    subject.Notify(9003, &data);
    // There is no DeliverPendingUpdates before this check, so the delivery must have happened
    // inside Notify.
    EXPECT_EQ(observer.heard, (std::vector<RecordingObserver::Heard>{{9003, &data}}));
    subject.Detach(&observer);
}

TEST_F(FPObserverTest, ANotificationFromAnotherThreadWaitsForTheOwnerToDrain)
{
    FPSubject subject;
    RecordingObserver first;
    RecordingObserver second;
    subject.Attach(&first);
    subject.Attach(&second);
    OnAnotherThread([&] {
        subject.Notify(1, nullptr);
        subject.Notify(2, nullptr);
    });
    // The other thread has already ended, so an empty log shows that the codes are waiting in the
    // queue and not merely late.
    EXPECT_TRUE(first.heard.empty());
    EXPECT_EQ(FPNotificationQueue::Get().CountPendingFor(&first), 2u);
    DeliverPendingUpdates();
    EXPECT_EQ(first.Codes(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(second.Codes(), (std::vector<int32_t>{1, 2}));
    subject.Detach(&first);
    subject.Detach(&second);
}

TEST_F(FPObserverTest, DeliveriesForAnotherThreadKeepTheirPlaceUntilTheirObserverEnds)
{
    FPSubject subject;
    RecordingObserver mine;
    subject.Attach(&mine);
    ThreadEvent attached;
    ThreadEvent notified;
    ThreadEvent drained;
    std::vector<int32_t> workerHeard;
    // The three events fix the order: the worker attaches, this thread notifies, the worker looks
    // at the queue, this thread drains, and the worker looks again. theirs is built on the worker
    // and is therefore owned by it.
    FunctionThread worker([&](FunctionThread&) {
        RecordingObserver theirs;
        subject.Attach(&theirs);
        attached.Set();
        notified.Wait(kThreadNoTimeLimit);
        // Drained by the user-interface thread? No: still queued for us.
        EXPECT_EQ(FPNotificationQueue::Get().CountPendingFor(&theirs), 1u);
        workerHeard = theirs.Codes();
        drained.Wait(kThreadNoTimeLimit);
        EXPECT_EQ(FPNotificationQueue::Get().CountPendingFor(&theirs), 1u);
        subject.Detach(&theirs);
    });
    worker.Start();
    ASSERT_TRUE(attached.Wait(kThreadNoTimeLimit));
    // One call takes both paths: mine hears 7 at once, while the delivery for theirs is queued.
    subject.Notify(7, nullptr);
    EXPECT_EQ(mine.Codes(), (std::vector<int32_t>{7}));
    notified.Set();
    // Drains only what belongs to this thread. The worker's second count, made after drained is
    // set, must still be 1.
    DeliverPendingUpdates();
    drained.Set();
    worker.Terminate();
    // The worker never drains, so its observer heard nothing. Its delivery has to vanish with the
    // observer, or TearDown would find the queue not empty.
    EXPECT_TRUE(workerHeard.empty());
    subject.Detach(&mine);
}

TEST_F(FPObserverTest, DestroyingAnObserverRemovesExactlyItsQueuedDeliveries)
{
    FPSubject subject;
    auto doomed = std::make_unique<RecordingObserver>();
    RecordingObserver survivor;
    subject.Attach(doomed.get());
    subject.Attach(&survivor);
    OnAnotherThread([&] {
        subject.Notify(1, nullptr);
        subject.Notify(2, nullptr);
    });
    // Two codes for two observers make four deliveries. Destroying one observer must take away its
    // two and leave the others in order.
    EXPECT_EQ(FPNotificationQueue::Get().CountPending(), 4u);
    doomed.reset();
    EXPECT_EQ(FPNotificationQueue::Get().CountPending(), 2u);
    // The survivor is still attached, so this does not ask for an empty list. It asks that the
    // destroyed observer left no null entry behind.
    EXPECT_FALSE(subject.IsAttached(nullptr));
    DeliverPendingUpdates();
    EXPECT_EQ(survivor.Codes(), (std::vector<int32_t>{1, 2}));
    subject.Detach(&survivor);
}

TEST_F(FPObserverTest, AnObserverDetachingItselfDoesNotStopDeliveryToTheNext)
{
    FPSubject subject;
    RecordingObserver leaving;
    RecordingObserver staying;
    // Detaches while Notify is still going through the observers. The one attached after it must
    // still hear 5, and only the leaving one misses 6.
    leaving.onUpdate = [&](int32_t, void*) { subject.Detach(&leaving); };
    subject.Attach(&leaving);
    subject.Attach(&staying);
    subject.Notify(5, nullptr);
    subject.Notify(6, nullptr);
    EXPECT_EQ(leaving.Codes(), (std::vector<int32_t>{5}));
    EXPECT_EQ(staying.Codes(), (std::vector<int32_t>{5, 6}));
    EXPECT_FALSE(subject.IsAttached(&leaving));
    subject.Detach(&staying);
}

TEST_F(FPObserverTest, AnObserverDestroyedByAnEarlierOneIsSkipped)
{
    FPSubject subject;
    RecordingObserver killer;
    auto victim = std::make_unique<RecordingObserver>();
    killer.onUpdate = [&](int32_t, void*) { victim.reset(); };
    // The killer has to be attached first, so that the victim is destroyed after Notify has begun
    // but before its own turn.
    subject.Attach(&killer);
    subject.Attach(victim.get());
    subject.Notify(5, nullptr);
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(killer.Codes(), (std::vector<int32_t>{5}));
    subject.Detach(&killer);
}

TEST_F(FPObserverTest, DestroyingASubjectAnnouncesItAndDetachesEveryObserver)
{
    RecordingObserver here;
    RecordingObserver attachedTwice;
    auto subject = std::make_unique<FPSubject>();
    // Kept for comparison only. After the reset it points to a destroyed subject and must not be
    // dereferenced.
    FPSubject* address = subject.get();
    subject->Attach(&here);
    subject->Attach(&attachedTwice);
    subject->Attach(&attachedTwice);
    subject.reset();
    EXPECT_EQ(here.heard, (std::vector<RecordingObserver::Heard>{{kFPSubjectDestroyedCode, address}}));
    // The farewell is sent once per attachment, so an observer attached twice hears it twice.
    EXPECT_EQ(attachedTwice.Codes(), (std::vector<int32_t>{kFPSubjectDestroyedCode, kFPSubjectDestroyedCode}));
    // The observers outlive the subject, so their own records must be cleared too or they would
    // keep a link to a destroyed object.
    EXPECT_EQ(here.CountAttachmentsTo(address), 0);
    EXPECT_EQ(attachedTwice.CountAttachmentsTo(address), 0);
}

TEST_F(FPObserverTest, EachDetachRemovesOneAttachmentFromBothSides)
{
    FPSubject subject;
    RecordingObserver observer;
    subject.Attach(&observer);
    subject.Attach(&observer);
    subject.Notify(1, nullptr);
    // Attachments are counted and not merged, so one Notify reaches an observer attached twice two
    // times.
    EXPECT_EQ(observer.Codes(), (std::vector<int32_t>{1, 1}));
    subject.Detach(&observer);
    EXPECT_TRUE(subject.IsAttached(&observer));
    EXPECT_EQ(observer.CountAttachmentsTo(&subject), 1);
    subject.Detach(&observer);
    EXPECT_FALSE(subject.IsAttached(&observer));
    EXPECT_EQ(observer.CountAttachmentsTo(&subject), 0);
    // Detaching once more changes nothing.
    subject.Detach(&observer);
    EXPECT_EQ(observer.CountAttachmentsTo(&subject), 0);
}

TEST_F(FPObserverTest, DestroyingAnObserverDetachesItFromEverySubject)
{
    FPSubject first;
    FPSubject second;
    {
        RecordingObserver observer;
        first.Attach(&observer);
        second.Attach(&observer);
        // Two attachments to the same subject make sure that the destructor removes all of them
        // and not just the first.
        second.Attach(&observer);
    }
    EXPECT_FALSE(first.IsAttached(nullptr));
    // Nothing left to reach a destroyed observer.
    first.Notify(1, nullptr);
    second.Notify(1, nullptr);
}

// Reports its own destruction through a flag owned by the test, since the object cannot be asked
// once it is gone. The flag must outlive the observer.
class SelfDeletingObserver : public RecordingObserver {
public:
    explicit SelfDeletingObserver(bool& destroyed) : destroyed_(destroyed) {}
    ~SelfDeletingObserver() override { destroyed_ = true; }
    bool DeleteWhenDetached() override { return true; }

private:
    bool& destroyed_;
};

TEST_F(FPObserverTest, AnObserverThatAsksIsDeletedByTheDetachingSubject)
{
    bool destroyed = false;
    FPSubject subject;
    // Must come from new and is not deleted by the test: Detach deletes it because
    // DeleteWhenDetached returns true. The pointer is dangling after that call.
    auto* observer = new SelfDeletingObserver(destroyed);
    subject.Attach(observer);
    subject.Detach(observer);
    EXPECT_TRUE(destroyed);
}

TEST_F(FPObserverTest, DisabledNotificationsAndDisabledObserversHearNothing)
{
    FPSubject subject;
    RecordingObserver observer;
    subject.Attach(&observer);
    // Code 1 is stopped at the subject, and 2 and 3 at the observer, 3 coming from another thread.
    // Nothing is replayed when either is enabled again, so only 4 is heard.
    subject.SetNotificationsEnabled(false);
    subject.Notify(1, nullptr);
    subject.SetNotificationsEnabled(true);
    observer.SetEnabled(false);
    subject.Notify(2, nullptr);
    OnAnotherThread([&] { subject.Notify(3, nullptr); });
    // Drains while the observer is still disabled, so code 3 cannot be waiting in the queue when
    // it is enabled again.
    DeliverPendingUpdates();
    observer.SetEnabled(true);
    subject.Notify(4, nullptr);
    EXPECT_EQ(observer.Codes(), (std::vector<int32_t>{4}));
    subject.Detach(&observer);
}

TEST_F(FPObserverTest, SerialNumbersFollowOneAnotherAndTheOwnerIsTheBuildingThread)
{
    RecordingObserver first;
    RecordingObserver second;
    EXPECT_GE(first.GetSerialNumber(), 1);
    EXPECT_EQ(second.GetSerialNumber(), first.GetSerialNumber() + 1);
    // The thread running the tests has no Thread object, so its observers report a null owner.
    // Only observers built on a started Thread report one.
    EXPECT_EQ(first.GetOwnerThread(), nullptr);
    Thread* owner = nullptr;
    Thread* expected = nullptr;
    OnAnotherThread([&] {
        RecordingObserver built;
        owner = built.GetOwnerThread();
        expected = GetCurrentThreadObject();
    });
    // built and its thread are gone by now, so the two pointers are only compared.
    EXPECT_NE(owner, nullptr);
    EXPECT_EQ(owner, expected);
}

TEST_F(FPObserverTest, WaitingForAnEmptyQueueReturnsAtOnce)
{
    EXPECT_TRUE(WaitForPendingUpdates(0));
    // Without a time limit this would hang the test if an empty queue did not return at once.
    EXPECT_TRUE(WaitForPendingUpdates(kThreadNoTimeLimit));
}

TEST_F(FPObserverTest, WaitingWhileNoLoopRunsReturnsAtOnceInsteadOfForever)
{
    FPSubject subject;
    RecordingObserver observer;
    subject.Attach(&observer);
    bool waited = false;
    OnAnotherThread([&] {
        subject.Notify(1, nullptr);
        // This thread is blocked until the worker ends and so cannot drain. A real wait would
        // never finish, so the call returns true although the notification is still queued.
        waited = WaitForPendingUpdates(kThreadNoTimeLimit);
    });
    EXPECT_TRUE(waited);
    // Giving up the wait must not lose the notification, and code 1 still arrives here.
    DeliverPendingUpdates();
    EXPECT_EQ(observer.Codes(), (std::vector<int32_t>{1}));
    subject.Detach(&observer);
}

} // namespace
