#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class NetEvent;
class NetEventTargetWindow;

// The process-wide queue of network events and the stack of windows it wakes.
// Any thread posts; the interface thread dispatches. Events posted while the
// stack is empty are handled at once, on the posting thread.

// One entry of the target stack.
struct NetEventTarget
{
    bool valid = false;
    NetEventTargetWindow* window = nullptr;
    std::uint32_t message = 0;
};

// Takes the event; queues it and wakes the top target (or, with none, handles
// every queued event before returning).
void PostNetEvent(std::unique_ptr<NetEvent> event);
// Handles every queued event, those posted meanwhile included. Returns at once
// when another thread is dispatching, or when called from inside a Dispatch.
void DispatchNetEvents();

// A copy of the top entry; an invalid entry when the stack is empty.
NetEventTarget GetNetEventTarget();
// With an empty stack pushes the entry; otherwise overwrites the top.
void SetNetEventTarget(NetEventTargetWindow* window, std::uint32_t message);
// Pushes a copy of the top entry (an invalid one when the stack is empty).
void PushNetEventTarget();
// Undoes a push. Once it returns (as once Set returns) no other thread is
// still waking the window that left the top: its owner may destroy it.
void PopNetEventTarget();

// Destroys, unhandled, every queued event that refers to the object.
void PurgeNetEvents(const void* object);
// Queued events, for tests and the shutdown of a program.
std::size_t CountQueuedNetEvents();
