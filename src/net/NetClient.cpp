/*
 * Attaches a client to a connection and routes what arrives on it. Connect and ConnectLocal both
 * attach through SetConnection; delivered messages then enter at OnConnectionMessage and pass
 * through Handle to OnMessage, where a disconnect message leads to OnDisconnected and so to
 * detaching. The connection pointer is atomic for plain reads, but only the lock keeps a
 * connection from being detached in the middle of a send.
 */
#include "net/NetClient.h"

#include "net/NetClientLocalConnection.h"
#include "net/NetClientRemoteConnection.h"
#include "net/NetDataVersions.h"
#include "net/NetDisconnectMessage.h"
#include "net/NetErrorEvent.h"
#include "net/NetEventQueue.h"
#include "net/NetException.h"
#include "net/NetMessage.h"
#include "net/NetServer.h"
#include "net/NetServerLocalConnection.h"
#include "pod/CPtr.h"

#include <memory>

NetClient::NetClient() = default;

NetClient::~NetClient()
{
    Shutdown();
    PurgeNetEvents(this);
}

bool NetClient::Handle(NetMessage* message)
{
    return NetMessageHandler::Handle(message);
}

bool NetClient::OnMessage(NetMessage* message)
{
    if (message != nullptr && GetClassID(*message) == NetDisconnectMessage::kClassID) {
        OnDisconnected();
        return true;
    }
    return false;
}

void NetClient::OnConnected() {}

void NetClient::OnDisconnected()
{
    NetClientConnection* connection = m_connection.load();
    if (connection == nullptr)
        return;
    // The handler goes first, so that events still queued for the connection find no client to
    // deliver to.
    connection->SetHandler(nullptr);
    // Waits for a send on another thread to end: the connection may be
    // destroyed as soon as this returns.
    const std::lock_guard lock(m_connectionLock);
    m_connection.store(nullptr);
}

void NetClient::OnConnectionError(std::int32_t)
{
    NetClientConnection* connection = m_connection.load();
    if (connection != nullptr && !connection->IsClosed())
        connection->CloseNow();
}

void NetClient::OnConnectionMessage(NetMessage* message)
{
    // Held for the call: a handler may let go of the last other reference.
    CPtr<NetMessage> held(message);
    if (!Handle(message)) {
        // The pointer is loaded only after Handle has returned, because handling the message may
        // have detached the connection.
        if (NetClientConnection* connection = m_connection.load(); connection != nullptr && message != nullptr)
            connection->LogClosing("the game does not handle a message of class " +
                                   std::to_string(GetClassID(*message)));
        OnConnectionError(NetErrorEvent::kUnhandledMessage);
    }
}

void NetClient::Send(NetMessage* message)
{
    CPtr<NetMessage> held(message);
    // The pointer is read under the lock and used before it is released, so OnDisconnected cannot
    // finish while the send is running.
    const std::lock_guard lock(m_connectionLock);
    if (NetClientConnection* connection = m_connection.load())
        connection->Send(message);
}

void NetClient::SetConnection(NetClientConnection* connection)
{
    {
        const std::lock_guard lock(m_connectionLock);
        m_connection.store(connection);
    }
    if (connection != nullptr) {
        connection->SetReceivableClasses(m_receivable, m_registry);
        connection->SetHandler(this);
        connection->SetDataVersion(NetDataVersion::kConnected);
    }
}

void NetClient::ConnectLocal(NetServer& server)
{
    auto* serverHalf = new NetServerLocalConnection();
    auto* clientHalf = new NetClientLocalConnection();
    serverHalf->SetPeer(clientHalf);
    SetConnection(clientHalf);
    // The client half is linked and attached by now, so whatever the server sends while it takes
    // its half has a handler.
    server.OnUserJoined(serverHalf);
    OnConnected();
}

void NetClient::Connect(NetClientRemoteConnection* connection)
{
    std::unique_ptr<NetClientRemoteConnection> owned(connection);
    owned->Connect();
    SetConnection(owned.release());
    OnConnected();
}

void NetClient::Shutdown()
{
    NetClientConnection* connection = m_connection.load();
    if (connection == nullptr)
        return;
    if (!connection->IsClosed())
        connection->CloseNow();
    // The qualified call bypasses overrides: shutting down detaches the connection without telling
    // a derived client that it has ended.
    NetClient::OnDisconnected();
}

void NetClient::SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry)
{
    m_receivable = classes;
    m_registry = registry;
}
