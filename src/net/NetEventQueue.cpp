#include "net/NetEventQueue.h"

#include "net/NetEvent.h"
#include "net/NetEventTargetWindow.h"

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
// The queue, its targets and the dispatch state, made on first use and kept
// for the whole run.
struct NetEventQueueState
{
    std::mutex queueLock;
    std::deque<std::unique_ptr<NetEvent>> queue;

    std::mutex targetLock;
    std::vector<NetEventTarget> targets;
    // The top entry as posters read it, without the target lock: entries are
    // never changed once made, and every one made is kept to the end.
    std::atomic<const NetEventTarget*> top{nullptr};
    std::vector<std::unique_ptr<NetEventTarget>> entries;
    // Held by a poster while it wakes a window, and taken by every change of
    // the top after it: once a window has left the top, no poster is still
    // inside it, so its owner may destroy it. Taken after the target lock.
    std::mutex wakeLock;

    // Taken without waiting; the thread that holds it may take it again,
    // which the dispatching flag then turns away.
    std::recursive_mutex dispatchLock;
    // Touched only by the thread holding the dispatch lock.
    bool dispatching = false;
    std::atomic<bool> posted{false};
    // A wake has been sent and no dispatch has started since: later posts need
    // not send another.
    std::atomic<bool> wakePending{false};
};

NetEventQueueState& NetEventQueueGetState()
{
    // Never destroyed: threads of other static objects may post while the
    // program ends.
    static NetEventQueueState* state = new NetEventQueueState();
    return *state;
}

// Under the target lock: makes the stack's top the entry posters read, once
// no poster is waking the one before.
void NetEventQueuePublishTop(NetEventQueueState& state)
{
    const NetEventTarget* top = nullptr;
    if (!state.targets.empty() && state.targets.back().valid) {
        state.entries.push_back(std::make_unique<NetEventTarget>(state.targets.back()));
        top = state.entries.back().get();
    }
    const std::lock_guard<std::mutex> wake(state.wakeLock);
    state.top.store(top);
}

std::unique_ptr<NetEvent> NetEventQueueTakeFirst(NetEventQueueState& state)
{
    std::lock_guard<std::mutex> lock(state.queueLock);
    if (state.queue.empty())
        return nullptr;
    std::unique_ptr<NetEvent> event = std::move(state.queue.front());
    state.queue.pop_front();
    return event;
}

// After the targets changed: wakes the new top when events wait.
void NetEventQueueWakeTop(NetEventQueueState& state)
{
    state.wakePending.store(false);
    bool waiting = false;
    {
        std::lock_guard<std::mutex> lock(state.queueLock);
        waiting = !state.queue.empty();
    }
    const std::lock_guard<std::mutex> wake(state.wakeLock);
    const NetEventTarget* target = state.top.load();
    if (waiting && target != nullptr && target->window != nullptr && !state.wakePending.exchange(true))
        target->window->PostNetEventMessage(target->message);
}
} // namespace

void PostNetEvent(std::unique_ptr<NetEvent> event)
{
    if (!event)
        return;
    NetEventQueueState& state = NetEventQueueGetState();
    {
        std::lock_guard<std::mutex> lock(state.queueLock);
        state.queue.push_back(std::move(event));
    }
    if (!state.posted.load())
        state.posted.store(true);
    {
        const std::lock_guard<std::mutex> wake(state.wakeLock);
        const NetEventTarget* target = state.top.load();
        if (target != nullptr && target->window != nullptr) {
            // Once a wake is on its way, later events ride along with it.
            if (!state.wakePending.load() && !state.wakePending.exchange(true))
                target->window->PostNetEventMessage(target->message);
            return;
        }
    }
    DispatchNetEvents();
}

void DispatchNetEvents()
{
    NetEventQueueState& state = NetEventQueueGetState();
    if (!state.posted.load())
        return;
    if (!state.dispatchLock.try_lock())
        return;
    if (state.dispatching) {
        state.dispatchLock.unlock();
        return;
    }
    // Ends the dispatch however the loop is left.
    struct Finish
    {
        NetEventQueueState& state;
        ~Finish()
        {
            state.dispatching = false;
            state.dispatchLock.unlock();
        }
    } finish{state};
    state.dispatching = true;
    state.wakePending.store(false);
    while (std::unique_ptr<NetEvent> event = NetEventQueueTakeFirst(state)) {
        // Every event deletes itself at the end of its own Dispatch.
        event.release()->Dispatch();
    }
}

NetEventTarget GetNetEventTarget()
{
    NetEventQueueState& state = NetEventQueueGetState();
    std::lock_guard<std::mutex> lock(state.targetLock);
    return state.targets.empty() ? NetEventTarget{} : state.targets.back();
}

void SetNetEventTarget(NetEventTargetWindow* window, std::uint32_t message)
{
    NetEventQueueState& state = NetEventQueueGetState();
    {
        std::lock_guard<std::mutex> lock(state.targetLock);
        const NetEventTarget entry{true, window, message};
        if (state.targets.empty())
            state.targets.push_back(entry);
        else
            state.targets.back() = entry;
        NetEventQueuePublishTop(state);
    }
    NetEventQueueWakeTop(state);
}

void PushNetEventTarget()
{
    NetEventQueueState& state = NetEventQueueGetState();
    std::lock_guard<std::mutex> lock(state.targetLock);
    state.targets.push_back(state.targets.empty() ? NetEventTarget{} : state.targets.back());
    NetEventQueuePublishTop(state);
}

void PopNetEventTarget()
{
    NetEventQueueState& state = NetEventQueueGetState();
    {
        std::lock_guard<std::mutex> lock(state.targetLock);
        if (!state.targets.empty())
            state.targets.pop_back();
        NetEventQueuePublishTop(state);
    }
    NetEventQueueWakeTop(state);
}

void PurgeNetEvents(const void* object)
{
    NetEventQueueState& state = NetEventQueueGetState();
    std::vector<std::unique_ptr<NetEvent>> purged;
    {
        std::lock_guard<std::mutex> lock(state.queueLock);
        for (auto it = state.queue.begin(); it != state.queue.end();) {
            if ((*it)->RefersTo(object)) {
                purged.push_back(std::move(*it));
                it = state.queue.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Destroyed outside the lock: a disconnect event destroys its connection,
    // which purges again.
    purged.clear();
}

std::size_t CountQueuedNetEvents()
{
    NetEventQueueState& state = NetEventQueueGetState();
    std::lock_guard<std::mutex> lock(state.queueLock);
    return state.queue.size();
}
