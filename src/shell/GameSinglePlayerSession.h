#pragma once

#include "app/GameStateRecorder.h"
#include "net/GNGameSettings.h"

#include <filesystem>
#include <memory>
#include <string>

class QWidget;
class Win32GameDocument;

// One single-player game of the windowed program, new, loaded or replayed:
// choosing the file, opening it into the game document (the working copy of
// the player's file in the data folder, since a game writes into its
// database), the set-up dialog, the settings applied and the game started
// on the document's single-player network. Owns the document and the
// recorder; ending the session ends the game.
class GameSinglePlayerSession
{
public:
    enum class Kind
    {
        NewScenario,
        SavedGame,
        Replay,
    };

    static constexpr const char* kWorkingFolder = "Working";
    static constexpr const char* kSavedGameDialogTitle = "Choose a saved game to play";
    static constexpr const char* kReplayDialogTitle = "Choose a recorded game to replay";

    explicit GameSinglePlayerSession(Kind kind);
    ~GameSinglePlayerSession();
    GameSinglePlayerSession(const GameSinglePlayerSession&) = delete;
    GameSinglePlayerSession& operator=(const GameSinglePlayerSession&) = delete;

    // The file to play, so that no chooser is shown.
    void SetGamePath(const std::filesystem::path& path);

    // Chooses, opens, sets up and starts the game. False when the player
    // cancelled (no message) or the file could not be started (its message
    // shown); nothing is left running then.
    bool Start(QWidget* parent);
    // Stops the simulation and lets the document go.
    void EndGame();

    Kind GetKind() const noexcept { return m_kind; }
    bool HasDocument() const noexcept { return m_document != nullptr; }
    Win32GameDocument* GetDocument() const noexcept { return m_document.get(); }
    GameStateRecorder& GetRecorder() noexcept { return m_recorder; }
    const GNGameSettings& GetSettings() const noexcept { return m_settings; }

    // Asks for a file of the kind with the system's file dialog; none when cancelled.
    static std::optional<std::filesystem::path> ChooseFile(Kind kind);

private:
    bool ChooseGame(QWidget* parent, std::filesystem::path& path);
    void Open(const std::filesystem::path& path);
    void PrepareGameSettings(QWidget* parent);
    void ApplyToDocument();
    std::filesystem::path MakeWorkingCopy(const std::filesystem::path& path) const;

    Kind m_kind;
    std::filesystem::path m_gamePath;
    bool m_pathPreset = false;
    GNGameSettings m_settings;
    // Declared before the document: the document's end stops the recording.
    GameStateRecorder m_recorder;
    std::unique_ptr<Win32GameDocument> m_document;
};
