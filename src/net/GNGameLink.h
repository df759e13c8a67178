#pragma once

#include "app/GameDocument.h"
#include "app/GameNetworkLink.h"
#include "pod/CPtr.h"

#include <cstdint>
#include <memory>
#include <vector>

class GNAction;
class GNGameSettings;
class GNNetwork;

// What every game network's link does alike, single-player or two-player:
// the player's orders, reports, strikes, staff support and surrender become
// player actions handed to the game network (which carries a decoded copy to
// the simulation of every machine), and a taken action reaches the run loop
// and the recording as itself.
class GNGameLink : public GameActionOutlet, public GameNetworkLink
{
public:
    void SendOrders(CPodPersistent& player, const GamePlan& plan) override;
    // A value other than 0 says the player's own orders were moved.
    void SendLocationAdjustedReport(CPodPersistent& player, std::int32_t forceID, std::int32_t value) override;
    void SendTargetOutOfRangeReport(CPodPersistent& player, std::int32_t forceID) override;
    void SendStrikeRequest(CPodPersistent& player, const FPPoint<std::int32_t>& target) override;
    void SendStaffSupport(CPodPersistent& player, std::int32_t level) override;
    void SendSurrender(CPodPersistent& player, bool accept) override;
    // Any other action of the player; the caller keeps its own object.
    void SendAction(GNAction& action);

    // A decoded action as the run loop applies and records it.
    static std::unique_ptr<GameRecordedAction> MakeRecordedAction(CPtr<GNAction> action);
    // An action framed as the network frames it, read back; throws
    // GameRecordingError on bad bytes.
    static std::unique_ptr<GameRecordedAction> ReadRecordedAction(const std::uint8_t* data, std::size_t size);
    // The game settings in their stored form, and read back from it (throws
    // GameRecordingError; answers how many bytes they took).
    static void WriteSettings(const GNGameSettings& settings, std::vector<std::uint8_t>& bytes);
    static std::size_t ReadSettings(const std::uint8_t* data, std::size_t size, GNGameSettings& settings);

protected:
    // The network the actions go through.
    virtual GNNetwork& GetGameNetwork() = 0;
};
