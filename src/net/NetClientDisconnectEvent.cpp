/*
 * Finishes a client connection from the event queue: dispatch tells the handler, if one is left,
 * and then destroys event and connection together.
 */
#include "net/NetClientDisconnectEvent.h"

#include "net/NetClient.h"
#include "net/NetClientConnection.h"
#include "net/NetDisconnectMessage.h"
#include "pod/CPtr.h"

NetClientDisconnectEvent::NetClientDisconnectEvent(NetClientConnection& connection) : m_connection(&connection) {}

NetClientDisconnectEvent::~NetClientDisconnectEvent() = default;

void NetClientDisconnectEvent::Dispatch()
{
    // Lives until the function returns, so the local reference to the message, which points at the
    // connection, is dropped before the connection goes.
    std::unique_ptr<NetClientDisconnectEvent> self(this);
    if (NetClient* handler = m_connection->GetHandler()) {
        CPtr<NetMessage> message(new NetDisconnectMessage());
        message->SetConnection(m_connection.get());
        handler->OnConnectionMessage(message.Get());
    }
}

bool NetClientDisconnectEvent::RefersTo(const void* object) const
{
    return object == m_connection.get();
}
