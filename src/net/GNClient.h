#pragma once

#include "foundation/FPSubject.h"
#include "net/GNGameSettings.h"
#include "net/GNUserList.h"
#include "net/NetClient.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

class GNChatMessage;
class GNClientGameSetupManager;
class GNUserUpdateMessage;

// The game client of a two-player game, on the host (connected to its own
// server through a local pair) and on the joining machine (over TCP/IP). It
// says hello when connected, keeps its view of the users, shows chat, and
// tells its observers (on the interface thread, where it runs) through the
// notifications below; their data lives only for the call.
class GNClient : public NetClient, public FPSubject
{
public:
    // Data: ChatLine.
    static constexpr std::int32_t kChatNotification = 131275000;
    // Data: UserUpdate.
    static constexpr std::int32_t kUserUpdateNotification = 131275001;
    // Data: bool, whether the player left.
    static constexpr std::int32_t kDisconnectedNotification = 131275002;
    // Data: std::string, the reason.
    static constexpr std::int32_t kRejectedNotification = 131275003;
    // The set-up's news: scenario details, scenario options, a player update,
    // the game starting.
    static constexpr std::int32_t kScenarioDetailsNotification = 131275004;
    static constexpr std::int32_t kScenarioOptionsNotification = 131275005;
    static constexpr std::int32_t kPlayerUpdateNotification = 131275006;
    static constexpr std::int32_t kGameStartingNotification = 131275007;

    // The name a user has until its hello is accepted.
    static constexpr const char* kLoggingInName = "Logging in...";
    static constexpr const char* kUnknownUserText = "Received information about an unknown user!";

    struct ChatLine
    {
        // -1 for the server itself.
        std::int32_t sender = -1;
        // Empty for the server itself.
        std::string name;
        std::string text;
        // As shown: the text alone from the server, else name + " : " + text.
        std::string line;
    };

    struct UserUpdate
    {
        std::int32_t id = -1;
        std::string name;
        std::int32_t state = 0;
    };

    GNClient();
    ~GNClient() override;

    // Accepted (11), rejected (12), user updates (13) and chat (25); the
    // rest as the message layer's client.
    bool OnMessage(NetMessage* message) override;
    // Says hello with the player's name.
    void OnConnected() override;
    // The message layer's handling, then kDisconnectedNotification.
    void OnDisconnected() override;

    // Sends a chat line when connected and the text is not too long; false
    // when nothing was sent.
    virtual bool SendChat(std::int32_t recipient, const std::string& text);
    // The player leaves: what follows the disconnect is expected.
    virtual void Leave();
    // A protocol oddity: a line in the game log, nothing shown.
    virtual void ReportError(const std::string& text);

    // -1 until the host accepts this client.
    std::int32_t GetLocalUserId() const noexcept { return m_localUserId.load(); }
    const std::string& GetPlayerName() const noexcept { return m_playerName; }
    void SetPlayerName(std::string name) { m_playerName = std::move(name); }
    const GNUserList& GetUsers() const noexcept { return m_users; }
    // The user of the ID, to take the set-up's news; null when unknown.
    GNUser* FindUserForUpdate(std::int32_t id) { return m_users.FindUser(id); }
    // The set-up manager while the set-up runs (it sets and clears this).
    GNClientGameSetupManager* GetSetupManager() const noexcept { return m_setupManager; }
    void SetSetupManager(GNClientGameSetupManager* manager) noexcept { m_setupManager = manager; }
    GNGameSettings& GetGameSettings() noexcept { return m_settings; }
    const GNGameSettings& GetGameSettings() const noexcept { return m_settings; }
    bool HasLeft() const noexcept { return m_left; }
    // The host's gameplay options (GameDocument's flags) once it sent them.
    std::optional<std::uint8_t> GetGameplayFlags() const noexcept { return m_gameplayFlags; }

private:
    void OnUserUpdate(const GNUserUpdateMessage& message);
    void OnChat(const GNChatMessage& message);

    std::atomic<std::int32_t> m_localUserId{-1};
    std::string m_playerName;
    GNUserList m_users;
    GNGameSettings m_settings;
    bool m_left = false;
    std::optional<std::uint8_t> m_gameplayFlags;
    GNClientGameSetupManager* m_setupManager = nullptr;
};
