/*
 * Carries an accepted connection to the server when the event is dispatched, and starts its
 * receiving if the server takes it. Until then the event owns the connection, so an event
 * destroyed without dispatch destroys the connection with it.
 */
#include "net/NetServerAcceptConnectionEvent.h"

#include "net/NetServer.h"
#include "net/NetServerConnection.h"

NetServerAcceptConnectionEvent::NetServerAcceptConnectionEvent(NetServer& server,
                                                               std::unique_ptr<NetServerConnection> connection)
    : m_server(server), m_connection(std::move(connection))
{
}

NetServerAcceptConnectionEvent::~NetServerAcceptConnectionEvent() = default;

void NetServerAcceptConnectionEvent::Dispatch()
{
    // The event deletes itself on every way out of Dispatch, so the caller must not touch it
    // afterwards.
    std::unique_ptr<NetServerAcceptConnectionEvent> self(this);
    // From here the server's list or, when refused, its disconnect event owns it.
    NetServerConnection* connection = m_connection.release();
    // Receiving waits for OnUserJoined, which sets the classes and data version the connection is
    // to use.
    if (m_server.OnUserJoined(connection))
        connection->StartReceiving();
}

bool NetServerAcceptConnectionEvent::RefersTo(const void* object) const
{
    return object == &m_server;
}
