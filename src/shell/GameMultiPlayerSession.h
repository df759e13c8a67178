#pragma once

#include "app/GameStateRecorder.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPObserver.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class GNMasterNetwork;
class GNMultiPlayerGameLink;
class GNMultiPlayerNetwork;
class MultiplayerGameSetupDialog;
class QTimer;
class QWidget;
class Win32GameDocument;

// One two-player game of the windowed program, on the host or the joining
// machine: the player's name (and the host's address), the connection, the
// game set-up dialog, then the game on the file both machines hold, played
// minute by minute in lockstep over the network. Owns the network, the
// document and the recorder; ending the session ends the game and leaves.
class GameMultiPlayerSession final : public FPObserver
{
public:
    static constexpr std::int32_t kDefaultPort = 1944;
    static constexpr const char* kHostLostText = "Connection with the host has been lost.";
    static constexpr const char* kJoiningTitle = "Joining a game";
    static constexpr const char* kConnectingText = "Connecting to the host...";
    static constexpr const char* kWaitingText = "Waiting for the host's game...";

    // What the session asks of the player, replaceable for tests: the name
    // (and, joining, the host's address) with the port; false when cancelled.
    struct Prompts
    {
        std::function<bool(std::int32_t port, std::string& name)> hostName;
        std::function<bool(std::int32_t port, std::string& host, std::string& name)> joinName;
        // Runs the set-up dialog once made; DoModal when unset.
        std::function<bool(MultiplayerGameSetupDialog& dialog)> setup;
        // A new game's password: its hash, empty for none. Asked when unset.
        std::function<std::string(const std::string& playerName)> newPassword;
    };

    explicit GameMultiPlayerSession(bool host);
    ~GameMultiPlayerSession() override;
    GameMultiPlayerSession(const GameMultiPlayerSession&) = delete;
    GameMultiPlayerSession& operator=(const GameMultiPlayerSession&) = delete;

    void SetPrompts(Prompts prompts) { m_prompts = std::move(prompts); }

    // Asks, connects, sets the game up and starts it. False when the player
    // cancelled or the game could not start (its message shown); nothing is
    // left running then.
    bool Start(QWidget* parent, const std::string& host, std::int32_t port);
    void EndGame();

    bool IsHost() const noexcept { return m_host; }
    bool HasDocument() const noexcept { return m_document != nullptr; }
    Win32GameDocument* GetDocument() const noexcept { return m_document.get(); }
    GNMultiPlayerNetwork* GetNetwork() const noexcept { return m_network.get(); }
    GameStateRecorder& GetRecorder() noexcept { return m_recorder; }
    // Why the game stopped on this machine (the other machine gone, the host
    // halted it); empty while it runs.
    const std::string& GetHaltText() const noexcept { return m_haltText; }

    // The host: offers the scenario or saved game at path to the joiner (by
    // its file's identity) and arranges that the game starts from it. False
    // with the reason when the file cannot be offered.
    bool OfferFile(const std::filesystem::path& path, bool savedGame, std::string& error);
    // The same for any host's network, without arranging the start: the
    // game's start time comes back.
    static bool Offer(GNMasterNetwork& master, const std::filesystem::path& path, bool savedGame,
                      FPDateTime& startTime, std::string& error);

    void Update(std::int32_t code, void* data) override;

private:
    bool AskAndConnect(QWidget* parent, std::string host, std::int32_t port);
    bool RunSetup(QWidget* parent);
    void OpenAndStart(QWidget* parent);
    void StartActionManager();
    void StartPumping();
    void Pump();
    void Halt(const std::string& text);
    void StopGame(std::string text);
    // Whether steps the host gave are still to be played here (and the game
    // has not ended).
    bool HasGivenMinutesToPlay() const;

    bool m_host;
    Prompts m_prompts;
    std::unique_ptr<GNMultiPlayerNetwork> m_network;
    GNMasterNetwork* m_master = nullptr;
    std::filesystem::path m_localPath;
    // The host's game: where it starts and whether it goes on from a save.
    FPDateTime m_startTime;
    bool m_savedGame = false;
    bool m_started = false;
    std::string m_haltText;
    // Set while this machine plays the minutes it was given after the other
    // machine went: the halt that then follows.
    std::string m_leftText;
    std::vector<std::int32_t> m_otherUsers;
    std::map<std::int32_t, std::int32_t> m_pendingSpeeds;
    std::vector<std::pair<std::int32_t, std::string>> m_pendingPasswords;
    std::string m_passwordToSend;
    std::int32_t m_localPlayerId = 0;
    // Declared before the document: the document's end stops the recording.
    GameStateRecorder m_recorder;
    std::shared_ptr<GNMultiPlayerGameLink> m_link;
    std::unique_ptr<Win32GameDocument> m_document;
    QPointer<QTimer> m_pump;
};
