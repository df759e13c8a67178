#pragma once

#include "net/NetConnection.h"

#include <atomic>

class NetClient;

// A client's end of a connection: it delivers to its handler, the client.
class NetClientConnection : public NetConnection
{
public:
    ~NetClientConnection() override;

    // Posts a received-message event for the handler.
    void MessageReceived(NetMessage* message) override;
    // Stops the threads, then posts the disconnect event, which from then on
    // owns the connection: on the first call only.
    void Disconnect() override;

    // The client delivered to; null when detached. Not owned.
    NetClient* GetHandler() const noexcept { return m_handler.load(); }
    void SetHandler(NetClient* handler) noexcept { m_handler.store(handler); }

private:
    std::atomic<NetClient*> m_handler{nullptr};
    std::atomic<bool> m_disconnectPosted{false};
};
