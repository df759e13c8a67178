#pragma once

#include "foundation/ThreadExclusiveResource.h"

#include <atomic>
#include <cstdint>
#include <vector>

class FPObserver;

// The code a subject sends, with its own address as data, as it ends.
inline constexpr int32_t kFPSubjectDestroyedCode = 1000;

// An observable object. Notify reaches every attached observer on the
// observer's own thread: at once when that is the notifying thread, else
// through the notification queue. Notify never waits for a queued delivery.
class FPSubject {
public:
    FPSubject();
    // Sends kFPSubjectDestroyedCode, then detaches every observer.
    virtual ~FPSubject();

    FPSubject(const FPSubject&) = delete;
    FPSubject& operator=(const FPSubject&) = delete;

    // Attaching one observer twice makes it hear each notification twice;
    // each Detach then removes one attachment.
    void Attach(FPObserver* observer);
    bool IsAttached(const FPObserver* observer) const;
    // Removes one attachment; deletes the observer when it asks for that.
    void Detach(FPObserver* observer);

    // An observer may attach or detach (itself or others), or be destroyed,
    // from inside its Update: observers detached meanwhile are skipped.
    void Notify(int32_t code, void* data);

    void SetNotificationsEnabled(bool enabled) { notificationsEnabled_.store(enabled); }
    bool AreNotificationsEnabled() const { return notificationsEnabled_.load(); }

private:
    friend class FPObserver;

    struct ListedObserver {
        FPObserver* observer;
        int32_t serialNumber;
    };

    // Under the observer lock: removes one attachment; true when there was one.
    bool DetachLocked(FPObserver* observer);
    // Under the observer lock: still attached, and still the same observer.
    bool IsStillListed(const ListedObserver& listed) const;

    std::vector<FPObserver*> observers_;
    std::atomic<bool> notificationsEnabled_{true};
    // Guards observers_; taken inside the observer lock, never the reverse.
    mutable ThreadExclusiveResource lock_;
};
