/*
 * Keeps the client connections and the listeners that bring them in. A new connection enters
 * through OnUserJoined, which sets it up and lists it; its messages then come to
 * OnConnectionMessage and go through Handle to the hooks and OnMessage. A disconnect message leads
 * to OnUserLeft, which takes the connection off the list, while an unhandled one leads through
 * OnConnectionError to DropConnection. Listeners are owned, but connections are held as plain
 * pointers.
 */
#include "net/NetServer.h"

#include "net/NetDataVersions.h"
#include "net/NetDisconnectMessage.h"
#include "net/NetErrorEvent.h"
#include "net/NetEventQueue.h"
#include "net/NetException.h"
#include "net/NetMessage.h"
#include "net/NetServerConnection.h"
#include "net/NetServerListener.h"
#include "net/NetUser.h"
#include "pod/CPtr.h"

#include <algorithm>
#include <string>

NetServer::NetServer() = default;

NetServer::~NetServer()
{
    // Listeners go first, so that they bring in no new peer while the existing connections are let
    // go.
    for (std::unique_ptr<NetServerListener>& listener : m_listeners)
        listener->Close();
    m_listeners.clear();
    // A copy, because RemoveConnection erases from m_connections during the loop.
    const std::vector<NetServerConnection*> connections = m_connections;
    for (NetServerConnection* connection : connections) {
        // Derived parts are already destroyed at this point, so NetServer's own version is named.
        NetServer::DropConnection(connection);
        NetServer::RemoveConnection(connection);
    }
    // A peer accepted but not yet handed over must not reach a server that is gone.
    PurgeNetEvents(this);
}

bool NetServer::Handle(NetMessage* message)
{
    return NetMessageHandler::Handle(message);
}

bool NetServer::OnMessage(NetMessage* message)
{
    if (message != nullptr && GetClassID(*message) == NetDisconnectMessage::kClassID) {
        OnUserLeft(static_cast<NetServerConnection*>(message->GetConnection()));
        return true;
    }
    return false;
}

void NetServer::DropConnection(NetServerConnection* connection)
{
    if (connection != nullptr)
        connection->RequestClose();
}

bool NetServer::OnUserJoined(NetServerConnection* connection)
{
    if (connection == nullptr)
        return false;
    std::unique_ptr<NetUser> user = CreateUser();
    if (!user) {
        connection->CloseNow();
        return false;
    }
    // The user, classes, data version and server are all set before the connection is listed; the
    // accept event starts receiving only after true is returned.
    connection->SetUser(std::move(user));
    connection->SetReceivableClasses(m_receivable, m_registry);
    connection->SetDataVersion(NetDataVersion::kConnected);
    connection->SetServer(this);
    m_connections.push_back(connection);
    return true;
}

void NetServer::OnUserLeft(NetServerConnection* connection)
{
    RemoveConnection(connection);
}

void NetServer::OnConnectionError(std::int32_t, NetServerConnection* connection)
{
    DropConnection(connection);
}

void NetServer::OnConnectionMessage(NetMessage* message)
{
    // Held for the call: a handler may let go of the last other reference.
    CPtr<NetMessage> held(message);
    if (!Handle(message)) {
        auto* connection = message != nullptr ? static_cast<NetServerConnection*>(message->GetConnection()) : nullptr;
        if (connection != nullptr)
            connection->LogClosing("the game does not handle a message of class " +
                                   std::to_string(GetClassID(*message)));
        OnConnectionError(NetErrorEvent::kUnhandledMessage, connection);
    }
}

std::unique_ptr<NetUser> NetServer::CreateUser()
{
    return std::make_unique<NetUser>();
}

void NetServer::AddListener(std::unique_ptr<NetServerListener> listener)
{
    if (!listener)
        return;
    // Still points at the listener after the move, and finds it again for removal if Listen
    // throws.
    NetServerListener* added = listener.get();
    m_listeners.push_back(std::move(listener));
    try {
        added->Listen(*this);
    } catch (const NetException&) {
        RemoveListener(added);
        throw;
    }
}

void NetServer::RemoveListener(NetServerListener* listener)
{
    auto found = std::find_if(m_listeners.begin(), m_listeners.end(),
                              [listener](const std::unique_ptr<NetServerListener>& entry) { return entry.get() == listener; });
    if (found == m_listeners.end())
        return;
    // Moved out before the erase, so the listener is off the list but still alive while Close
    // runs.
    std::unique_ptr<NetServerListener> removed = std::move(*found);
    m_listeners.erase(found);
    removed->Close();
}

void NetServer::RemoveConnection(NetServerConnection* connection)
{
    // Compared by address only, so null or a connection already removed is not found and is never
    // dereferenced.
    auto found = std::find(m_connections.begin(), m_connections.end(), connection);
    if (found == m_connections.end())
        return;
    m_connections.erase(found);
    connection->SetServer(nullptr);
}

void NetServer::SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry)
{
    m_receivable = classes;
    m_registry = registry;
}
