#pragma once

#include "net/GNActionManager.h"

#include <cstdint>
#include <string>

class GNServer;
class GNServerUser;
class CPodPersistent;

// The host's hook while a two-player game runs: every action a user sends,
// once the server has found that the user may take it, goes to every user
// (its sender too), and a speed change to every machine but its sender's.
// Whatever a user may not send makes the server refuse that user.
class GNServerActionManager final : public GNActionManager
{
public:
    explicit GNServerActionManager(GNServer& server) : m_server(server) {}

    // A speed change (52) and a new password (53).
    bool OnMessage(NetMessage* message) override;

    // Whether the human player is the one of the user's command; why not in reason.
    static bool IsPlayerOfUser(const CPodPersistent* player, const GNServerUser& user, std::string& reason);

protected:
    void OnAction(GNAction& action) override;

private:
    GNServer& m_server;
};
