#include "shell/Win32WindowFactory.h"
#include "shell/GameApplication.h"

#include "anim/sound/DirectSound.h"
#include "anim/sound/InstallAnimationFactory.h"
#include "anim/sound/Win32InterfaceSound.h"
#include "anim/sound/Win32DirectXAnimation.h"
#include "app/GameCommandLineOptionProcessor.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPStartupTimes.h"
#include "frontend/AngleCtrl.h"
#include "frontend/MapLayerCtrl.h"
#include "frontend/PercentageLevelCtrl.h"
#include "frontend/TaskTypeComboBox.h"
#include "mapview/MapMessages.h"
#include "mapview/Win32TaskIcons.h"
#include "net/NetEventQueue.h"
#include "platform/PlatformMessageLoop.h"
#include "shell/CGameControl.h"
#include "shell/GameDisplayModes.h"
#include "shell/GameFirstWindowWatch.h"
#include "tools/ForceDataWindow.h"
#include "tools/SupplyDataWindow.h"
#include "tools/TaskDataWindow.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace
{
// Alt+Tab and Alt+Esc minimise a full-screen game, so the desktop comes back.
class GameKeyboardFilter final : public QObject
{
public:
    explicit GameKeyboardFilter(GameApplication& application) : m_application(application) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if ((key->modifiers() & Qt::AltModifier) != 0 && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Escape))
                if (CGameControl* control = m_application.GetGameControl(); control != nullptr && control->isFullScreen())
                    control->showMinimized();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    GameApplication& m_application;
};
} // namespace

GameApplication::GameApplication() = default;

GameApplication::~GameApplication()
{
    if (m_netEventTarget)
        PopNetEventTarget();
    delete m_control.data();
    if (m_instanceLock >= 0)
        ::close(m_instanceLock);
}

std::filesystem::path GameApplication::FindContentRoot(const std::filesystem::path& executable)
{
    return (executable.parent_path() / kContentRootFromBin).lexically_normal();
}

std::filesystem::path GameApplication::GetInstanceLockPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::filesystem::path folder =
        runtime != nullptr && std::filesystem::path(runtime).is_absolute() ? runtime : std::filesystem::temp_directory_path();
    return folder / kInstanceLockName;
}

bool GameApplication::InitInstance()
{
    // The player that sounds is made on first use, from this factory.
    InstallAnimationFactory();
    MapMessages::SetArrivalSound([](std::int32_t kind) { Win32InterfaceSound::PlayMessageArrival(kind); });
    // The program's own controls, placed in dialogs by class name; the task
    // type lists draw their icons from the map's task icon sheet; the map
    // views open the force data window for a selected unit.
    RegisterAngleCtrlClass();
    RegisterPercentageLevelCtrlClass();
    TaskTypeComboBox::SetIconPainter([](QPainter& painter, QPoint topLeft, std::int32_t taskType) {
        Win32TaskIcons::GetInstance().DrawTaskIcon(painter, topLeft, taskType, 0);
    });
    RegisterForceDataWindowMaker();
    RegisterMapLayerCtrlClass();
    // ... and the objective and supply entry point windows for their waypoints and points.
    TaskDataWindow::RegisterShowData();
    SupplyDataWindow::RegisterShowData();
    // One lock per user: a second copy does not get it, and starts anyway.
    m_instanceLock = ::open(GetInstanceLockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_instanceLock >= 0 && ::flock(m_instanceLock, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_instanceLock);
        m_instanceLock = -1;
    }
    if (!FPApplication::InitInstance())
        return false;
    if (QGuiApplication::primaryScreen() == nullptr) {
        QMessageBox::critical(nullptr, kTitle, "Could not initialise the display: there is no screen to show the game on.\n");
        return false;
    }
    FPStartupTimes::Mark("display open");
    // The audio device's probe is a visible part of the start: it waits until
    // the first window is on the screen, and runs on this thread from its
    // loop as before (no sound plays before a game starts). No audio device
    // leaves the game silent; that is no reason to stop.
    m_audioWatch = std::make_unique<GameFirstWindowWatch>([this] { OpenAudio(); });
    m_windowFactory = std::make_unique<Win32WindowFactory>();

    GameCommandLineOptionProcessor options;
    options.SetErrorSink([](const std::string& text) { QMessageBox::critical(nullptr, "Error", QString::fromStdString(text)); });
    options.SetModeQuery([](std::int32_t width, std::int32_t height, std::int32_t bits) {
        return GameDisplayModes::IsModeSupported(width, height, bits);
    });
    options.ParseArguments(m_arguments);
    if (!options.CheckOptions())
        return false;

    auto* control = new CGameControl();
    m_control = control;
    control->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(control, &QObject::destroyed, [this] { GetMessageLoop().PostQuitMessage(0); });
    FPStartupTimes::Mark("command line read");
    if (!control->CreateMainWindow(options.IsNetworkGame()))
        return false;
    // The wake-up only brings the loop to its idle step, where the events are handled.
    SetThreadMessageHandler(kNetEventMainWindowMessage, [](const PlatformMessage&) {});
    SetNetEventTarget(this, kNetEventMainWindowMessage);
    m_netEventTarget = true;
    m_keyboardFilter = std::make_unique<GameKeyboardFilter>(*this);
    qApp->installEventFilter(m_keyboardFilter.get());
    control->StartSession(options.IsNetworkGame(), options.IsServer(), options.GetHost(), options.GetPort());
    SetProfileName(kFPApplicationProfileName);
    FPStartupTimes::Mark("start screen made");
    return true;
}

void GameApplication::OpenAudio()
{
    if (m_audioOpened)
        return;
    m_audioOpened = true;
    GetDirectSound().Create();
    FPStartupTimes::Mark("audio device opened");
}

int GameApplication::ExitInstance()
{
    if (m_keyboardFilter) {
        qApp->removeEventFilter(m_keyboardFilter.get());
        m_keyboardFilter.reset();
    }
    delete m_control.data();
    DispatchNetEvents();
    if (m_netEventTarget) {
        PopNetEventTarget();
        m_netEventTarget = false;
    }
    MapMessages::SetArrivalSound({});
    if (auto* player = dynamic_cast<Win32DirectXAnimation*>(&GetFPAnimation()))
        player->StopAll();
    // Deleting the player writes its volume to the profile; then the device
    // closes while the program can still wait for the audio thread.
    ResetFPAnimation();
    m_audioWatch.reset();
    GetDirectSound().Release();
    return FPApplication::ExitInstance();
}

bool GameApplication::OnIdle(std::int32_t idleCount)
{
    DispatchNetEvents();
    return FPApplication::OnIdle(idleCount);
}

void GameApplication::PostNetEventMessage(std::uint32_t message)
{
    PostToUserInterfaceLoop(PlatformMessage{message, 0, 0});
}
