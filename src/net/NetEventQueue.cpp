#include "net/NetEventQueue.h"

#include "foundation/ThreadResource.h"
#include "net/NetEvent.h"
#include "net/NetEventTargetWindow.h"

#include <atomic>
#include <deque>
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

    ThreadResource dispatchLock;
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
    const NetEventTarget target = GetNetEventTarget();
    if (waiting && target.valid && target.window != nullptr && !state.wakePending.exchange(true))
        target.window->PostNetEventMessage(target.message);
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
    state.posted.store(true);
    const NetEventTarget target = GetNetEventTarget();
    if (target.valid && target.window != nullptr) {
        if (!state.wakePending.exchange(true))
            target.window->PostNetEventMessage(target.message);
        return;
    }
    DispatchNetEvents();
}

void DispatchNetEvents()
{
    NetEventQueueState& state = NetEventQueueGetState();
    if (!state.posted.load())
        return;
    if (!state.dispatchLock.Lock(0))
        return;
    if (state.dispatching) {
        state.dispatchLock.Unlock();
        return;
    }
    // Ends the dispatch however the loop is left.
    struct Finish
    {
        NetEventQueueState& state;
        ~Finish()
        {
            state.dispatching = false;
            state.dispatchLock.Unlock();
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
    }
    NetEventQueueWakeTop(state);
}

void PushNetEventTarget()
{
    NetEventQueueState& state = NetEventQueueGetState();
    std::lock_guard<std::mutex> lock(state.targetLock);
    state.targets.push_back(state.targets.empty() ? NetEventTarget{} : state.targets.back());
}

void PopNetEventTarget()
{
    NetEventQueueState& state = NetEventQueueGetState();
    {
        std::lock_guard<std::mutex> lock(state.targetLock);
        if (!state.targets.empty())
            state.targets.pop_back();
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
