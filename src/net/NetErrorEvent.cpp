/*
 * Turns a connection fault into a log line and a call to the server or client behind it, chosen by
 * the connection's dynamic type.
 */
#include "net/NetErrorEvent.h"

#include "net/NetClient.h"
#include "net/NetClientConnection.h"
#include "net/NetServer.h"
#include "net/NetServerConnection.h"

#include <memory>

NetErrorEvent::NetErrorEvent(NetConnection& connection, std::int32_t code, std::string reason)
    : m_connection(connection), m_code(code), m_reason(std::move(reason))
{
}

void NetErrorEvent::Dispatch()
{
    // Frees the event on every way out, the early return included, while m_reason stays readable
    // until then.
    std::unique_ptr<NetErrorEvent> self(this);
    if (!m_reason.empty())
        m_connection.LogClosing(m_reason);
    if (auto* server = dynamic_cast<NetServerConnection*>(&m_connection)) {
        // Without a server, the fault ends with the log line.
        if (NetServer* owner = server->GetServer())
            owner->OnConnectionError(m_code, server);
        return;
    }
    if (auto* client = dynamic_cast<NetClientConnection*>(&m_connection)) {
        if (NetClient* handler = client->GetHandler())
            handler->OnConnectionError(m_code);
    }
}

bool NetErrorEvent::RefersTo(const void* object) const
{
    return object == &m_connection;
}
