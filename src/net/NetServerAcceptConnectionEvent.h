#pragma once

#include "net/NetEvent.h"

#include <memory>

class NetServer;
class NetServerConnection;

// A peer a listener has accepted, for its server. Until it is handled the
// event owns the new connection: when the server goes first, the server
// purges the event and the connection goes with it.
class NetServerAcceptConnectionEvent final : public NetEvent
{
public:
    NetServerAcceptConnectionEvent(NetServer& server, std::unique_ptr<NetServerConnection> connection);
    ~NetServerAcceptConnectionEvent() override;

    // The server takes the connection (OnUserJoined), which then starts receiving.
    void Dispatch() override;
    // The server.
    bool RefersTo(const void* object) const override;

private:
    NetServer& m_server;
    std::unique_ptr<NetServerConnection> m_connection;
};
