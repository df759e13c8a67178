/*
 * Brings a connection's end to its server as an ordinary message on the event path, then destroys
 * the connection.
 */
#include "net/NetServerDisconnectEvent.h"

#include "net/NetDisconnectMessage.h"
#include "net/NetServer.h"
#include "net/NetServerConnection.h"
#include "pod/CPtr.h"

NetServerDisconnectEvent::NetServerDisconnectEvent(NetServerConnection& connection) : m_connection(&connection) {}

NetServerDisconnectEvent::~NetServerDisconnectEvent() = default;

void NetServerDisconnectEvent::Dispatch()
{
    // Deletes the event on every way out, and the connection with it, so neither may be used after
    // Dispatch.
    std::unique_ptr<NetServerDisconnectEvent> self(this);
    if (NetServer* server = m_connection->GetServer()) {
        CPtr<NetMessage> message(new NetDisconnectMessage());
        message->SetConnection(m_connection.get());
        server->OnConnectionMessage(message.Get());
    }
}

bool NetServerDisconnectEvent::RefersTo(const void* object) const
{
    // Asks for the server afresh, so a connection already removed from its server no longer
    // matches it.
    return object == m_connection.get() || object == m_connection->GetServer();
}
