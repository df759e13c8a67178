/*
 * Keeps the observer's side of its attachments and passes notifications on to Update, with
 * QueueUpdate handing them to the process-wide queue for the owner thread. One lock shared by all
 * observers guards the subject lists and the queueing. Teardown depends on its order: detach from
 * the subjects, purge the queue, then wait for deliveries already running.
 */
#include "foundation/FPObserver.h"

#include "foundation/FPNotificationQueue.h"
#include "foundation/FPSubject.h"
#include "foundation/Thread.h"
#include "foundation/ThreadResource.h"
#include "platform/PlatformMessageLoop.h"

#include <algorithm>
#include <mutex>

namespace {

std::atomic<int32_t> nextObserverSerial{1};

} // namespace

ThreadResource& GetFPObserverLock()
{
    // Never destroyed: observers may outlive static destruction.
    static ThreadResource* lock = new ThreadResource;
    return *lock;
}

int32_t NextObserverSerial()
{
    return nextObserverSerial.fetch_add(1);
}

FPObserver::FPObserver()
    : ownerThread_(GetCurrentThreadObject())
    , serialNumber_(NextObserverSerial())
{
    std::lock_guard<ThreadResource> lock(GetFPObserverLock());
    enabled_.store(true);
}

FPObserver::~FPObserver()
{
    // When a derived destructor has already made this call, subjects_ is empty and only the purge
    // and the wait are repeated.
    StopObserving();
}

void FPObserver::StopObserving()
{
    FPNotificationQueue& queue = FPNotificationQueue::Get();
    {
        std::lock_guard<ThreadResource> lock(GetFPObserverLock());
        while (!subjects_.empty()) {
            FPSubject* subject = subjects_.front();
            // The loop ends only if every pass shortens subjects_, so DetachLocked has to bring
            // about the removal of the entry; an entry its subject no longer knows is dropped
            // here.
            if (subject->IsAttached(this)) {
                subject->DetachLocked(this);
            } else {
                subjects_.erase(subjects_.begin());
            }
        }
        // Still under the observer lock, which QueueUpdate also takes, so no update can slip in
        // between the detaching and the purge.
        queue.Purge(this);
    }
    // Outside the observer lock: the delivery being waited for may take it.
    queue.WaitForDeliveriesToEnd(this);
}

void FPObserver::Update(int32_t, void*)
{
}

bool FPObserver::DeleteWhenDetached()
{
    std::lock_guard<ThreadResource> lock(GetFPObserverLock());
    return false;
}

void FPObserver::DeliverUpdate(int32_t code, void* data)
{
    // Tested at delivery, not at queueing: an update queued while enabled is lost if the observer
    // is disabled before its turn.
    if (enabled_.load()) {
        Update(code, data);
    }
}

void FPObserver::QueueUpdate(int32_t code, void* data)
{
    FPNotificationQueue& queue = FPNotificationQueue::Get();
    {
        std::lock_guard<ThreadResource> lock(GetFPObserverLock());
        queue.Enqueue(FPPendingUpdate{this, ownerThread_, code, data});
    }
    // The flag goes up before the wake-up, so the idle step the wake-up
    // brings always finds it.
    queue.SetDeliveriesPending();
    WakeUserInterfaceLoop();
}

int FPObserver::CountAttachmentsTo(const FPSubject* subject) const
{
    std::lock_guard<ThreadResource> lock(GetFPObserverLock());
    return static_cast<int>(std::count(subjects_.begin(), subjects_.end(), subject));
}

void FPObserver::AddSubject(FPSubject* subject)
{
    std::lock_guard<ThreadResource> lock(GetFPObserverLock());
    subjects_.push_back(subject);
}

void FPObserver::RemoveSubject(FPSubject* subject)
{
    // StopObserving already holds this lock while it detaches, so ThreadResource must let its
    // holder enter again.
    std::lock_guard<ThreadResource> lock(GetFPObserverLock());
    auto found = std::find(subjects_.begin(), subjects_.end(), subject);
    if (found != subjects_.end()) {
        // Removes one entry only, as a subject attached twice is listed twice.
        subjects_.erase(found);
    }
}
