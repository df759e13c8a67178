/*
 * Passes message objects straight to the server half in the same process. One lock shared by the
 * pairs guards both peer pointers, and a half that disconnects or is destroyed clears both, so
 * neither is left pointing at a half that has gone.
 */
#include "net/NetClientLocalConnection.h"

#include "net/NetMessage.h"
#include "net/NetServerLocalConnection.h"
#include "pod/CPtr.h"

NetClientLocalConnection::NetClientLocalConnection() = default;

NetClientLocalConnection::~NetClientLocalConnection()
{
    std::lock_guard<std::recursive_mutex> lock(NetServerLocalConnection::GetPairLock());
    if (m_peer != nullptr)
        m_peer->m_peer = nullptr;
    m_peer = nullptr;
}

void NetClientLocalConnection::Send(NetMessage* message)
{
    // Taken before the checks, so that a message refused here or left without a peer is still
    // freed.
    CPtr<NetMessage> held(message);
    if (message == nullptr || IsClosed())
        return;
    std::lock_guard<std::recursive_mutex> lock(NetServerLocalConnection::GetPairLock());
    if (m_peer != nullptr)
        m_peer->MessageReceived(message);
}

void NetClientLocalConnection::Disconnect()
{
    {
        std::lock_guard<std::recursive_mutex> lock(NetServerLocalConnection::GetPairLock());
        if (m_peer != nullptr)
            m_peer->m_peer = nullptr;
        m_peer = nullptr;
    }
    NetClientConnection::Disconnect();
}

void NetClientLocalConnection::CloseNow()
{
    NetServerLocalConnection* peer = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(NetServerLocalConnection::GetPairLock());
        // The peer's Disconnect unlinks the pair, so the pointer is copied first; the lock is not
        // held across either Disconnect.
        peer = m_peer;
    }
    if (peer != nullptr)
        peer->Disconnect();
    Disconnect();
}

void NetClientLocalConnection::WriteBytes(const std::uint8_t*, std::int32_t) {}

std::string NetClientLocalConnection::GetPeerName() const
{
    return "this machine's server";
}

NetServerLocalConnection* NetClientLocalConnection::GetPeer() const
{
    std::lock_guard<std::recursive_mutex> lock(NetServerLocalConnection::GetPairLock());
    return m_peer;
}
