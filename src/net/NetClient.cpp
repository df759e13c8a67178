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
    if (m_connection != nullptr) {
        m_connection->SetHandler(nullptr);
        m_connection = nullptr;
    }
}

void NetClient::OnConnectionError(std::int32_t)
{
    if (m_connection != nullptr && !m_connection->IsClosed())
        m_connection->CloseNow();
}

void NetClient::OnConnectionMessage(NetMessage* message)
{
    // Held for the call: a handler may let go of the last other reference.
    CPtr<NetMessage> held(message);
    if (!Handle(message)) {
        if (m_connection != nullptr && message != nullptr)
            m_connection->LogClosing("the game does not handle a message of class " +
                                     std::to_string(GetClassID(*message)));
        OnConnectionError(NetErrorEvent::kUnhandledMessage);
    }
}

void NetClient::Send(NetMessage* message)
{
    CPtr<NetMessage> held(message);
    if (m_connection != nullptr)
        m_connection->Send(message);
}

void NetClient::SetConnection(NetClientConnection* connection)
{
    m_connection = connection;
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
    if (m_connection == nullptr)
        return;
    if (!m_connection->IsClosed())
        m_connection->CloseNow();
    NetClient::OnDisconnected();
}

void NetClient::SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry)
{
    m_receivable = classes;
    m_registry = registry;
}
