#pragma once

#include "net/NetServerConnection.h"

#include <mutex>

class NetClientLocalConnection;

// The server half of a pair of connections inside one process (see
// NetClientLocalConnection).
class NetServerLocalConnection final : public NetServerConnection
{
public:
    NetServerLocalConnection();
    ~NetServerLocalConnection() override;

    // Links the two halves both ways.
    void SetPeer(NetClientLocalConnection* peer);

    void Send(NetMessage* message) override;
    void Disconnect() override;
    void CloseNow() override;
    void WriteBytes(const std::uint8_t* bytes, std::int32_t length) override;
    std::string GetPeerName() const override;

    NetClientLocalConnection* GetPeer() const;

    // Guards the links of every pair: a half may send from another thread (the
    // simulation thread's minute reports) while the interface thread closes.
    static std::recursive_mutex& GetPairLock();

private:
    friend class NetClientLocalConnection;

    NetClientLocalConnection* m_peer = nullptr;
};
