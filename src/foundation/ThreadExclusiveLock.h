#pragma once

class ThreadExclusiveResource;

// A scoped holder of a ThreadExclusiveResource; releases it when held.
class ThreadExclusiveLock {
public:
    ThreadExclusiveLock(ThreadExclusiveResource& resource, bool lockNow);
    ~ThreadExclusiveLock();

    ThreadExclusiveLock(const ThreadExclusiveLock&) = delete;
    ThreadExclusiveLock& operator=(const ThreadExclusiveLock&) = delete;

    void Acquire();
    void Release();
    bool IsHeld() const { return held_; }

private:
    bool held_ = false;
    ThreadExclusiveResource* resource_;
};
