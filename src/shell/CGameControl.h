#pragma once

#include "foundation/FPObserver.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "shell/FGGameWindow.h"
class GameDocument;
class GameMultiPlayerSession;
class GameSinglePlayerSession;
class QtWindow;
#include "shell/StartupWindow.h"

// The program's main window, from start-up to exit. It asks for the display
// mode, then holds one child filling it: the start screen, or the running
// game's window. It owns the current game and moves between start screen,
// game and exit; the player's choices reach it as commands and as
// notifications of its children.
class CGameControl final : public QWidget, public FPObserver
{
public:
    // Commands.
    static constexpr std::int32_t kNewGame = 1134;
    static constexpr std::int32_t kLoadGame = 32797;
    static constexpr std::int32_t kReplay = 1133;
    static constexpr std::int32_t kHost = 1577;
    static constexpr std::int32_t kJoin = 1920;
    static constexpr std::int32_t kAbout = 1990;
    static constexpr std::int32_t kQuit = 1821;
    static constexpr std::int32_t kQuitAlso = 2551;
    static constexpr std::int32_t kBackToStart = 1471;
    static constexpr std::int32_t kLoadFromGame = 1466;
    static constexpr std::int32_t kNoOptions = 1147;
    static constexpr std::int32_t kSave = 57603;
    // The document's code that asks the game window to save.
    static constexpr std::int32_t kSaveRequestCode = 9014;
    // Notifications of the children.
    static constexpr std::int32_t kChildClosed = 13002;
    static constexpr std::int32_t kScenarioQuery = 13003;
    static constexpr std::int32_t kShowAbout = 13107;
    static constexpr std::int32_t kAskQuit = 13108;
    static constexpr std::int32_t kRequestQuit = 13109;
    static constexpr std::int32_t kRequestStartScreen = 13110;
    static constexpr std::int32_t kRequestLoad = 13111;

    enum PendingAction : std::int32_t
    {
        kNothing = 0,
        kQuitProgram = 1,
        kStartScreen = 2,
        kLoadSavedGame = 3,
    };

    CGameControl();
    ~CGameControl() override;

    static CGameControl* GetGameControl() noexcept;

    // Asks for the display mode (false when cancelled) and creates the window.
    bool CreateMainWindow(bool networkGame);
    // The display mode first, then a network game or the start screen.
    void StartSession(bool network, bool server, const std::string& host, std::int32_t port);
    // The window's size and full-screen state for a mode; false, changing
    // nothing, for a mode the screen cannot show. Width 0: the desktop's own.
    bool SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bits);
    void OnCommand(std::int32_t command);
    void Update(std::int32_t code, void* data) override;

    // Hosts (or joins the host at the address) a two-player game: the
    // player's name, the set-up dialog, then the game window; the start
    // screen stays when the player cancels or the game cannot start.
    void StartNetworkGame(bool host, const std::string& address, std::int32_t port);
    // Called with each two-player session before it starts (tests give it
    // their answers).
    void SetNetworkSessionHook(std::function<void(GameMultiPlayerSession&)> hook) { m_netHook = std::move(hook); }

    StartupWindow* GetStartScreen() const { return m_startScreen.data(); }
    GameMultiPlayerSession* GetNetworkSession() const { return m_netSession.get(); }
    FGGameWindow* GetGameWindow() const { return m_gameWindow.data(); }
    QWidget* GetActiveChild() const;
    GameDocument* GetGameDocument() const;
    bool IsGameOpen() const;
    std::int32_t GetPendingAction() const noexcept { return m_pendingAction; }
    std::int32_t GetChosenWidth() const noexcept { return m_chosenWidth; }
    std::int32_t GetChosenHeight() const noexcept { return m_chosenHeight; }

    bool QueryQuit();
    void ShowAbout();
    // The about box's title: the program's, whatever the window shows.
    static QString GetAboutTitle();
    // The saved game that pending action 3 loads.
    void SetSavedGamePath(const std::filesystem::path& path) { m_savedGamePath = path; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void StartGame(std::unique_ptr<GameSinglePlayerSession> session);
    // The game window over the started document; false when it could not
    // be made.
    void OpenGameWindow(Win32GameDocument& document, bool replay);
    void EndSession();
    // After a game that could not start: the start screen again.
    void ReturnToStartScreen();
    void CloseChildWindows();
    // The game window closes, and its game ends, from the event loop it was
    // opened in (of the level given) once no modal dialog is up: those up
    // are put down first.
    void CloseGameWindowWhenNoDialogIsUp(QPointer<FGGameWindow> window, int openedAt);
    void RequestClose(std::int32_t action);
    void RunPendingAction();
    void OnChildClosed(void* window);

    std::int32_t m_chosenWidth = 0;
    std::int32_t m_chosenHeight = 0;
    std::int32_t m_chosenBits = 32;
    std::int32_t m_currentWidth = 0;
    QPointer<StartupWindow> m_startScreen;
    QPointer<FGGameWindow> m_gameWindow;
    // The level of the event loop the game window was opened in.
    int m_gameLoopLevel = 0;
    static constexpr int kCloseRetryMilliseconds = 10;
    std::int32_t m_pendingAction = kNothing;
    std::filesystem::path m_savedGamePath;
    std::unique_ptr<GameSinglePlayerSession> m_session;
    std::unique_ptr<GameMultiPlayerSession> m_netSession;
    std::function<void(GameMultiPlayerSession&)> m_netHook;
    // The handle that makes this window the owner of dialogs and message boxes.
    std::unique_ptr<QtWindow> m_handle;
    bool m_closing = false;
};
