#include "foundation/FPSubject.h"

#include "foundation/FPNotificationQueue.h"
#include "foundation/FPObserver.h"
#include "foundation/Thread.h"
#include "foundation/ThreadExclusiveLock.h"
#include "foundation/ThreadResource.h"

#include <algorithm>
#include <mutex>

FPSubject::FPSubject() = default;

FPSubject::~FPSubject()
{
    Notify(kFPSubjectDestroyedCode, this);
    for (;;) {
        FPObserver* first = nullptr;
        {
            ThreadExclusiveLock lock(lock_, true);
            if (observers_.empty()) {
                break;
            }
            first = observers_.front();
        }
        Detach(first);
    }
}

void FPSubject::Attach(FPObserver* observer)
{
    if (observer == nullptr) {
        return;
    }
    std::lock_guard<ThreadResource> observerLock(GetFPObserverLock());
    {
        ThreadExclusiveLock lock(lock_, true);
        observers_.push_back(observer);
    }
    observer->AddSubject(this);
}

bool FPSubject::IsAttached(const FPObserver* observer) const
{
    ThreadExclusiveLock lock(lock_, true);
    return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
}

void FPSubject::Detach(FPObserver* observer)
{
    bool deleteObserver = false;
    {
        std::lock_guard<ThreadResource> observerLock(GetFPObserverLock());
        // An observer that is not attached may be gone already: leave it be.
        if (DetachLocked(observer)) {
            deleteObserver = observer->DeleteWhenDetached();
        }
    }
    if (deleteObserver) {
        delete observer;
    }
}

bool FPSubject::DetachLocked(FPObserver* observer)
{
    {
        ThreadExclusiveLock lock(lock_, true);
        auto found = std::find(observers_.begin(), observers_.end(), observer);
        if (found == observers_.end()) {
            return false;
        }
        observers_.erase(found);
    }
    observer->RemoveSubject(this);
    return true;
}

bool FPSubject::IsStillListed(const ListedObserver& listed) const
{
    ThreadExclusiveLock lock(lock_, true);
    if (std::find(observers_.begin(), observers_.end(), listed.observer) == observers_.end()) {
        return false;
    }
    // A listed observer is alive while the observer lock is held; a new one
    // at a freed one's address has another serial number.
    return listed.observer->GetSerialNumber() == listed.serialNumber;
}

void FPSubject::Notify(int32_t code, void* data)
{
    if (!notificationsEnabled_.load()) {
        return;
    }
    // Walk a copy, so attachments and detachments made meanwhile (from
    // inside an Update, or on other threads) cannot disturb the walk.
    std::vector<ListedObserver> listed;
    {
        ThreadExclusiveLock lock(lock_, true);
        listed.reserve(observers_.size());
        for (FPObserver* observer : observers_) {
            if (observer != nullptr) {
                listed.push_back(ListedObserver{observer, observer->GetSerialNumber()});
            }
        }
    }
    Thread* const currentThread = GetCurrentThreadObject();
    FPNotificationQueue& queue = FPNotificationQueue::Get();
    for (const ListedObserver& entry : listed) {
        std::unique_lock<ThreadResource> observerLock(GetFPObserverLock());
        if (!IsStillListed(entry)) {
            continue;
        }
        FPObserver* observer = entry.observer;
        if (observer->GetOwnerThread() != currentThread) {
            // Queued under the observer lock, so the observer's destruction
            // either comes first (and it is no longer listed) or purges it.
            observer->QueueUpdate(code, data);
            continue;
        }
        // Registered before the lock is released, so a destruction on
        // another thread waits until this delivery is over.
        FPNotificationQueue::DeliveryInProgress delivery(queue, observer);
        observerLock.unlock();
        observer->DeliverUpdate(code, data);
    }
}
