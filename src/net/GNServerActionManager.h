#pragma once

#include "net/GNActionManager.h"
#include "pod/CPtr.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class GNServer;
class GNServerUser;
class CPodPersistent;
class NetServerConnection;

// The host's hook while a two-player game runs: every action a user sends,
// once the server has found that the user may take it, goes to every user
// (its sender too), and a speed change to every machine but its sender's.
// Whatever a user may not send makes the server refuse that user.
//
// An action or a password names its player by ID, found in this machine's
// game. The other machine may open its game first and send before this
// one's is open: what comes then waits, in the order it came, and is checked
// once this machine's game is open, as the next message comes.
class GNServerActionManager final : public GNActionManager
{
public:
    explicit GNServerActionManager(GNServer& server) : m_server(server) {}
    // At most this many messages wait for this machine's game; one more
    // makes the server refuse its sender.
    static constexpr std::size_t kMaxWaiting = 4096;

    // A speed change (52) and a new password (53).
    bool OnMessage(NetMessage* message) override;

    // Whether the human player is the one of the user's command; why not in reason.
    static bool IsPlayerOfUser(const CPodPersistent* player, const GNServerUser& user, std::string& reason);

protected:
    void OnAction(GNAction& action) override;

private:
    struct Waiting
    {
        CPtr<NetMessage> message;
        NetServerConnection* connection = nullptr;
        std::int32_t userId = 0;
    };
    // Held while this machine's game is not open, or while older ones wait;
    // true when held (or its sender refused for sending too many).
    bool HoldWhileNoGame(NetMessage& message);
    // Once this machine's game is open, what waited is checked in order.
    void CheckWaiting();
    void CheckAction(GNAction& action, NetServerConnection* connection, const GNServerUser& user);
    void CheckPassword(NetMessage& message, NetServerConnection* connection, const GNServerUser& user);

    GNServer& m_server;
    std::deque<Waiting> m_waiting;
};
