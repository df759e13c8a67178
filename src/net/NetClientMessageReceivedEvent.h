#pragma once

#include "net/NetEvent.h"
#include "pod/CPtr.h"

class NetClientConnection;
class NetMessage;

// A message decoded on a client connection, for the connection's handler.
class NetClientMessageReceivedEvent final : public NetEvent
{
public:
    NetClientMessageReceivedEvent(NetClientConnection& connection, NetMessage* message);
    ~NetClientMessageReceivedEvent() override;

    // Sets the message's connection and hands it to the handler, when the
    // connection still has one.
    void Dispatch() override;
    // The connection, or its handler.
    bool RefersTo(const void* object) const override;

private:
    NetClientConnection& m_connection;
    CPtr<NetMessage> m_message;
};
