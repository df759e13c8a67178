/*
 * Joins the server half to the client half by direct calls, with no socket between them. Each half
 * keeps a plain pointer to the other, and this code reads or changes those links only under the
 * one pair lock. Whichever way this half ends, it clears both pointers, so the client half is not
 * left pointing at it.
 */
#include "net/NetServerLocalConnection.h"

#include "net/NetClientLocalConnection.h"
#include "net/NetMessage.h"
#include "pod/CPtr.h"

NetServerLocalConnection::NetServerLocalConnection() = default;

NetServerLocalConnection::~NetServerLocalConnection()
{
    std::lock_guard<std::recursive_mutex> lock(GetPairLock());
    if (m_peer != nullptr)
        m_peer->m_peer = nullptr;
    m_peer = nullptr;
}

std::recursive_mutex& NetServerLocalConnection::GetPairLock()
{
    // Never destroyed: a half may go at the end of the program.
    static std::recursive_mutex* lock = new std::recursive_mutex();
    return *lock;
}

void NetServerLocalConnection::SetPeer(NetClientLocalConnection* peer)
{
    std::lock_guard<std::recursive_mutex> lock(GetPairLock());
    m_peer = peer;
    if (peer != nullptr)
        peer->m_peer = this;
}

void NetServerLocalConnection::Send(NetMessage* message)
{
    // Taken before the checks, so a message refused by the early return is still released.
    CPtr<NetMessage> held(message);
    if (message == nullptr || IsClosed())
        return;
    // Held through the delivery, so the link cannot be cut halfway. The lock is recursive because
    // the receiver may come back to this pair on the same thread.
    std::lock_guard<std::recursive_mutex> lock(GetPairLock());
    if (m_peer != nullptr)
        m_peer->MessageReceived(message);
}

void NetServerLocalConnection::Disconnect()
{
    {
        // Unlinks before the base class posts the disconnect event, since that event may destroy
        // this object. The lock is let go first.
        std::lock_guard<std::recursive_mutex> lock(GetPairLock());
        if (m_peer != nullptr)
            m_peer->m_peer = nullptr;
        m_peer = nullptr;
    }
    NetServerConnection::Disconnect();
}

void NetServerLocalConnection::CloseNow()
{
    NetClientLocalConnection* peer = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(GetPairLock());
        peer = m_peer;
    }
    // The client half is closed first, from a copy of the link, because this half's own Disconnect
    // clears it.
    if (peer != nullptr)
        peer->Disconnect();
    Disconnect();
}

void NetServerLocalConnection::WriteBytes(const std::uint8_t*, std::int32_t) {}

std::string NetServerLocalConnection::GetPeerName() const
{
    return "this machine's own client";
}

NetClientLocalConnection* NetServerLocalConnection::GetPeer() const
{
    std::lock_guard<std::recursive_mutex> lock(GetPairLock());
    return m_peer;
}
