/*
 * Carries a decoded message from a client connection to its handler. The handler is looked up at
 * dispatch and not when the event is made, so a client detached in between receives nothing.
 */
#include "net/NetClientMessageReceivedEvent.h"

#include "net/NetClient.h"
#include "net/NetClientConnection.h"
#include "net/NetMessage.h"

#include <memory>

NetClientMessageReceivedEvent::NetClientMessageReceivedEvent(NetClientConnection& connection, NetMessage* message)
    : m_connection(connection), m_message(message)
{
}

NetClientMessageReceivedEvent::~NetClientMessageReceivedEvent() = default;

void NetClientMessageReceivedEvent::Dispatch()
{
    std::unique_ptr<NetClientMessageReceivedEvent> self(this);
    m_message->SetConnection(&m_connection);
    if (NetClient* handler = m_connection.GetHandler())
        handler->OnConnectionMessage(m_message.Get());
}

bool NetClientMessageReceivedEvent::RefersTo(const void* object) const
{
    // Matching the handler as well lets a purge for a client find the messages waiting for it.
    return object == &m_connection || object == m_connection.GetHandler();
}
