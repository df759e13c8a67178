#pragma once

#include "foundation/FPDateTime.h"
#include "net/GNFileSpec.h"
#include "net/GNScenarioDetails.h"
#include "net/GNScenarioOptions.h"
#include "net/NetMessageHook.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class GNChangeCommandMessage;
class GNClientHelloMessage;
class GNScenarioAckMessage;
class GNServer;
class GNServerUser;
class GNUpdatePlayerMessage;
class NetServerConnection;
class ScenScenario;

// The host's side of the set-up: who may join, which scenario or saved game
// is offered (by its file's identity, so every machine loads the same file),
// which side each user commands, the lock, and the start once every machine
// is ready. The first hook of the game server; it runs on the interface
// thread of the host.
class GNServerGameSetupManager final : public NetMessageHook
{
public:
    static constexpr const char* kNotSameGameText =
        "You cannot join this game because you aren't running the same game!";
    static constexpr const char* kTooManyPlayersText =
        "You cannot join this game because there are already 2 players.";
    static constexpr const char* kLockedText = "You cannot join this game because it is locked.";
    static constexpr const char* kNoScenarioText = "No scenario or saved-game chosen.";
    static constexpr const char* kNotLoggedInText = "Not all users have logged in.";
    static constexpr const char* kWaitingText = "Waiting for an opponent.";
    static constexpr const char* kReadyText = "Ready to start!";

    // How the game starts once it may: the start time of the offered game.
    // Unset, the server's own start with a new seed.
    using StartHandler = std::function<void()>;

    explicit GNServerGameSetupManager(GNServer& server) : m_server(server) {}

    // The incompatible-version reason: both versions as "major.minor.build".
    static std::string DescribeIncompatibleVersion(std::uint32_t clientVersion, std::uint32_t hostVersion);
    static std::string FormatVersion(std::uint32_t version);

    // Offers the file: its identity (relative to folder, where every machine
    // looks for it), details and options, and the human commands a saved
    // game holds (each must be taken before it starts). Throws
    // GNNoScenarioFileException when the file cannot be read.
    void SetScenario(const std::filesystem::path& path, const std::filesystem::path& folder, bool savedGame,
                     const GNScenarioDetails& details, const GNScenarioOptions& options,
                     const std::vector<std::int32_t>& savedHumanCommands, FPDateTime startTime);
    // The same from a loaded scenario.
    void SetScenario(const ScenScenario& scenario, const std::filesystem::path& path,
                     const std::filesystem::path& folder, bool savedGame);
    void SetOptions(const GNScenarioOptions& options);
    void SetLock(bool locked);
    // Asks for the start: it happens as soon as CanStart holds.
    void RequestStart();
    // The problems in the order the dialog shows them; true when none.
    bool CanStart(std::vector<std::string>& problems) const;
    void TryStart();
    void SetStartHandler(StartHandler handler) { m_startHandler = std::move(handler); }

    // Hello (10), acknowledgement (31), player update (32), change of command (37).
    bool OnMessage(NetMessage* message) override;

    bool IsLocked() const noexcept { return m_locked; }
    bool IsStarted() const noexcept { return m_started; }
    std::int32_t GetSerial() const noexcept { return m_serial; }
    const std::filesystem::path& GetPath() const noexcept { return m_path; }
    const GNFileSpec& GetFileSpec() const noexcept { return m_fileSpec; }
    // The top command of each side, in the sides' order.
    const std::vector<std::int32_t>& GetPlayerCommands() const noexcept { return m_playerCommands; }

private:
    void OnHello(GNClientHelloMessage& hello);
    void OnAcknowledge(GNScenarioAckMessage& ack);
    void OnUpdatePlayer(GNUpdatePlayerMessage& update);
    void OnChangeCommand(GNChangeCommandMessage& change);
    void AssignCommand(GNServerUser& user);
    bool IsHeldByOther(std::int32_t command, const GNServerUser& user) const;
    GNServerUser* FindHolder(std::int32_t command, const GNServerUser& except) const;
    GNUpdatePlayerMessage* BuildUpdate(const GNServerUser& user) const;
    NetMessage* BuildDetails() const;
    void Reject(NetServerConnection* connection, const std::string& reason);
    void DoStart();

    GNServer& m_server;
    bool m_locked = false;
    bool m_chosen = false;
    bool m_startRequested = false;
    bool m_started = false;
    std::int32_t m_serial = 0;
    GNFileSpec m_fileSpec;
    std::filesystem::path m_path;
    bool m_savedGame = false;
    GNScenarioDetails m_details;
    GNScenarioOptions m_options;
    std::vector<std::int32_t> m_playerCommands;
    std::vector<std::int32_t> m_savedHumanCommands;
    FPDateTime m_startTime;
    StartHandler m_startHandler;
};
