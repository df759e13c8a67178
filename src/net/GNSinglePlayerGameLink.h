#pragma once

#include "app/GameDocument.h"
#include "app/GameNetworkLink.h"
#include "net/GNDocumentGameContext.h"
#include "net/GNGameLink.h"
#include "net/GNSinglePlayerNetwork.h"

#include <cstdint>
#include <memory>
#include <vector>

class GNAction;

// A single-player game's network as the document and its run loop see it.
// Every action of the player (the document's orders among them) is copied
// through the single-player network: written into a buffer, read back as a
// new object and queued under the network's action lock; the simulation
// thread takes the copies, records and applies them. The network gives the
// seed and the game settings that head the recording, and the same class
// reads a recording's settings and actions back.
class GNSinglePlayerGameLink final : public GNGameLink, public GameRecordingCodec
{
public:
    // A new network (the current one) and game context over the document,
    // with the seed in its game settings.
    GNSinglePlayerGameLink(GameDocument& document, std::int32_t seed, bool savedGame);
    ~GNSinglePlayerGameLink() override;
    GNSinglePlayerGameLink(const GNSinglePlayerGameLink&) = delete;
    GNSinglePlayerGameLink& operator=(const GNSinglePlayerGameLink&) = delete;

    // Makes every document given no outlet start its single-player game
    // through this network; called once at program start.
    static void Install();

    // ----- The document's side (interface thread); the actions as GNGameLink sends them -----
    void SetSpeed(std::int32_t speed) override;
    std::int32_t GetRandomSeed() const override;
    GameNetworkLink& GetNetworkLink() override { return *this; }
    GameRecordingCodec& GetRecordingCodec() override { return *this; }

    // ----- The run loop's side (simulation thread) -----
    // The oldest queued action whose acting player is the local player;
    // an action naming any other player is dropped and counted.
    std::unique_ptr<GameRecordedAction> TakeNextAction() override;
    bool MayStartNextMinute() override;
    void AfterTick() override;
    void MinuteDone() override;
    void WriteGameSettings(std::vector<std::uint8_t>& bytes) const override;

    // ----- Reading a recording -----
    // The settings read become the network's.
    std::size_t ReadGameSettings(const std::uint8_t* data, std::size_t size) override;
    std::unique_ptr<GameRecordedAction> ReadFramedAction(const std::uint8_t* data, std::size_t size) const override;

    GNSinglePlayerNetwork& GetNetwork() noexcept { return m_network; }
    GNDocumentGameContext& GetContext() noexcept { return m_context; }
    std::int32_t GetRefusedActionCount() const noexcept { return m_refusedActions; }

protected:
    GNNetwork& GetGameNetwork() override { return m_network; }

private:
    GameDocument& m_document;
    GNDocumentGameContext m_context;
    GNSinglePlayerNetwork m_network;
    // Simulation thread only.
    std::int32_t m_refusedActions = 0;
};
