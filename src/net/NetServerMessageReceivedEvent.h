#pragma once

#include "net/NetEvent.h"
#include "pod/CPtr.h"

class NetMessage;
class NetServerConnection;

// A message decoded on a server connection, for the connection's server.
class NetServerMessageReceivedEvent final : public NetEvent
{
public:
    NetServerMessageReceivedEvent(NetServerConnection& connection, NetMessage* message);
    ~NetServerMessageReceivedEvent() override;

    // Sets the message's connection and hands it to the server, when the
    // connection still belongs to one.
    void Dispatch() override;
    // The connection: its events go with it.
    bool RefersTo(const void* object) const override;

private:
    NetServerConnection& m_connection;
    CPtr<NetMessage> m_message;
};
