#pragma once

#include "net/NetConnection.h"

#include <atomic>
#include <memory>

class NetServer;
class NetUser;

// A server's end of the connection to one client, with the server's record of
// that client (its user).
class NetServerConnection : public NetConnection
{
public:
    NetServerConnection();
    ~NetServerConnection() override;

    // Posts a received-message event while the connection belongs to a
    // server; otherwise the message is dropped.
    void MessageReceived(NetMessage* message) override;
    // Stops the threads, then posts the disconnect event, which from then on
    // owns the connection: on the first call only.
    void Disconnect() override;

    // The server the connection belongs to; null before it is accepted and
    // after it is removed. Not owned.
    NetServer* GetServer() const noexcept { return m_server.load(); }
    void SetServer(NetServer* server) noexcept { m_server.store(server); }

    // The user the server made for this connection; owned, destroyed with it.
    NetUser* GetUser() const noexcept { return m_user.get(); }
    void SetUser(std::unique_ptr<NetUser> user);

private:
    std::atomic<NetServer*> m_server{nullptr};
    std::unique_ptr<NetUser> m_user;
    std::atomic<bool> m_disconnectPosted{false};
};
