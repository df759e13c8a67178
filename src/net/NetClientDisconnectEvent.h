#pragma once

#include "net/NetEvent.h"

#include <memory>

class NetClientConnection;

// The end of a client connection. From the moment it is posted it owns the
// connection, which it destroys with itself.
class NetClientDisconnectEvent final : public NetEvent
{
public:
    explicit NetClientDisconnectEvent(NetClientConnection& connection);
    ~NetClientDisconnectEvent() override;

    // Hands a disconnect message to the connection's handler, when it has one.
    void Dispatch() override;
    bool RefersTo(const void* object) const override;

private:
    std::unique_ptr<NetClientConnection> m_connection;
};
