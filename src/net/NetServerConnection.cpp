#include "net/NetServerConnection.h"

#include "net/NetEventQueue.h"
#include "net/NetMessage.h"
#include "net/NetServerDisconnectEvent.h"
#include "net/NetServerMessageReceivedEvent.h"
#include "net/NetUser.h"

NetServerConnection::NetServerConnection() = default;

NetServerConnection::~NetServerConnection()
{
    // While the whole object is there: the events ask for its server.
    PurgeNetEvents(this);
}

void NetServerConnection::MessageReceived(NetMessage* message)
{
    if (GetServer() == nullptr) {
        // Holding it frees a message nobody takes.
        CPtr<NetMessage> dropped(message);
        return;
    }
    PostNetEvent(std::make_unique<NetServerMessageReceivedEvent>(*this, message));
}

void NetServerConnection::Disconnect()
{
    NetConnection::Disconnect();
    if (!m_disconnectPosted.exchange(true))
        PostNetEvent(std::make_unique<NetServerDisconnectEvent>(*this));
}

void NetServerConnection::SetUser(std::unique_ptr<NetUser> user)
{
    m_user = std::move(user);
}
