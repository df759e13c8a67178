#pragma once

#include "net/GNClient.h"
#include "net/GNNetwork.h"

// The game network of a two-player game: the game network with a game client
// inside, on the host (GNMasterNetwork) and on the joining machine
// (GNSlaveNetwork). It answers the game from its client.
//
// The two machines do not play yet: a minute never starts and actions are
// not carried, until the lockstep runs over this network.
class GNMultiPlayerNetwork : public GNNetwork, public GNClient
{
public:
    bool IsSavedGame() const override;
    bool IsMultiplayer() const override;
    // The user ID the host gave this machine; -1 until then.
    std::int32_t GetLocalUserId() const override;
    // Every user the client knows.
    void GetUserIds(std::vector<std::int32_t>& ids) const override;
    void GetScenarioOptions(GNScenarioOptions& options) const override;
    void SetScenarioOptions(const GNScenarioOptions& options) override;
    void GetGameSettings(GNGameSettings& settings) const override;
    // Empties the pending actions, then the client leaves.
    void Leave() override;
    // Dropped: no minute runs on this network yet.
    void SendAction(GNAction& action) override;
    // False: no minute runs on this network yet.
    bool MayStartMinute() override;

    // False on the host, true on the joining machine.
    virtual bool IsSlave() const = 0;
};
