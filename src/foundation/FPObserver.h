#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class FPSubject;
class Thread;
class ThreadResource;

// An object that hears the notifications of the subjects it is attached to,
// always on its own thread: the thread that built it. A notification made on
// another thread is queued and delivered when the user-interface loop next
// goes idle, so observers that are to hear other threads are built on the
// user-interface thread.
//
// Destroying an observer detaches it from every subject, drops its queued
// deliveries and waits for a delivery to it that another thread is making;
// afterwards nothing reaches it.
class FPObserver {
public:
    FPObserver();
    virtual ~FPObserver();

    FPObserver(const FPObserver&) = delete;
    FPObserver& operator=(const FPObserver&) = delete;

    // One notification, on this observer's own thread. The base does
    // nothing, so an override can pass on the codes it does not handle.
    virtual void Update(int32_t code, void* data) = 0;

    // Asked after each detachment: true makes the detaching subject delete
    // the observer.
    virtual bool DeleteWhenDetached();

    // Update, when the observer is enabled.
    void DeliverUpdate(int32_t code, void* data);
    // Queues the delivery for this observer's thread and wakes the
    // user-interface loop.
    void QueueUpdate(int32_t code, void* data);

    // A disabled observer drops its deliveries.
    void SetEnabled(bool enabled) { enabled_.store(enabled); }
    bool IsEnabled() const { return enabled_.load(); }

    // The Thread that built the observer; null for the user-interface thread
    // and every other thread not started through Thread.
    Thread* GetOwnerThread() const { return ownerThread_; }
    // Unique within a run, from 1 upward.
    int32_t GetSerialNumber() const { return serialNumber_; }

    // The number of attachments to the subject this observer records.
    int CountAttachmentsTo(const FPSubject* subject) const;

    // Detaches from every subject, drops the queued deliveries and waits for
    // a delivery another thread is making. The destructor does this last; a
    // derived observer that may be destroyed on another thread than its own
    // calls it first in its destructor, before its own members go.
    void StopObserving();

private:
    friend class FPSubject;

    // Both under the observer lock.
    void AddSubject(FPSubject* subject);
    void RemoveSubject(FPSubject* subject);

    std::vector<FPSubject*> subjects_;
    std::atomic<bool> enabled_{false};
    Thread* const ownerThread_;
    const int32_t serialNumber_;
};

// The process-wide lock of every observer's subjects and of each queueing.
// Lock order, everywhere: observer lock, then a subject's lock, then the
// notification queue's lock.
ThreadResource& GetFPObserverLock();

// The next observer serial number: 1 for the first observer of a run.
int32_t NextObserverSerial();
