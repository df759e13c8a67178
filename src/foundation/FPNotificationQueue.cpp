/*
 * Carries notifications between threads: any thread appends updates under one mutex, and the
 * owning thread later takes out its own and runs them with the mutex released. Deliveries in
 * progress are recorded beside the queue, so that tearing down an observer can purge what is still
 * queued and then wait for what was already taken out. One condition variable serves both kinds of
 * waiter, those waiting for the queue to drain and those waiting for a delivery to end, so each
 * rechecks its own condition on waking.
 */
#include "foundation/FPNotificationQueue.h"

#include "foundation/FPObserver.h"
#include "foundation/Thread.h"
#include "foundation/ThreadTimeout.h"
#include "platform/PlatformMessageLoop.h"

#include <algorithm>
#include <chrono>

namespace {

// A waiter looks this often whether the loop it waits for still runs.
constexpr auto kWaitSlice = std::chrono::milliseconds(10);

} // namespace

FPNotificationQueue& FPNotificationQueue::Get()
{
    // Never destroyed: observers may outlive static destruction.
    static FPNotificationQueue* queue = new FPNotificationQueue;
    return *queue;
}

void FPNotificationQueue::Enqueue(const FPPendingUpdate& update)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // No notification here: both waits are for entries to disappear, so an added one cannot end
    // either of them.
    updates_.push_back(update);
}

void FPNotificationQueue::Purge(const FPObserver* observer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(updates_, [observer](const FPPendingUpdate& update) { return update.observer == observer; });
    // The purge may have removed the last update WaitForPending was waiting for.
    changed_.notify_all();
}

void FPNotificationQueue::DeliverPending()
{
    // Null on the user-interface thread, which therefore matches the updates whose ownerThread is
    // null.
    Thread* const self = GetCurrentThreadObject();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // From the front each time: the queue may have changed meanwhile.
        auto found = std::find_if(updates_.begin(), updates_.end(),
                                  [self](const FPPendingUpdate& update) { return update.ownerThread == self; });
        if (found == updates_.end()) {
            break;
        }
        const FPPendingUpdate update = *found;
        updates_.erase(found);
        // Recorded before the mutex is released, in the same locked stretch as the erase.
        // Otherwise a teardown on another thread could purge, find neither a queued update nor a
        // running delivery, and let the observer go just before it is called.
        BeginDeliveryLocked(update.observer);
        // The observer's code may queue, purge or destroy observers, and each of these takes
        // mutex_, which is not recursive.
        lock.unlock();
        try {
            update.observer->DeliverUpdate(update.code, update.data);
        } catch (...) {
            // The record must go on this path too, or WaitForDeliveriesToEnd on another thread
            // would never return. The failed update is not put back; later ones stay queued.
            lock.lock();
            EndDeliveryLocked(update.observer);
            throw;
        }
        lock.lock();
        // The pointer is only compared here, not followed, so the observer may have been destroyed
        // during its own update.
        EndDeliveryLocked(update.observer);
    }
    changed_.notify_all();
}

void FPNotificationQueue::DeliverSignalled()
{
    // The flag is lowered before the drain. Lowering it afterwards could wipe out a signal raised
    // for an update that the drain had just missed.
    if (deliveriesPending_.exchange(false)) {
        DeliverPending();
    }
}

bool FPNotificationQueue::WaitForPending(uint32_t timeout)
{
    const bool noLimit = IsThreadNoTimeLimit(timeout);
    const auto deadline = std::chrono::steady_clock::now() + ThreadTimeoutDuration(noLimit ? 0 : timeout);
    Thread::InterruptibleWait interruptible(mutex_, changed_);
    Thread* const self = interruptible.GetThread();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (!HasUserInterfaceDeliveriesLocked()) {
                return true;
            }
            // Nobody else will drain the queue: waiting would never end.
            if (!IsUserInterfaceLoopRunning() || IsUserInterfaceLoopThread()) {
                return true;
            }
            if (self != nullptr && self->IsTerminateRequested()) {
                break;
            }
            // Waits are cut into slices so the loop and termination checks above are repeated; a
            // 25 ms timeout is waited out in steps of roughly 10, 10 and 5 ms.
            auto until = std::chrono::steady_clock::now() + kWaitSlice;
            if (!noLimit) {
                if (std::chrono::steady_clock::now() >= deadline) {
                    break;
                }
                until = std::min(until, deadline);
            }
            changed_.wait_until(lock, until);
        }
    }
    if (self != nullptr) {
        // Reached after the inner block has released mutex_, so an exception from here does not
        // leave with the queue locked.
        self->CheckTerminated();
    }
    WakeUserInterfaceLoop();
    return false;
}

size_t FPNotificationQueue::CountPending() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return updates_.size();
}

size_t FPNotificationQueue::CountPendingFor(const FPObserver* observer) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<size_t>(std::count_if(updates_.begin(), updates_.end(), [observer](const FPPendingUpdate& update) {
        return update.observer == observer;
    }));
}

void FPNotificationQueue::WaitForDeliveriesToEnd(const FPObserver* observer)
{
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this, observer, self] {
        return std::none_of(deliveries_.begin(), deliveries_.end(), [observer, self](const Delivery& delivery) {
            // The caller's own deliveries are left out: an observer destroyed inside its own
            // update would otherwise wait for itself.
            return delivery.observer == observer && delivery.thread != self;
        });
    });
}

// Counts queued updates only; one already taken out no longer holds a waiter back, even while it
// runs. The caller must hold mutex_.
bool FPNotificationQueue::HasUserInterfaceDeliveriesLocked() const
{
    // The user-interface thread has no Thread object.
    return std::any_of(updates_.begin(), updates_.end(),
                       [](const FPPendingUpdate& update) { return update.ownerThread == nullptr; });
}

void FPNotificationQueue::BeginDeliveryLocked(const FPObserver* observer)
{
    deliveries_.push_back(Delivery{observer, std::this_thread::get_id()});
}

void FPNotificationQueue::EndDeliveryLocked(const FPObserver* observer)
{
    const std::thread::id self = std::this_thread::get_id();
    auto found = std::find_if(deliveries_.rbegin(), deliveries_.rend(), [observer, self](const Delivery& delivery) {
        return delivery.observer == observer && delivery.thread == self;
    });
    if (found != deliveries_.rend()) {
        // The search runs backwards to drop the innermost of nested deliveries. A reverse
        // iterator's base lies one element further on: for a match at index 2, found.base() is
        // index 3 and next(found).base() is index 2.
        deliveries_.erase(std::next(found).base());
    }
    changed_.notify_all();
}

FPNotificationQueue::DeliveryInProgress::DeliveryInProgress(FPNotificationQueue& queue, const FPObserver* observer)
    : queue_(queue)
    , observer_(observer)
{
    std::lock_guard<std::mutex> lock(queue_.mutex_);
    queue_.BeginDeliveryLocked(observer_);
}

FPNotificationQueue::DeliveryInProgress::~DeliveryInProgress()
{
    std::lock_guard<std::mutex> lock(queue_.mutex_);
    queue_.EndDeliveryLocked(observer_);
}

void DeliverPendingUpdates()
{
    FPNotificationQueue::Get().DeliverPending();
}

void DeliverSignalledUpdates()
{
    FPNotificationQueue::Get().DeliverSignalled();
}

bool WaitForPendingUpdates(uint32_t timeout)
{
    return FPNotificationQueue::Get().WaitForPending(timeout);
}
