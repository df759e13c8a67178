#pragma once

#include "app/GameStateTermHistory.h"
#include "foundation/FPDateTime.h"
#include "net/GNClient.h"
#include "net/GNClientActionManager.h"
#include "net/GNNetwork.h"
#include "net/NetSilenceWatch.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// The game network of a two-player game: the game network with a game client
// inside, on the host (GNMasterNetwork) and on the joining machine
// (GNSlaveNetwork). It answers the game from its client.
//
// Once its game starts, the client's action manager holds what the host sent:
// a minute starts only when a step message has come, actions go to the host
// and reach this machine's simulation only when the host sends them back, and
// each minute ends with this machine's report and tick checksums to the host.
class GNMultiPlayerNetwork : public GNNetwork, public GNClient
{
public:
    // How long the simulation waits at once for a step message before it
    // looks at its loop again (a step message cuts the wait short).
    static constexpr std::uint32_t kStepWaitMilliseconds = 20;

    // What a minute report says of the game after the minute.
    struct MinuteState
    {
        std::int32_t randomState = 0;
        std::int32_t objectCount = 0;
        std::int32_t eventCount = 0;
        FPDateTime time;
    };
    using MinuteStateSource = std::function<MinuteState()>;
    using TickChecksumSource = std::function<std::int32_t()>;
    // This machine's checksum terms at a tick (from 1) of the minute that
    // ended at minuteEnd; false when it no longer knows them.
    using TermsSource = std::function<bool(std::uint32_t minuteEnd, std::int32_t tick,
                                           std::vector<GameStateTermHistory::Term>& terms)>;
    // The host said the machines parted at that tick: this machine's terms
    // there (empty when it no longer knows them). Every step the host will
    // send has come; the game plays them and then stops.
    using SyncLostHandler = std::function<void(std::uint32_t minuteEnd, std::int32_t tick,
                                               const std::vector<GameStateTermHistory::Term>& terms)>;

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
    // A copy goes to the host when connected; nothing otherwise.
    void SendAction(GNAction& action) override;
    // Tells the host this user's requested speed when connected.
    void SetSpeed(std::int32_t speed) override;
    // True when a step message is queued (waiting a little for one).
    bool MayStartMinute() override;
    // The tick's checksum is kept for the minute's report.
    void AfterTick() override;
    // Sends the minute's report and tick checksums, then queues the actions
    // that came before the oldest step message for the simulation.
    void MinuteDone() override;

    // Installs the action manager: from now on actions and step messages
    // are queued for this machine's game. Handlers of the relayed speed
    // changes and passwords are passed on.
    void StartActionManager(GNClientActionManager::SpeedHandler speedHandler,
                            GNClientActionManager::PasswordHandler passwordHandler);
    GNClientActionManager* GetActionManager() const noexcept { return m_actionManager; }
    void SetMinuteStateSource(MinuteStateSource source) { m_minuteStateSource = std::move(source); }
    void SetTickChecksumSource(TickChecksumSource source) { m_tickChecksumSource = std::move(source); }
    void SetTermsSource(TermsSource source) { m_termsSource = std::move(source); }
    void SetSyncLostHandler(SyncLostHandler handler) { m_syncLostHandler = std::move(handler); }
    // While the game runs, a host from which nothing came for this long (a
    // pulled cable, a program that hangs) is taken for lost: the connection
    // closes as if the host had gone. Set before the game starts.
    void SetSilenceLimit(std::uint32_t milliseconds) noexcept { m_silenceLimit = milliseconds; }
    // Whether the host has said the machines parted.
    bool IsSynchronisationLost() const noexcept { return m_synchronisationLost; }

    // False on the host, true on the joining machine.
    virtual bool IsSlave() const = 0;

private:
    // The host's word that the machines parted: this machine's terms at
    // that tick go back to the host.
    void OnSynchronisationLost(std::uint32_t minuteEnd, std::int32_t tick);

    GNClientActionManager* m_actionManager = nullptr;
    TermsSource m_termsSource;
    SyncLostHandler m_syncLostHandler;
    bool m_synchronisationLost = false;
    std::uint32_t m_silenceLimit = NetSilenceWatch::kDefaultLimitMilliseconds;
    // Watches the connection to a remote host once the game runs.
    std::unique_ptr<NetSilenceWatch> m_silenceWatch;
    MinuteStateSource m_minuteStateSource;
    TickChecksumSource m_tickChecksumSource;
    // The checksums of the ticks of the minute running (simulation thread).
    std::vector<std::int32_t> m_minuteChecksums;
};
