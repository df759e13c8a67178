#include "net/GNServer.h"

#include "net/GNChatMessage.h"
#include "net/GNClientAcceptedMessage.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNMessageRoles.h"
#include "net/GNServerUser.h"
#include "net/GNUserUpdateMessage.h"
#include "net/NetServerConnection.h"
#include "net/NetSocketWatcher.h"
#include "pod/CPtr.h"

#include <algorithm>
#include <string>

GNServer::NoSuchUserException::NoSuchUserException(std::int32_t id)
    : std::out_of_range("no connection of user " + std::to_string(id))
{
}

GNServer::GNServer()
{
    SetReceivableClasses(GNMessageRoles::Server(false));
}

GNServer::~GNServer()
{
    for (const auto& [connection, timer] : m_helloTimers)
        NetSocketWatcher::Get().CancelTimer(timer);
    m_helloTimers.clear();
}

GNServerUser* GNServer::GetUser(const NetServerConnection* connection)
{
    return connection != nullptr ? static_cast<GNServerUser*>(connection->GetUser()) : nullptr;
}

bool GNServer::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    switch (GetClassID(*message)) {
    case GNClientHelloMessage::kClassID:
        OnHello(*static_cast<GNClientHelloMessage*>(message));
        return true;
    case GNChatMessage::kClassID:
        OnChat(*static_cast<GNChatMessage*>(message));
        return true;
    default:
        return NetServer::OnMessage(message);
    }
}

bool GNServer::OnUserJoined(NetServerConnection* connection)
{
    if (connection == nullptr)
        return false;
    if (CountPendingUsers() >= kMaxPendingUsers) {
        connection->LogClosing(std::to_string(kMaxPendingUsers) + " other peers are still to say hello");
        connection->CloseNow();
        return false;
    }
    if (!NetServer::OnUserJoined(connection))
        return false;
    m_helloTimers[connection] =
        NetSocketWatcher::Get().StartTimer(m_helloTimeLimit, [this, connection] { OnHelloTimeUp(connection); });
    BroadcastUserUpdate(connection);
    return true;
}

void GNServer::OnUserLeft(NetServerConnection* connection)
{
    CancelHelloTimer(connection);
    if (GNServerUser* user = GetUser(connection)) {
        user->SetState(GNUser::kGone);
        BroadcastUserUpdate(connection);
    }
    NetServer::OnUserLeft(connection);
}

std::unique_ptr<NetUser> GNServer::CreateUser()
{
    auto user = std::make_unique<GNServerUser>();
    user->SetId(m_nextUserId++);
    return user;
}

void GNServer::SendToAll(NetMessage* message)
{
    CPtr<NetMessage> held(message);
    for (NetServerConnection* connection : GetConnections()) {
        const GNServerUser* user = GetUser(connection);
        // Users still logging in or gone hear nothing.
        if (user != nullptr && user->GetState() == GNUser::kLoggedIn)
            connection->Send(message);
    }
}

void GNServer::ReplyTo(NetMessage* received, NetMessage* message)
{
    CPtr<NetMessage> held(message);
    if (received != nullptr && received->GetConnection() != nullptr)
        received->GetConnection()->Send(message);
}

std::int32_t GNServer::CountLoggedInUsers() const
{
    return static_cast<std::int32_t>(
        std::count_if(GetConnections().begin(), GetConnections().end(), [](const NetServerConnection* connection) {
            const GNServerUser* user = GetUser(connection);
            return user != nullptr && user->GetState() == GNUser::kLoggedIn;
        }));
}

NetServerConnection* GNServer::FindConnection(std::int32_t userId) const
{
    for (NetServerConnection* connection : GetConnections()) {
        const GNServerUser* user = GetUser(connection);
        if (user != nullptr && user->GetId() == userId)
            return connection;
    }
    throw NoSuchUserException(userId);
}

void GNServer::BroadcastUserUpdate(NetServerConnection* connection)
{
    const GNServerUser* user = GetUser(connection);
    if (user == nullptr)
        return;
    SendToAll(new GNUserUpdateMessage(user->GetId(), user->GetState(), user->GetName()));
}

void GNServer::OnHello(GNClientHelloMessage& hello)
{
    auto* connection = static_cast<NetServerConnection*>(hello.GetConnection());
    GNServerUser* user = GetUser(connection);
    // A user says hello once.
    if (user == nullptr || user->GetState() != GNUser::kLoggingIn)
        return;
    if (!GNClientHelloMessage::IsValidPlayerName(hello.GetPlayerName())) {
        connection->LogClosing("its player name is not one a player can type");
        DropConnection(connection);
        return;
    }
    CancelHelloTimer(connection);
    user->SetName(hello.GetPlayerName());
    user->SetState(GNUser::kLoggedIn);
    ReplyTo(&hello, new GNClientAcceptedMessage(user->GetId()));
    BroadcastUserUpdate(connection);
    for (NetServerConnection* other : GetConnections()) {
        if (const GNServerUser* known = GetUser(other))
            connection->Send(new GNUserUpdateMessage(known->GetId(), known->GetState(), known->GetName()));
    }
}

void GNServer::OnChat(GNChatMessage& chat)
{
    const GNServerUser* user = GetUser(static_cast<NetServerConnection*>(chat.GetConnection()));
    // The sender is the connection's user, whatever the message says.
    if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
        return;
    SendToAll(new GNChatMessage(user->GetId(), GNChatMessage::kEveryone, chat.GetText()));
}

void GNServer::OnHelloTimeUp(NetServerConnection* connection)
{
    m_helloTimers.erase(connection);
    const auto& connections = GetConnections();
    if (std::find(connections.begin(), connections.end(), connection) == connections.end())
        return;
    const GNServerUser* user = GetUser(connection);
    if (user == nullptr || user->GetState() != GNUser::kLoggingIn)
        return;
    connection->LogClosing("it did not say hello within " + std::to_string(m_helloTimeLimit) + " ms");
    connection->CloseNow();
}

void GNServer::CancelHelloTimer(NetServerConnection* connection)
{
    auto found = m_helloTimers.find(connection);
    if (found == m_helloTimers.end())
        return;
    NetSocketWatcher::Get().CancelTimer(found->second);
    m_helloTimers.erase(found);
}

std::size_t GNServer::CountPendingUsers() const
{
    return static_cast<std::size_t>(
        std::count_if(GetConnections().begin(), GetConnections().end(), [](const NetServerConnection* connection) {
            const GNServerUser* user = GetUser(connection);
            return user != nullptr && user->GetState() == GNUser::kLoggingIn;
        }));
}
