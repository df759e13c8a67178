#pragma once

#include <mutex>

// A re-entrant lock: the thread that holds it may lock it again, and must
// unlock it as often. Locked through ThreadResourceLock.
class ThreadResource {
public:
    ThreadResource() = default;
    ThreadResource(const ThreadResource&) = delete;
    ThreadResource& operator=(const ThreadResource&) = delete;

    std::recursive_timed_mutex& GetMutex() { return mutex_; }

private:
    std::recursive_timed_mutex mutex_;
};
