#include "net/NetClientConnection.h"

#include "net/NetClientDisconnectEvent.h"
#include "net/NetClientMessageReceivedEvent.h"
#include "net/NetEventQueue.h"

NetClientConnection::~NetClientConnection()
{
    // While the whole object is there: the events ask for its handler.
    PurgeNetEvents(this);
}

void NetClientConnection::MessageReceived(NetMessage* message)
{
    PostNetEvent(std::make_unique<NetClientMessageReceivedEvent>(*this, message));
}

void NetClientConnection::Disconnect()
{
    NetConnection::Disconnect();
    if (!m_disconnectPosted.exchange(true))
        PostNetEvent(std::make_unique<NetClientDisconnectEvent>(*this));
}
