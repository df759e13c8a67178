#pragma once

#include "platform/PlatformSocketPoller.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

class Thread;

// The one thread of the process that watches every socket: it waits on all of
// them at once and, when one can be read (data, a close, a pending peer),
// posts a network event that runs the socket's handler on the interface
// thread. A socket is not reported again until that handler has run, so the
// interface thread reads at its own pace and the watcher never spins; the
// watcher sleeps until a socket or a timer needs it. It also keeps the
// network's timers, which fire the same way.
//
// Watching, unwatching and timers are managed from the interface thread; a
// handler of a socket or timer that has gone meanwhile is simply not called.
class NetSocketWatcher
{
public:
    using Handler = std::function<void()>;

    static NetSocketWatcher& Get();

    NetSocketWatcher();
    ~NetSocketWatcher();
    NetSocketWatcher(const NetSocketWatcher&) = delete;
    NetSocketWatcher& operator=(const NetSocketWatcher&) = delete;

    // Starts watching the descriptor; returns its key.
    std::uint64_t Watch(int descriptor, Handler onReadable);
    void Unwatch(std::uint64_t key);
    // Runs the handler once, on the interface thread, after the delay.
    std::uint64_t StartTimer(std::uint32_t milliseconds, Handler onDue);
    void CancelTimer(std::uint64_t key);

    std::size_t CountWatched() const;
    std::size_t CountTimers() const;

private:
    class WatchThread;
    friend class WatchThread;

    struct Watched
    {
        int descriptor = -1;
        Handler handler;
    };
    struct Timer
    {
        std::chrono::steady_clock::time_point due;
        Handler handler;
        bool posted = false;
    };

    void Run(Thread& thread);
    void EnsureThread();
    void HandleReadable(std::uint64_t key);
    void HandleTimer(std::uint64_t key);

    mutable std::mutex m_lock;
    std::map<std::uint64_t, Watched> m_watched;
    std::map<std::uint64_t, Timer> m_timers;
    std::uint64_t m_nextKey = 1;
    PlatformSocketPoller m_poller;
    std::atomic<bool> m_stopping{false};
    std::unique_ptr<WatchThread> m_thread;
};
