#pragma once

#include "net/NetEvent.h"

#include <memory>

class NetServerConnection;

// The end of a server connection. From the moment it is posted it owns the
// connection, which it destroys with itself.
class NetServerDisconnectEvent final : public NetEvent
{
public:
    explicit NetServerDisconnectEvent(NetServerConnection& connection);
    ~NetServerDisconnectEvent() override;

    // Hands a disconnect message to the connection's server, when it has one.
    void Dispatch() override;
    // The connection, or its server.
    bool RefersTo(const void* object) const override;

private:
    std::unique_ptr<NetServerConnection> m_connection;
};
