#include "net/GNServerActionManager.h"

#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNGameContext.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNPlayerAction.h"
#include "net/GNServer.h"
#include "net/GNServerUser.h"
#include "net/NetClass.h"
#include "net/NetServerConnection.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"

bool GNServerActionManager::IsPlayerOfUser(const CPodPersistent* player, const GNServerUser& user,
                                           std::string& reason)
{
    const auto* human = dynamic_cast<const ScenHumanPlayer*>(player);
    if (human == nullptr) {
        reason = "it names no player of the game";
        return false;
    }
    const ScenCommand* command = human->GetCommand();
    if (command == nullptr || command->GetObjectID() != user.GetSettings().commandID) {
        reason = "it acts for a player other than its own";
        return false;
    }
    return true;
}

void GNServerActionManager::OnAction(GNAction& action)
{
    CPtr<GNAction> held(&action);
    auto* connection = static_cast<NetServerConnection*>(action.GetConnection());
    const GNServerUser* user = GNServer::GetUser(connection);
    if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
        return;
    std::string reason;
    const auto* playerAction = dynamic_cast<const GNPlayerAction*>(&action);
    if (playerAction == nullptr) {
        m_server.RefusePeer(connection, "it sent an action of no player");
        return;
    }
    if (!IsPlayerOfUser(playerAction->GetPlayer(), *user, reason) ||
        !m_server.CheckAction(action, *user, reason)) {
        m_server.RefusePeer(connection, "its " + std::string(action.GetClass().GetName()) + " was refused: " + reason);
        return;
    }
    // Each machine gets a copy of its own: the host's client takes the
    // object it is sent while the joiner's writer still reads its own.
    for (NetServerConnection* to : m_server.GetConnections()) {
        const GNServerUser* receiver = GNServer::GetUser(to);
        if (receiver == nullptr || receiver->GetState() != GNUser::kLoggedIn)
            continue;
        const CPtr<NetMessage> copy = CopyMessage(action, GNMessageRoles::Actions());
        to->Send(copy.Get());
    }
}

bool GNServerActionManager::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    auto* connection = static_cast<NetServerConnection*>(message->GetConnection());
    const GNServerUser* user = GNServer::GetUser(connection);
    switch (GetClassID(*message)) {
    case GNChangeGameSpeedMessage::kClassID: {
        const auto& speed = *static_cast<GNChangeGameSpeedMessage*>(message);
        if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
            return true;
        if (speed.GetUserId() != user->GetId()) {
            m_server.RefusePeer(connection, "it asked for the speed of user " + std::to_string(speed.GetUserId()));
            return true;
        }
        // Never back to the machine that made the change: it has set it.
        for (NetServerConnection* other : m_server.GetConnections()) {
            const GNServerUser* otherUser = GNServer::GetUser(other);
            if (other != connection && otherUser != nullptr && otherUser->GetState() == GNUser::kLoggedIn)
                other->Send(message);
        }
        return true;
    }
    case GNNewPasswordMessage::kClassID: {
        const auto& password = *static_cast<GNNewPasswordMessage*>(message);
        if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
            return true;
        // The network runs beside the simulation thread: the player is found
        // the way any thread may find one, never by a look-up in the
        // scenario's database, which the simulation may be using.
        GNGameContext* context = GNGameContext::GetCurrent();
        CPodPersistent* player = context != nullptr ? context->ResolvePlayer(password.GetPlayerId()) : nullptr;
        std::string reason;
        if (!IsPlayerOfUser(player, *user, reason)) {
            m_server.RefusePeer(connection, "its password was refused: " + reason);
            return true;
        }
        // Every machine saves it with the game, the sender's too.
        m_server.SendToAll(message);
        return true;
    }
    default:
        return false;
    }
}
