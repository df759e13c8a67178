#pragma once

#include "net/NetClientConnection.h"

class NetServerLocalConnection;

// The client half of a pair of connections inside one process: the host's own
// game client talks to its game server through it. Messages pass as objects,
// without bytes or threads: a send is the peer's receipt.
class NetClientLocalConnection final : public NetClientConnection
{
public:
    NetClientLocalConnection();
    ~NetClientLocalConnection() override;

    // The peer receives the very message object; nothing once closed.
    void Send(NetMessage* message) override;
    // Unlinks the peer, then posts this half's disconnect event.
    void Disconnect() override;
    // Disconnects the peer first, then this half: both post their events,
    // the peer's first.
    void CloseNow() override;
    // Nothing is written: there is no stream.
    void WriteBytes(const std::uint8_t* bytes, std::int32_t length) override;
    std::string GetPeerName() const override;

    NetServerLocalConnection* GetPeer() const;

private:
    friend class NetServerLocalConnection;

    // Not owned; null once either half has disconnected. Guarded by the pairs' lock.
    NetServerLocalConnection* m_peer = nullptr;
};
