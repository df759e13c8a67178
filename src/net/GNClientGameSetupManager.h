#pragma once

#include "net/GNScenarioDetails.h"
#include "net/NetMessageHook.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class GNClient;
class GNScenarioDetailsMessage;
class GNStartGameMessage;

// A game client's side of the set-up: it answers the offered scenario with
// whether this machine holds the very file (looked up by its identity),
// follows the users' sides, the options and the lock, and starts the game
// when the host does. A file the host sends is received only here, so only
// during set-up.
class GNClientGameSetupManager final : public NetMessageHook
{
public:
    // Data of the scenario-details notification.
    struct DetailsNews
    {
        const GNScenarioDetailsMessage* message = nullptr;
        bool hasFile = false;
    };
    // Starts this machine's game from the local file with the client's game
    // settings (the seed set, the players listed); false when it cannot, and
    // the set-up ends without a game.
    using StartHandler = std::function<bool(const std::filesystem::path& localPath)>;

    // Where a joiner looks for an offered scenario, and for a saved game;
    // where received files go. Each left empty is the program's own: the
    // content root, the saved-games folder, "Downloads" in the data folder.
    struct Folders
    {
        std::filesystem::path scenarios;
        std::filesystem::path savedGames;
        std::filesystem::path downloads;
    };

    GNClientGameSetupManager(GNClient& client, Folders folders);
    ~GNClientGameSetupManager() override;

    // The client is going: the hooks outlive its own part, so the manager
    // must not reach back into it when it is destroyed.
    void ForgetClient() noexcept { m_clientGone = true; }

    void SetFolders(Folders folders) { m_folders = std::move(folders); }
    // The host's own client holds the file at the host's path.
    void SetHostPath(std::filesystem::path path) { m_hostPath = std::move(path); }
    void SetStartHandler(StartHandler handler) { m_startHandler = std::move(handler); }

    // 30, 32, 33, 34, 35, 36 and a file's begin header (42).
    bool OnMessage(NetMessage* message) override;

    std::int32_t GetSerial() const noexcept { return m_serial; }
    const std::filesystem::path& GetLocalPath() const noexcept { return m_localPath; }
    const GNScenarioDetails& GetDetails() const noexcept { return m_details; }
    bool IsLocked() const noexcept { return m_locked; }
    bool IsStarted() const noexcept { return m_started; }

private:
    std::filesystem::path GetScenariosFolder() const;
    std::filesystem::path GetSavedGamesFolder() const;
    std::filesystem::path GetDownloadsFolder() const;
    void OnDetails(GNScenarioDetailsMessage& message);
    void OnStart(GNStartGameMessage& message);

    GNClient& m_client;
    Folders m_folders;
    std::int32_t m_serial = 0;
    std::filesystem::path m_localPath;
    std::filesystem::path m_hostPath;
    GNScenarioDetails m_details;
    bool m_locked = false;
    bool m_started = false;
    bool m_clientGone = false;
    StartHandler m_startHandler;
};
