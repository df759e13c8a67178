#include "shell/GameSinglePlayerSession.h"

#include "anim/GameAnimSession.h"
#include "app/GameLog.h"
#include "app/GameStartupException.h"
#include "foundation/FPAlert.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPFileTypes.h"
#include "foundation/FPSilentException.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "net/GNNetwork.h"
#include "net/GNSinglePlayerGameLink.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "shell/GNNewSelectionDialog.h"
#include "shell/SinglePlayerSetupDialog.h"
#include "shell/Win32GameDocument.h"

#include <chrono>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace
{
// A game read from other files than the ones it was made with plays another
// game: the player hears of it before it starts, and the log keeps it.
void GameSessionWarnOfOtherFiles(const std::vector<std::string>& differences)
{
    if (differences.empty())
        return;
    std::string text = "This game reads other files than it was made with, and may not play as it did:";
    for (const std::string& difference : differences) {
        GetGameLog().WriteLine("[STARTUP] " + difference);
        text += "\n" + difference;
    }
    FPAlert alert(text.c_str());
}
} // namespace

GameSinglePlayerSession::GameSinglePlayerSession(Kind kind) : m_kind(kind)
{
    m_settings.networkGame = 0;
    m_settings.savedGame = kind == Kind::SavedGame ? 1 : 0;
    m_recorder.SetMessageSink([](const std::string& text) { GetGameLog().WriteLine(text); });
}

GameSinglePlayerSession::~GameSinglePlayerSession()
{
    EndGame();
}

void GameSinglePlayerSession::SetGamePath(const std::filesystem::path& path)
{
    m_gamePath = path;
    m_pathPreset = true;
}

std::optional<std::filesystem::path> GameSinglePlayerSession::ChooseFile(Kind kind)
{
    FPFileDialogRequest request;
    const unsigned type = kind == Kind::Replay ? kFileTypeRecording : kFileTypeSavedGame;
    request.title = kind == Kind::Replay ? kReplayDialogTitle : kSavedGameDialogTitle;
    request.defaultExtension = kind == Kind::Replay ? ".tvr" : ".tvg";
    request.filter = kind == Kind::Replay ? "Tarvex 2 Recordings (*.tvr)|*.tvr||"
                                          : "Tarvex 2 Saved Games (*.tvg)|*.tvg||";
    if (const auto folder = FPContentFolders::GetFileTypeDirectory(type))
        request.startFolder = *folder;
    const std::optional<std::string> chosen = GetFileDialogImp().Run(request);
    if (!chosen || chosen->empty())
        return std::nullopt;
    return std::filesystem::path(*chosen);
}

bool GameSinglePlayerSession::ChooseGame(QWidget* parent, std::filesystem::path& path)
{
    if (m_pathPreset) {
        path = m_gamePath;
        return true;
    }
    if (m_kind == Kind::NewScenario) {
        GNNewSelectionDialog chooser(parent);
        if (!chooser.DoModal() || chooser.GetChosenPath().empty())
            return false;
        path = chooser.GetChosenPath();
        return true;
    }
    const auto chosen = ChooseFile(m_kind);
    if (!chosen)
        return false;
    path = *chosen;
    return true;
}

std::filesystem::path GameSinglePlayerSession::MakeWorkingCopy(const std::filesystem::path& path) const
{
    // The copy keeps the file's name (the game's title comes from it) in a
    // folder of the player's own, written beside and renamed into place.
    const std::filesystem::path folder = FPContentFolders::GetUserDataRoot() / kWorkingFolder;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    const std::filesystem::path copy = folder / path.filename();
    const std::filesystem::path temporary = folder / ("." + path.filename().string() + ".tmp");
    std::filesystem::remove(temporary, code);
    if (!std::filesystem::copy_file(path, temporary, code) || code)
        throw GameStartupException("Scenario database could not be opened");
    std::filesystem::rename(temporary, copy, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        throw GameStartupException("Scenario database could not be opened");
    }
    return copy;
}

void GameSinglePlayerSession::Open(const std::filesystem::path& path)
{
    GameLog& log = GetGameLog();
    // A large scenario takes seconds to read: the working window shows
    // from the copy on, with how far the load got.
    FPWorkingWindowDisplay loading("Tarvex 2", m_kind == Kind::Replay ? "Loading the recording..." : "Loading scenario...");
    SetWorkingStatusPercent("Copying the file", CPodFloat(0));
    if (m_kind == Kind::Replay) {
        // The recording is replayed from a copy, so the next game may
        // write the recording file while this one reads it.
        const std::filesystem::path copy = MakeWorkingCopy(path);
        SetWorkingStatusPercent("Reading the game", CPodFloat(1) / 4);
        m_document = std::make_unique<Win32GameDocument>();
        if (!m_recorder.OpenReplay(copy, m_document->GetRecordingCodec(),
                                   GameStateRecorder::GetDefaultReplayScenarioPath()))
            throw GameStartupException(m_recorder.GetLastError());
        m_recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
        // A replay stops where its recording ends, as the headless one does,
        // rather than going on live into the file it reads.
        m_recorder.SetStopAtEnd(true);
        // The recording's settings (seed, options, players) are now the network's.
        if (auto* link = dynamic_cast<GNSinglePlayerGameLink*>(&m_document->GetRecordingCodec()))
            link->GetNetwork().GetGameSettings(m_settings);
        m_document->SetPlayerPath(path);
        m_document->OpenForPlay(m_recorder.GetReplayScenarioPath());
        log.WriteLine("[STARTUP] Game Document successfully created");
        GameSessionWarnOfOtherFiles(FPFileIdentity::DescribeDifferences(
            m_recorder.GetRecordedFiles(), m_document->GetContentFiles(), "the recording"));
        return;
    }
    const std::filesystem::path working = MakeWorkingCopy(path);
    SetWorkingStatusPercent("Reading the game", CPodFloat(1) / 4);
    if (m_kind == Kind::SavedGame) {
        log.WriteLine("[STARTUP] Creating Game Document from Saved Game file");
        m_document = OpenSavedGameForGame(working, path, 1);
        GameSessionWarnOfOtherFiles(m_document->DescribeSavedContentDifferences());
    } else {
        log.WriteLine("[STARTUP] Creating Game Document from Scenario file");
        m_document = OpenScenarioForGame(working, path);
    }
    log.WriteLine("[STARTUP] Game Document successfully created");
}

void GameSinglePlayerSession::PrepareGameSettings(QWidget* parent)
{
    GameLog& log = GetGameLog();
    ScenScenario* scenario = m_document->GetScenario();
    const bool replaying = m_kind == Kind::Replay;
    if (replaying) {
        log.WriteLine("[STARTUP]Game is a recording");
    } else {
        m_settings.randomSeed = MakeRandomSeed();
        log.WriteLine("[STARTUP] Random seed: " + std::to_string(m_settings.randomSeed));
        m_settings.options.ResetForScenario(*scenario);
    }
    if (m_kind == Kind::SavedGame)
        return;
    SinglePlayerSetupDialog setup(*scenario, parent);
    setup.SetOptions(m_settings.options);
    if (replaying) {
        if (!m_settings.players.empty())
            setup.SetPlayerSettings(m_settings.players.front());
        // Which game the file holds: the game time it reached, and when.
        std::string recorded;
        if (const auto& minutes = m_recorder.GetRecordedEndMinutes()) {
            FPDateTime::FromMinutes(*minutes).GetLongText(recorded);
            recorded = "played to " + recorded;
        } else {
            recorded = "not finished";
        }
        std::error_code code;
        const auto written = std::filesystem::last_write_time(m_gamePath, code);
        if (!code) {
            const std::time_t when =
                std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
            char text[64];
            if (std::tm local{}; localtime_r(&when, &local) != nullptr &&
                                 std::strftime(text, sizeof text, "%d %b %Y %H:%M", &local) > 0)
                recorded += std::string(", recorded ") + text;
        }
        setup.SetReplay(recorded);
    }
    if (!setup.DoModal()) {
        if (replaying)
            m_recorder.StopRecording();
        throw FPSilentException();
    }
    if (!replaying) {
        m_settings.players.push_back(setup.GetPlayerSettings());
        m_settings.options = setup.GetOptions();
    }
}

void GameSinglePlayerSession::ApplyToDocument()
{
    // From the set-up's Begin to the game window the player sees the
    // working window and its progress, not the closed dialog's empty place.
    FPWorkingWindowDisplay starting("Tarvex 2", "Starting the game...");
    SetWorkingStatusPercent("Preparing the scenario", CPodFloat(0));
    ScenPodDatabase& database = m_document->GetScenarioDatabase();
    ScenScenario* scenario = m_document->GetScenario();
    // The recording of a game continued from a save holds that save, its
    // generator's state with it: the replay resumes it as the game did,
    // rather than starting it afresh (which parts from it at once).
    std::int32_t savedState = 0;
    const bool savedGame =
        m_kind == Kind::SavedGame || (m_kind == Kind::Replay && scenario->GetSavedRandomState(savedState));
    m_settings.savedGame = savedGame ? 1 : 0;
    if (!savedGame && m_kind != Kind::Replay)
        m_settings.options.ApplyToScenario(*scenario);
    // The local player: a command a person already plays (a saved game, or
    // a scenario that names its human commands), else the first player of
    // the settings, made a human player of its command now.
    ScenHumanPlayer* local = nullptr;
    for (const auto& entry : scenario->GetCommands()) {
        ScenCommand* command = entry.Get();
        if (command == nullptr)
            continue;
        if (auto* human = dynamic_cast<ScenHumanPlayer*>(command->GetPlayer())) {
            local = human;
            break;
        }
        for (std::size_t i = 0; i < m_settings.players.size(); ++i) {
            if (m_settings.players[i].commandID != command->GetObjectID())
                continue;
            ScenHumanPlayer* player = m_settings.players[i].ApplyToScenario(database);
            if (i == 0 && player != nullptr)
                local = player;
            break;
        }
        if (local != nullptr)
            break;
    }
    if (local == nullptr)
        throw GameStartupException("No human players found, can't start the game!");
    if (m_kind != Kind::Replay) {
        // The recording starts from the scenario file: the set-up's options
        // and players go into it first, or a replay would play the file's
        // own options (another orders delay) and part from the game at the
        // first order.
        if (!database.Save())
            throw GameStartupException("The scenario could not be prepared for the game.");
        m_document->SetStandInSeed(m_settings.randomSeed);
        m_document->SetRecordingPath(GameStateRecorder::GetDefaultRecordingPath());
    }
    m_document->SetRecorder(&m_recorder);
    SetWorkingStatusPercent("Setting out the forces", CPodFloat(1) / 4);
    m_document->StartGame(*local, savedGame);
    SetWorkingStatusPercent("Drawing the units", CPodFloat(3) / 4);
    StartGameAnimation(*m_document);
}

bool GameSinglePlayerSession::Start(QWidget* parent)
{
    std::filesystem::path path;
    if (!ChooseGame(parent, path))
        return false;
    GameLog& log = GetGameLog();
    log.WriteLine("[STARTUP] Setting up new single player game");
    log.WriteLine("[STARTUP] Scenario selected");
    log.WriteLine("\t" + path.string());
    try {
        Open(path);
        PrepareGameSettings(parent);
        log.WriteLine("[STARTUP] Single Player game successfully setup");
        if (m_kind == Kind::NewScenario)
            StoreOrdersDelay(m_settings.options);
        ApplyToDocument();
        log.WriteLine("[STARTUP] Single Player successfully started");
        return true;
    } catch (const FPSilentException&) {
    } catch (const std::exception& exception) {
        FPAlert alert(exception.what());
    }
    EndGame();
    return false;
}

void GameSinglePlayerSession::EndGame()
{
    if (m_document) {
        EndGameAnimation(*m_document);
        m_document->EndGame();
        m_document.reset();
    }
    if (m_recorder.IsReplaying())
        m_recorder.StopRecording();
}
