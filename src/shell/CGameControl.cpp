/*
 * Runs the main window and swaps its child between the start screen and a game window. Commands
 * arrive at OnCommand from shortcuts and the start screen, and child notifications arrive at
 * Update, which queues leaving requests as new commands. Leaving a game goes through RequestClose,
 * which records a pending action and closes the children; OnChildClosed runs that action once both
 * are gone. CreateMainWindow has to come before StartSession, which uses the mode chosen there. A
 * game that fails to start ends its session and falls back to the start screen.
 */
#include "shell/CGameControl.h"
#include "shell/FGAboutBox.h"

#include "anim/GameAnimExplosion.h"
#include "app/GameEventThread.h"
#include "app/GameLog.h"
#include "foundation/FPApplication.h"
#include "foundation/FPSilentException.h"
#include "foundation/FPWorkingWindowDisplay.h"
#include "frontend/QtWindow.h"
#include "shell/FGGameWindow.h"
#include "shell/GameDisplayModes.h"
#include "shell/GameMultiPlayerSession.h"
#include "shell/GameSinglePlayerSession.h"
#include "shell/GameStartupOptionsDialog.h"
#include "shell/StartupWindow.h"
#include "shell/Win32GameDocument.h"

#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QKeySequence>
#include <QShortcut>
#include <QThread>
#include <QTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

#include <mutex>
#include <string>

namespace
{
// Set by the constructor and cleared by the destructor, so GetGameControl returns null outside the
// control's lifetime.
CGameControl* g_gameControl = nullptr;
} // namespace

CGameControl::CGameControl()
{
    setObjectName("CGameControl");
    g_gameControl = this;
    // The keys of the main window: Ctrl+Q and Alt+F4 quit, Ctrl+J hosts.
    const struct
    {
        QKeySequence keys;
        std::int32_t command;
    } shortcuts[] = {{QKeySequence("Ctrl+Q"), kQuit}, {QKeySequence("Alt+F4"), kQuit}, {QKeySequence("Ctrl+J"), kHost}};
    for (const auto& shortcut : shortcuts) {
        auto* key = new QShortcut(shortcut.keys, this);
        // Application context lets the keys work whichever of the program's windows is active, not
        // only when this one has the focus.
        key->setContext(Qt::ApplicationShortcut);
        // The command is captured by value because the shortcuts array is gone by the time a key
        // is pressed.
        connect(key, &QShortcut::activated, this, [this, command = shortcut.command] { OnCommand(command); });
    }
}

CGameControl::~CGameControl()
{
    StopObserving();
    EndSession();
    // Only the control that is still registered clears the pointer; one constructed later keeps
    // its place.
    if (g_gameControl == this)
        g_gameControl = nullptr;
}

CGameControl* CGameControl::GetGameControl() noexcept
{
    return g_gameControl;
}

bool CGameControl::CreateMainWindow(bool networkGame)
{
    (void)networkGame;
    // Cancelling returns before anything is loaded or stored. The chosen width would otherwise
    // stay 0, which SetDisplayMode takes to mean the desktop's own mode.
    GameStartupOptionsDialog dialog;
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    {
        // The explosions' sprites load while the loading display shows, so
        // the first explosions of a game wait for no file.
        FPWorkingWindowDisplay loading("Loading", "Loading Tarvex 2...");
        PreloadExplosions();
    }
    const FPApplication* application = GetApplication();
    setWindowTitle(QString::fromStdString(application != nullptr ? application->GetTitle() : "Tarvex 2"));
    m_chosenWidth = dialog.GetWidth();
    m_chosenHeight = dialog.GetHeight();
    m_chosenBits = dialog.GetBitsPerPixel();
    m_handle = std::make_unique<QtWindow>(this);
    FPApplication::SetMainWindow(m_handle.get());
    GetGameLog().WriteLine("Selection: " + std::to_string(m_chosenWidth) + "x" + std::to_string(m_chosenHeight) +
                           ":" + std::to_string(m_chosenBits));
    return true;
}

bool CGameControl::SetDisplayMode(std::int32_t width, std::int32_t height, std::int32_t bits)
{
    // The screen's own mode is never switched: the mode is the window's size,
    // the whole screen for the desktop's resolution or a mode of its size.
    const QSize screen = GameDisplayModes::GetScreenSize();
    std::int32_t rate = 0;
    // Width 0 skips this check, so asking for the desktop's mode cannot fail here. Any other mode
    // is refused before the window is touched.
    if (width != 0 && !GameDisplayModes::SetDisplayMode(width, height, bits, -1, &rate)) {
        GetGameLog().WriteLine("Display mode " + std::to_string(width) + "x" + std::to_string(height) + ":" +
                               std::to_string(bits) + " not set: " + GameDisplayModes::GetLastErrorText());
        return false;
    }
    if (width != 0)
        GetGameLog().WriteLine("Display mode " + std::to_string(width) + "x" + std::to_string(height) + ":" +
                               std::to_string(bits) + " at " + std::to_string(rate) + " Hz");
    // On a 1920x1080 screen, an accepted 1920x1080 fills the screen, while an accepted 1280x720
    // gives a normal window resized to 1280x720.
    if (width == 0 || (width == screen.width() && height == screen.height())) {
        if (const QScreen* primary = QGuiApplication::primaryScreen())
            setGeometry(primary->geometry());
        showFullScreen();
    } else {
        showNormal();
        resize(width, height);
    }
    m_currentWidth = width;
    return true;
}

void CGameControl::StartSession(bool network, bool server, const std::string& host, std::int32_t port)
{
    // A refused mode falls back to width 0, which always succeeds, so the start screen gets a
    // window to fill either way.
    if (!SetDisplayMode(m_chosenWidth, m_chosenHeight, m_chosenBits))
        SetDisplayMode(0, 0, m_chosenBits);
    auto* screen = new StartupWindow([this](std::int32_t command) { OnCommand(command); });
    // Recorded before Attach and Create, so a notification sent while the screen is being created
    // can already be matched to it.
    m_startScreen = screen;
    screen->Attach(this);
    screen->Create(this);
    // A two-player game from the command line starts over the start screen,
    // which stays when it is cancelled.
    if (network)
        QMetaObject::invokeMethod(
            this, [this, server, host, port] { StartNetworkGame(server, server ? std::string() : host, port); },
            Qt::QueuedConnection);
}

QWidget* CGameControl::GetActiveChild() const
{
    // The start screen takes precedence while both children exist; the result is null when neither
    // does.
    if (m_startScreen)
        return m_startScreen.data();
    return m_gameWindow.data();
}

GameDocument* CGameControl::GetGameDocument() const
{
    if (m_netSession)
        return m_netSession->GetDocument();
    return m_session ? m_session->GetDocument() : nullptr;
}

bool CGameControl::IsGameOpen() const
{
    // A session still being set up, with no document yet, does not count as an open game.
    return (m_session != nullptr && m_session->HasDocument()) ||
           (m_netSession != nullptr && m_netSession->HasDocument());
}

void CGameControl::EndSession()
{
    // The control detaches from the game window before the game under it ends. Each session gets
    // EndGame before it is destroyed, and with no session open those steps are skipped, so
    // repeated calls do no harm.
    if (m_gameWindow)
        m_gameWindow->Detach(this);
    if (m_session) {
        m_session->EndGame();
        m_session.reset();
    }
    if (m_netSession) {
        m_netSession->EndGame();
        m_netSession.reset();
    }
}

// Failure is reported by throwing, not by a return value: both callers catch it, show the message,
// end the session and go back to the start screen.
void CGameControl::OpenGameWindow(Win32GameDocument& document, bool replay)
{
    FPWorkingWindowDisplay starting("Starting game", "Starting the game...");
    // The window is titled with the scenario's name, not the file's, and
    // a replay says it is one.
    std::string title = document.GetTitle();
    {
        // The lock starts out empty and is filled only when the document has an event thread. It
        // is held while the scenario's name is copied and released at the end of this block,
        // before the window is built.
        std::unique_lock<std::mutex> lock;
        if (GameEventThread* thread = document.GetEventThread())
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        if (const ScenScenario* scenario = document.GetScenario(); scenario != nullptr && !scenario->GetName().empty())
            title = scenario->GetName();
    }
    if (replay)
        title = "Replay: " + title;
    auto* window = new FGGameWindow(document, title);
    // Called while m_gameWindow and m_gameLoopLevel still describe the previous game, so the old
    // window is the one closed, judged by its own loop level. Assigning the new values first would
    // close the window just made.
    CloseChildWindows();
    m_gameLoopLevel = QThread::currentThread()->loopLevel();
    m_gameWindow = window;
    window->Attach(this);
    // Only single-player sessions reach this with replay set, since StartNetworkGame passes false;
    // m_session is therefore present.
    if (replay)
        window->SetReplayRecorder(&m_session->GetRecorder());
    if (!window->Create(this))
        throw std::runtime_error("The game window could not be created.");
}

void CGameControl::StartGame(std::unique_ptr<GameSinglePlayerSession> session)
{
    m_session = std::move(session);
    try {
        // A start that returns false is turned into a silent exception, so it shares the clean-up
        // below with real errors but shows no message box.
        if (!m_session->Start(this))
            throw FPSilentException();
        OpenGameWindow(*m_session->GetDocument(), m_session->GetKind() == GameSinglePlayerSession::Kind::Replay);
        return;
    } catch (const FPSilentException&) {
    } catch (const std::exception& exception) {
        QMessageBox::critical(nullptr, "Tarvex Error", QString::fromStdString(exception.what()));
    }
    EndSession();
    ReturnToStartScreen();
}

// A start screen that is still visible is left alone, as when the player cancels before a game
// window was opened. A hidden one is already on its way out, so its replacement waits for
// OnChildClosed; with none at all, a new one is made at once.
void CGameControl::ReturnToStartScreen()
{
    if (m_gameWindow) {
        m_gameWindow->close();
    }
    if (!m_startScreen || m_startScreen->isHidden()) {
        // The start screen is gone or going: bring it back once it has gone.
        if (m_startScreen)
            m_pendingAction = kStartScreen;
        else
            StartSession(false, false, "localhost", 1944);
    }
}

void CGameControl::StartNetworkGame(bool host, const std::string& address, std::int32_t port)
{
    // Any session, even one still in its set-up dialog, makes a further request do nothing, so
    // pressing Ctrl+J during a game has no effect.
    if (m_session || m_netSession)
        return;
    m_netSession = std::make_unique<GameMultiPlayerSession>(host);
    if (m_netHook)
        m_netHook(*m_netSession);
    try {
        if (!m_netSession->Start(this, address, port))
            throw FPSilentException();
        OpenGameWindow(*m_netSession->GetDocument(), false);
        return;
    } catch (const FPSilentException&) {
    } catch (const std::exception& exception) {
        QMessageBox::critical(nullptr, "Tarvex Error", QString::fromStdString(exception.what()));
    }
    EndSession();
    ReturnToStartScreen();
}

// Children are hidden at once but closed from the event loop, because the command being handled
// may have come from the very window that is to go. Their pointers stay set until the close is
// reported or the widget is destroyed.
void CGameControl::CloseChildWindows()
{
    if (m_startScreen) {
        m_startScreen->hide();
        QMetaObject::invokeMethod(m_startScreen.data(), "close", Qt::QueuedConnection);
    }
    if (m_gameWindow) {
        m_gameWindow->hide();
        CloseGameWindowWhenNoDialogIsUp(m_gameWindow, m_gameLoopLevel);
    }
}

void CGameControl::CloseGameWindowWhenNoDialogIsUp(QPointer<FGGameWindow> window, int openedAt)
{
    // The game may end while a modal dialog's loop runs, a network game
    // halting while the player is asked about saving, say. The call that
    // opened the dialog goes on with the window, the game and the session
    // once the dialog returns: they must stay until it has. The dialogs are
    // put down, and the window closes once their loops have returned.
    QMetaObject::invokeMethod(
        this,
        [this, window, openedAt] {
            // The window may have been destroyed between queuing this call and running it; the
            // QPointer is then null.
            if (!window)
                return;
            bool putDown = false;
            // The limit keeps a dialog that stays up after reject from holding the program in this
            // loop. Anything still open after 16 rounds is tried again on the next pass.
            for (int bound = 0; bound < 16; ++bound) {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (dialog == nullptr)
                    break;
                dialog->reject();
                putDown = true;
            }
            // Rejecting a dialog does not unwind its loop until control returns there. For a
            // window opened at level 1 with a dialog loop at level 2, 2 > 1 schedules another look
            // in 10 ms; the close happens on a pass that finds level 1 and no dialog to put down.
            if (putDown || QThread::currentThread()->loopLevel() > openedAt)
                QTimer::singleShot(kCloseRetryMilliseconds, this,
                                   [this, window, openedAt] { CloseGameWindowWhenNoDialogIsUp(window, openedAt); });
            else
                window->close();
        },
        Qt::QueuedConnection);
}

void CGameControl::RequestClose(std::int32_t action)
{
    // A later request replaces an earlier one that has not run yet. With a child open the action
    // waits for OnChildClosed; with none it runs immediately.
    m_pendingAction = action;
    if (m_startScreen || m_gameWindow)
        CloseChildWindows();
    else
        RunPendingAction();
}

void CGameControl::OnChildClosed(void* window)
{
    // The sender may pass itself as a QWidget or as an FPSubject. These bases can lie at different
    // addresses in one object, so both are compared.
    if (window == static_cast<void*>(static_cast<QWidget*>(m_startScreen.data())) ||
        window == static_cast<void*>(static_cast<FPSubject*>(m_startScreen.data())))
        m_startScreen = nullptr;
    if (window == static_cast<void*>(static_cast<QWidget*>(m_gameWindow.data())) ||
        window == static_cast<void*>(static_cast<FPSubject*>(m_gameWindow.data())))
        m_gameWindow = nullptr;
    // Both children must be gone first. When a game replaces the start screen normally, nothing is
    // pending and that screen's closing triggers nothing.
    if (m_pendingAction != kNothing && !m_startScreen && !m_gameWindow)
        RunPendingAction();
}

void CGameControl::RunPendingAction()
{
    const std::int32_t action = m_pendingAction;
    // Cleared before the action runs, so a window closing later cannot trigger it again.
    m_pendingAction = kNothing;
    EndSession();
    switch (action) {
    case kQuitProgram:
        // Must be set before the queued close arrives, since closeEvent ignores every close
        // without it.
        m_closing = true;
        QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
        break;
    case kStartScreen:
        StartSession(false, false, "localhost", 1944);
        break;
    case kLoadSavedGame:
        // The start screen is opened first so there is something to return to if the load fails.
        // The pending action is then set again as a signal to kLoadGame, which takes
        // m_savedGamePath and clears it.
        StartSession(false, false, "localhost", 1944);
        m_pendingAction = kLoadSavedGame;
        OnCommand(kLoadGame);
        break;
    default:
        break;
    }
}

void CGameControl::OnCommand(std::int32_t command)
{
    switch (command) {
    case kNewGame:
        StartGame(std::make_unique<GameSinglePlayerSession>(GameSinglePlayerSession::Kind::NewScenario));
        break;
    case kLoadGame: {
        auto session = std::make_unique<GameSinglePlayerSession>(GameSinglePlayerSession::Kind::SavedGame);
        if (m_pendingAction == kLoadSavedGame) {
            session->SetGamePath(m_savedGamePath);
            m_pendingAction = kNothing;
        }
        StartGame(std::move(session));
        break;
    }
    case kReplay: {
        // The file is chosen before a session exists, so cancelling leaves everything as it was.
        const auto recording = GameSinglePlayerSession::ChooseFile(GameSinglePlayerSession::Kind::Replay);
        if (!recording)
            break;
        auto session = std::make_unique<GameSinglePlayerSession>(GameSinglePlayerSession::Kind::Replay);
        session->SetGamePath(*recording);
        StartGame(std::move(session));
        break;
    }
    case kHost:
    case kJoin:
        StartNetworkGame(command == kHost, std::string(), GameMultiPlayerSession::kDefaultPort);
        break;
    case kAbout:
        ShowAbout();
        break;
    case kQuit:
    case kQuitAlso:
        // The program's own quit keys ask first when a game has play that
        // was not saved (the game window's commands ask for themselves).
        if (m_gameWindow && !m_gameWindow->ConfirmLeavingUnsavedPlay(true))
            break;
        RequestClose(kQuitProgram);
        break;
    case kBackToStart:
        RequestClose(kStartScreen);
        break;
    case kLoadFromGame:
        RequestClose(kLoadSavedGame);
        break;
    case kSave:
        if (GameDocument* document = GetGameDocument())
            document->Notify(kSaveRequestCode, nullptr);
        break;
    case kNoOptions:
        QMessageBox::information(this, QString(), "Sorry, currently there are no options available.");
        break;
    default:
        break;
    }
}

// The code decides what data points to: the closed window, a ScenScenario pointer to fill in, a
// bool for the answer, or the path to load. The two queries answer through data before returning,
// while the leaving requests are queued so that the sender's own call finishes first.
void CGameControl::Update(std::int32_t code, void* data)
{
    switch (code) {
    case kChildClosed:
        OnChildClosed(data);
        break;
    case kScenarioQuery:
        if (data != nullptr) {
            GameDocument* document = GetGameDocument();
            *static_cast<ScenScenario**>(data) = document != nullptr ? document->GetScenario() : nullptr;
        }
        break;
    case kShowAbout:
        ShowAbout();
        break;
    case kAskQuit:
        if (data != nullptr)
            *static_cast<bool*>(data) = QueryQuit();
        break;
    case kRequestQuit:
    case kRequestStartScreen:
    case kRequestLoad: {
        if (GameDocument* document = GetGameDocument())
            document->SetClosing();
        // Copied now because the request itself runs later, when the sender's path may no longer
        // exist.
        if (code == kRequestLoad && data != nullptr)
            m_savedGamePath = *static_cast<const std::filesystem::path*>(data);
        if (code == kRequestQuit) {
            // The game window has asked already.
            QMetaObject::invokeMethod(this, [this] { RequestClose(kQuitProgram); }, Qt::QueuedConnection);
            break;
        }
        const std::int32_t command = code == kRequestStartScreen ? kBackToStart : kLoadFromGame;
        QMetaObject::invokeMethod(this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
}

bool CGameControl::QueryQuit()
{
    return QMessageBox::question(this, windowTitle(), "Do you really want to quit?",
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString CGameControl::GetAboutTitle()
{
    // The program's title, not the window's: in a game the window is
    // titled with the scenario.
    const FPApplication* application = GetApplication();
    return QString::fromStdString(application != nullptr && !application->GetTitle().empty() ? application->GetTitle()
                                                                                               : "Tarvex 2");
}

void CGameControl::ShowAbout()
{
    const std::string title = GetAboutTitle().toStdString();
    RunAboutBox(title, title, this);
}

void CGameControl::resizeEvent(QResizeEvent*)
{
    // Every child takes the new size, not only the active one: a screen
    // being replaced stays, hidden, until its queued close, and the one that
    // replaced it in the same pass (a game's window over the start screen)
    // must not keep the old size.
    for (QWidget* child : {static_cast<QWidget*>(m_startScreen.data()), static_cast<QWidget*>(m_gameWindow.data())})
        if (child != nullptr) {
            child->setGeometry(rect());
            child->update();
        }
}

void CGameControl::closeEvent(QCloseEvent* event)
{
    // The close box does nothing: the game is left through its own commands.
    if (!m_closing) {
        // Only the quit action in RunPendingAction sets m_closing, after the session has ended, so
        // no other close can take the window away from a running game.
        event->ignore();
        return;
    }
    event->accept();
}
