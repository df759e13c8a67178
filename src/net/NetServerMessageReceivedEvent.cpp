/*
 * Carries one received message from the connection to its server through the event queue, holding
 * the message until it is handled.
 */
#include "net/NetServerMessageReceivedEvent.h"

#include "net/NetMessage.h"
#include "net/NetServer.h"
#include "net/NetServerConnection.h"

#include <memory>

NetServerMessageReceivedEvent::NetServerMessageReceivedEvent(NetServerConnection& connection, NetMessage* message)
    : m_connection(connection), m_message(message)
{
}

NetServerMessageReceivedEvent::~NetServerMessageReceivedEvent() = default;

void NetServerMessageReceivedEvent::Dispatch()
{
    // The event deletes itself on return and lets go of its message.
    std::unique_ptr<NetServerMessageReceivedEvent> self(this);
    m_message->SetConnection(&m_connection);
    if (NetServer* server = m_connection.GetServer())
        server->OnConnectionMessage(m_message.Get());
}

bool NetServerMessageReceivedEvent::RefersTo(const void* object) const
{
    // The connection's destructor purges by this match, which keeps the m_connection reference
    // from outliving its object.
    return object == &m_connection;
}
