/*
 * Checks what users send while the game runs and passes it on to the machines that need it. An
 * action and a password take the same path: the sender must be logged in, the message waits in
 * m_waiting while no game context exists, the player it names must match the sender's command, and
 * then it is sent on or its sender is refused. OnAction and OnMessage call CheckWaiting before
 * they look at the new message, so older ones go out first. Speed changes name no player and don't
 * pass through the queue.
 */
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

#include <algorithm>

// Writes reason only when it returns false. The command compared is the commandID in the user's
// settings, which GNServerGameSetupManager assigns during the set-up.
bool GNServerActionManager::IsPlayerOfUser(const CPodPersistent* player, const GNServerUser& user,
                                           std::string& reason)
{
    // A null player gives a null cast too, so an ID that resolved to nothing and an object of
    // another type end in the same refusal.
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
    // Must come before HoldWhileNoGame: once the game is open this empties the queue, and the new
    // action can then go straight through. In the other order the action would be queued behind
    // the older ones and wait for the next message to arrive.
    CheckWaiting();
    if (HoldWhileNoGame(action))
        return;
    CheckAction(action, connection, *user);
}

void GNServerActionManager::CheckAction(GNAction& action, NetServerConnection* connection, const GNServerUser& user)
{
    std::string reason;
    auto* playerAction = dynamic_cast<GNPlayerAction*>(&action);
    if (playerAction == nullptr) {
        m_server.RefusePeer(connection, "it sent an action of no player");
        return;
    }
    // Read before this machine's game was open, it names its player by ID.
    playerAction->ResolvePlayerAgain();
    // The server's own check runs only when the player matches, so reason comes from the first
    // check that failed.
    if (!IsPlayerOfUser(playerAction->GetPlayer(), user, reason) || !m_server.CheckAction(action, user, reason)) {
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

void GNServerActionManager::CheckPassword(NetMessage& message, NetServerConnection* connection,
                                          const GNServerUser& user)
{
    const auto& password = static_cast<GNNewPasswordMessage&>(message);
    // The network runs beside the simulation thread: the player is found
    // the way any thread may find one, never by a look-up in the
    // scenario's database, which the simulation may be using.
    GNGameContext* context = GNGameContext::GetCurrent();
    // Without a game context the player stays null, and IsPlayerOfUser refuses it as naming no
    // player.
    CPodPersistent* player = context != nullptr ? context->ResolvePlayer(password.GetPlayerId()) : nullptr;
    std::string reason;
    if (!IsPlayerOfUser(player, user, reason)) {
        m_server.RefusePeer(connection, "its password was refused: " + reason);
        return;
    }
    // Every machine saves it with the game, the sender's too.
    m_server.SendToAll(&message);
}

// When this returns true the caller must do nothing more with the message. Callers have already
// found the sender logged in, which is why user is used here without a null check.
bool GNServerActionManager::HoldWhileNoGame(NetMessage& message)
{
    // An open game is not enough while older messages wait: letting this one through would have it
    // overtake them.
    if (m_waiting.empty() && GNGameContext::GetCurrent() != nullptr)
        return false;
    auto* connection = static_cast<NetServerConnection*>(message.GetConnection());
    const GNServerUser* user = GNServer::GetUser(connection);
    // The limit counts the messages of all senders together: with 4096 waiting, the next one is
    // not queued and its sender is refused, while those already in the queue stay.
    if (m_waiting.size() >= kMaxWaiting) {
        m_server.RefusePeer(connection, "it sent more than " + std::to_string(kMaxWaiting) +
                                            " actions before the host's game was open");
        return true;
    }
    m_waiting.push_back({CPtr<NetMessage>(&message), connection, user->GetId()});
    return true;
}

void GNServerActionManager::CheckWaiting()
{
    while (!m_waiting.empty() && GNGameContext::GetCurrent() != nullptr) {
        // Copied before pop_front, which destroys the front element and would leave a reference to
        // it dangling.
        const Waiting waiting = m_waiting.front();
        m_waiting.pop_front();
        // Its sender may have gone while it waited: then it goes too.
        const auto& connections = m_server.GetConnections();
        // The stored pointer is only compared until it is found among the current connections;
        // GetUser must not be given one that has gone.
        if (std::find(connections.begin(), connections.end(), waiting.connection) == connections.end())
            continue;
        const GNServerUser* user = GNServer::GetUser(waiting.connection);
        // A later connection could have the same address, so the user's ID must match the one
        // stored with the message too.
        if (user == nullptr || user->GetState() != GNUser::kLoggedIn || user->GetId() != waiting.userId)
            continue;
        // Only OnAction and the password case of OnMessage fill the queue, so whatever is not an
        // action is a password, as the static_cast in CheckPassword requires. Another kind of held
        // message would need a branch of its own here.
        if (auto* action = dynamic_cast<GNAction*>(waiting.message.Get()))
            CheckAction(*action, waiting.connection, *user);
        else
            CheckPassword(*waiting.message, waiting.connection, *user);
    }
}

// Returns true for a message that is dealt with, including one dropped because its sender is not
// logged in, and false for a null or a class not handled here.
bool GNServerActionManager::OnMessage(NetMessage* message)
{
    if (message == nullptr)
        return false;
    // Any message may be the first since this machine's game opened.
    CheckWaiting();
    auto* connection = static_cast<NetServerConnection*>(message->GetConnection());
    const GNServerUser* user = GNServer::GetUser(connection);
    switch (GetClassID(*message)) {
    case GNChangeGameSpeedMessage::kClassID: {
        const auto& speed = *static_cast<GNChangeGameSpeedMessage*>(message);
        if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
            return true;
        // The message carries a user ID of its own, which must be that of the user on the
        // connection it came by.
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
    case GNNewPasswordMessage::kClassID:
        if (user == nullptr || user->GetState() != GNUser::kLoggedIn)
            return true;
        if (!HoldWhileNoGame(*message))
            CheckPassword(*message, connection, *user);
        return true;
    default:
        return false;
    }
}
