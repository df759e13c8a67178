#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class FPObserver;
class Thread;

// One delivery waiting for its observer's thread.
struct FPPendingUpdate {
    FPObserver* observer;
    Thread* ownerThread;
    int32_t code;
    void* data;
};

// The one process-wide queue of notifications made on one thread for an
// observer of another. The user-interface loop drains it at its idle step;
// the simulation thread waits for it to drain at the end of each pass.
class FPNotificationQueue {
public:
    static FPNotificationQueue& Get();

    FPNotificationQueue() = default;
    FPNotificationQueue(const FPNotificationQueue&) = delete;
    FPNotificationQueue& operator=(const FPNotificationQueue&) = delete;

    void Enqueue(const FPPendingUpdate& update);
    // Removes every delivery for the observer.
    void Purge(const FPObserver* observer);

    // Delivers, in order, every delivery for the calling thread's observers.
    void DeliverPending();
    // When the deliveries-pending flag is up: lowers it and delivers.
    void DeliverSignalled();
    void SetDeliveriesPending() { deliveriesPending_.store(true); }

    // True when nothing is left to wait for: no delivery for the
    // user-interface thread is queued, or no running user-interface loop
    // (other than the caller) could deliver it. Waits at most the timeout
    // (kThreadNoTimeLimit: no limit). False when deliveries remain after it,
    // and the loop is woken again. On a Thread asked to terminate the wait
    // ends with Thread::ThreadTerminatedException.
    bool WaitForPending(uint32_t timeout);

    size_t CountPending() const;
    size_t CountPendingFor(const FPObserver* observer) const;

    // Marks a delivery to an observer as running on the calling thread for
    // as long as it lives; a destruction of that observer on another thread
    // waits for it.
    class DeliveryInProgress {
    public:
        DeliveryInProgress(FPNotificationQueue& queue, const FPObserver* observer);
        ~DeliveryInProgress();
        DeliveryInProgress(const DeliveryInProgress&) = delete;
        DeliveryInProgress& operator=(const DeliveryInProgress&) = delete;

    private:
        FPNotificationQueue& queue_;
        const FPObserver* observer_;
    };

    // Waits while another thread delivers to the observer.
    void WaitForDeliveriesToEnd(const FPObserver* observer);

private:
    struct Delivery {
        const FPObserver* observer;
        std::thread::id thread;
    };

    bool HasUserInterfaceDeliveriesLocked() const;
    void BeginDeliveryLocked(const FPObserver* observer);
    void EndDeliveryLocked(const FPObserver* observer);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FPPendingUpdate> updates_;
    std::vector<Delivery> deliveries_;
    std::atomic<bool> deliveriesPending_{false};
};

// The queue's operations under the names the rest of the game uses.
void DeliverPendingUpdates();
void DeliverSignalledUpdates();
bool WaitForPendingUpdates(uint32_t timeout);
