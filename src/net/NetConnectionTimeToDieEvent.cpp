/*
 * Closes a connection when dispatched; RefersTo matches that connection's address, so a purge for
 * it removes the waiting event.
 */
#include "net/NetConnectionTimeToDieEvent.h"

#include "net/NetConnection.h"

#include <memory>

NetConnectionTimeToDieEvent::NetConnectionTimeToDieEvent(NetConnection& connection) : m_connection(connection) {}

void NetConnectionTimeToDieEvent::Dispatch()
{
    // Owning itself first frees the event even if CloseNow throws.
    std::unique_ptr<NetConnectionTimeToDieEvent> self(this);
    m_connection.CloseNow();
}

bool NetConnectionTimeToDieEvent::RefersTo(const void* object) const
{
    return object == &m_connection;
}
