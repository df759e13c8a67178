#include "net/NetSocketWatcher.h"

#include "foundation/Thread.h"
#include "net/NetEvent.h"
#include "net/NetEventQueue.h"

#include <vector>

class NetSocketWatcher::WatchThread final : public Thread
{
public:
    explicit WatchThread(NetSocketWatcher& watcher) : m_watcher(watcher) {}
    ~WatchThread() override
    {
        // The body waits in the poller: wake it so it sees the request.
        RequestStop();
    }
    void RequestStop()
    {
        // The wake stays pending until the body next waits, so the body sees
        // the flag however far it has got.
        m_watcher.m_stopping.store(true);
        m_watcher.m_poller.Wake();
        Terminate();
    }

protected:
    void Run() override { m_watcher.Run(*this); }

private:
    NetSocketWatcher& m_watcher;
};

namespace
{
// A watched socket has become readable, or a timer is due: the handler runs
// when the event is dispatched, if its socket or timer still exists.
class NetSocketWatcherEvent final : public NetEvent
{
public:
    using Handle = void (NetSocketWatcher::*)(std::uint64_t);
    NetSocketWatcherEvent(NetSocketWatcher& watcher, Handle handle, std::uint64_t key)
        : m_watcher(watcher), m_handle(handle), m_key(key)
    {
    }
    void Dispatch() override
    {
        std::unique_ptr<NetSocketWatcherEvent> self(this);
        (m_watcher.*m_handle)(m_key);
    }

private:
    NetSocketWatcher& m_watcher;
    Handle m_handle;
    std::uint64_t m_key;
};
} // namespace

NetSocketWatcher& NetSocketWatcher::Get()
{
    // Made after the event queue, so it goes first at the end of the program.
    CountQueuedNetEvents();
    static NetSocketWatcher watcher;
    return watcher;
}

NetSocketWatcher::NetSocketWatcher() = default;

NetSocketWatcher::~NetSocketWatcher()
{
    std::unique_ptr<WatchThread> thread;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        thread = std::move(m_thread);
    }
    thread.reset();
}

std::uint64_t NetSocketWatcher::Watch(int descriptor, Handler onReadable)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const std::uint64_t key = m_nextKey++;
    m_watched[key] = Watched{descriptor, std::move(onReadable)};
    EnsureThread();
    m_poller.Add(descriptor, key);
    return key;
}

void NetSocketWatcher::Unwatch(std::uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_watched.find(key);
    if (found == m_watched.end())
        return;
    m_poller.Remove(found->second.descriptor);
    m_watched.erase(found);
}

std::uint64_t NetSocketWatcher::StartTimer(std::uint32_t milliseconds, Handler onDue)
{
    std::uint64_t key = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        key = m_nextKey++;
        m_timers[key] =
            Timer{std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds), std::move(onDue), false};
        EnsureThread();
    }
    m_poller.Wake();
    return key;
}

void NetSocketWatcher::CancelTimer(std::uint64_t key)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_timers.erase(key) == 0)
            return;
    }
    m_poller.Wake();
}

std::size_t NetSocketWatcher::CountWatched() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_watched.size();
}

std::size_t NetSocketWatcher::CountTimers() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_timers.size();
}

void NetSocketWatcher::EnsureThread()
{
    if (m_thread)
        return;
    m_thread = std::make_unique<WatchThread>(*this);
    m_thread->Start();
}

void NetSocketWatcher::Run(Thread& thread)
{
    std::vector<std::uint64_t> ready;
    std::vector<std::unique_ptr<NetEvent>> due;
    for (;;) {
        if (m_stopping.load())
            return;
        thread.CheckTerminated();
        // Sleeps until a socket is ready, a timer is due or something changes.
        int timeout = -1;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            const auto now = std::chrono::steady_clock::now();
            for (const auto& [key, timer] : m_timers) {
                if (timer.posted)
                    continue;
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(timer.due - now).count();
                const int wait = left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
                if (timeout < 0 || wait < timeout)
                    timeout = wait;
            }
        }
        m_poller.Wait(ready, timeout);
        if (m_stopping.load())
            return;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            for (const std::uint64_t key : ready) {
                // A socket let go meanwhile is not reported.
                if (m_watched.count(key) != 0)
                    due.push_back(std::make_unique<NetSocketWatcherEvent>(*this, &NetSocketWatcher::HandleReadable, key));
            }
            const auto now = std::chrono::steady_clock::now();
            for (auto& [key, timer] : m_timers) {
                if (timer.posted || timer.due > now)
                    continue;
                timer.posted = true;
                due.push_back(std::make_unique<NetSocketWatcherEvent>(*this, &NetSocketWatcher::HandleTimer, key));
            }
        }
        // Posted outside the lock: with no target the events run right here.
        for (std::unique_ptr<NetEvent>& event : due)
            PostNetEvent(std::move(event));
        due.clear();
    }
}

void NetSocketWatcher::HandleReadable(std::uint64_t key)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_watched.find(key);
        if (found == m_watched.end())
            return;
        handler = found->second.handler;
    }
    handler();
    // Reported again only now that its handler has read what it would.
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_watched.find(key);
    if (found != m_watched.end())
        m_poller.Rearm(found->second.descriptor, key);
}

void NetSocketWatcher::HandleTimer(std::uint64_t key)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        auto found = m_timers.find(key);
        if (found == m_timers.end())
            return;
        handler = std::move(found->second.handler);
        m_timers.erase(found);
    }
    handler();
}
