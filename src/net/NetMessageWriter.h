#pragma once

#include "foundation/Thread.h"
#include "net/NetMessageQueue.h"

#include <cstddef>
#include <cstdint>

class NetConnection;
class NetMessage;

// The thread that writes a connection's queued messages to its stream, so that
// sending never makes the sender wait for the network. Made with the first
// message sent. With nothing queued it sleeps until a message is queued or it
// is stopped: an idle connection costs no time.
class NetMessageWriter : public Thread
{
public:
    NetMessageWriter(NetConnection& connection, std::int32_t dataVersion);
    ~NetMessageWriter() override;

    // Queues the message and wakes the thread.
    void Enqueue(NetMessage* message);
    // Queues a close request: once every message before it is written, the
    // connection's time-to-die event is posted.
    void EnqueueClose();
    std::size_t GetQueuedCount() const { return m_queue.GetCount(); }

protected:
    void Run() override;

private:
    NetMessageQueue m_queue;
    NetConnection& m_connection;
    std::int32_t m_dataVersion;
};
