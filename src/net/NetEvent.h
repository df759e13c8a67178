#pragma once

// What the message layer reports to the interface thread: a decoded message,
// the end of a connection, an accepted peer, a close request that has reached
// the end of a writer's queue, a stream error. Events are queued from any
// thread (PostNetEvent) and handled one by one on the interface thread.
class NetEvent
{
public:
    NetEvent() = default;
    virtual ~NetEvent();
    NetEvent(const NetEvent&) = delete;
    NetEvent& operator=(const NetEvent&) = delete;

    // Handles the event and then deletes it.
    virtual void Dispatch() = 0;
    // Whether the event holds the object; such events are dropped unhandled
    // when the object goes (PurgeNetEvents).
    virtual bool RefersTo(const void* object) const;
};
