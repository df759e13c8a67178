#pragma once

#include "app/GameStateTermHistory.h"
#include "net/GNDocumentGameContext.h"
#include "net/GNGameLink.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class GNMultiPlayerNetwork;

// A two-player game's network as the document and its run loop see it, on
// the host and on the joining machine alike. The player's actions go to the
// host, which relays them to every machine; the simulation takes the actions
// the host sent back before each step marker, so both machines apply them at
// the same minute boundary. A minute starts only when the host has allowed
// it; each tick's checksum and each minute's report go back to the host.
//
// The link is the game context while it lives: the actions the host relays
// resolve their players in the document's scenario. A recording of the game
// is read back by the single-player network (GNSinglePlayerGameLink), which
// plays both players' recorded actions as they came.
class GNMultiPlayerGameLink final : public GNGameLink, public GameRecordingCodec
{
public:
    // The network must outlive the link; its sources of the minute's report
    // and the tick checksums become the document's game.
    GNMultiPlayerGameLink(GameDocument& document, GNMultiPlayerNetwork& network);
    ~GNMultiPlayerGameLink() override;
    GNMultiPlayerGameLink(const GNMultiPlayerGameLink&) = delete;
    GNMultiPlayerGameLink& operator=(const GNMultiPlayerGameLink&) = delete;

    // ----- The document's side (interface thread) -----
    // This machine's user asks for the speed: the host hears it, and the
    // game runs at the lower of both users' speeds.
    void SetSpeed(std::int32_t speed) override;
    // The seed the host started the game with.
    std::int32_t GetRandomSeed() const override;
    GameNetworkLink& GetNetworkLink() override { return *this; }
    GameRecordingCodec& GetRecordingCodec() override { return *this; }

    // ----- The run loop's side (simulation thread) -----
    // The host checked every action's acting player before it sent it to
    // every machine: each is applied as it came.
    std::unique_ptr<GameRecordedAction> TakeNextAction() override;
    // Waits, briefly, for the host's step marker.
    bool MayStartNextMinute() override;
    void AfterTick() override;
    void MinuteDone() override;
    // The settings the host started the game with (both players, the seed).
    void WriteGameSettings(std::vector<std::uint8_t>& bytes) const override;

    // ----- Reading a recording -----
    // A live two-player game is never a replay: both refuse.
    std::size_t ReadGameSettings(const std::uint8_t* data, std::size_t size) override;
    std::unique_ptr<GameRecordedAction> ReadFramedAction(const std::uint8_t* data, std::size_t size) const override;

    // Minutes this machine has ended (any thread).
    std::int64_t GetMinutesDone() const noexcept;
    // The checksum terms of every tick of the last minutes (any thread).
    const GameStateTermHistory& GetTermHistory() const noexcept { return m_termHistory; }
    // Minutes of ticks kept: past the window of the lockstep and the
    // minute its checksums are compared after.
    static constexpr std::size_t kTermMinutesKept = 8;

protected:
    GNNetwork& GetGameNetwork() override;

private:
    GameDocument& m_document;
    GNMultiPlayerNetwork& m_network;
    GNDocumentGameContext m_context;
    std::atomic<std::int64_t> m_minutesDone{0};
    GameStateTermHistory m_termHistory{kTermMinutesKept};
    // The cache's journal of the tick (simulation thread).
    std::vector<GameStateChecksumCache::TermChange> m_journal;
};
