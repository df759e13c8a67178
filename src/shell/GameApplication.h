#pragma once

#include "foundation/FPApplication.h"
#include "net/NetEventTargetWindow.h"

#include <QPointer>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "shell/CGameControl.h"
class GameFirstWindowWatch;
class Win32WindowFactory;
class QObject;

// The windowed program's application object: starts the program in a fixed
// order (the sound player's factory, the single-instance lock, the base
// start-up, a display to show on, the command line, the main window with its
// display mode, the keyboard filter, then the start screen; the audio device
// opens from the loop once the first window is on the screen), runs the loop until the main window goes, and shuts down (the
// sounds stopped, the player and its volume put away, the device closed).
// Build it on the main thread once the Qt application exists. Without an
// audio device the game runs silent and says nothing about it.
//
// The desktop has no display modes to switch or sockets to start: the
// display mode is the main window's size, and a display is needed only to
// have a screen to show on. No intro program runs
// before the start screen and no store client is started; the saved window
// parameters of the GUI library do not exist (its dialogs are laid out in
// code), so nothing is loaded for them.
//
// Once the main window exists the network's events wake the loop with
// message 1026 and are handled in the idle step, and once more at the exit.
class GameApplication final : public FPApplication, public NetEventTargetWindow
{
public:
    static constexpr const char* kTitle = "Tarvex 2";
    static constexpr const char* kInstanceLockName = "_oneapp_Corvane.lock";
    static constexpr const char* kContentRootFromBin = "../share/tarvex2";

    GameApplication();
    ~GameApplication() override;

    // The command line's words after the program's name.
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }

    bool InitInstance() override;
    int ExitInstance() override;
    // Handles the network's queued events, then the base's idle work.
    bool OnIdle(std::int32_t idleCount) override;
    // Any thread: wakes the loop.
    void PostNetEventMessage(std::uint32_t message) override;
    std::string GetTitle() const override { return kTitle; }

    CGameControl* GetGameControl() const { return m_control.data(); }
    // Whether this process holds the single-instance lock (a second copy
    // starts all the same).
    bool HoldsInstanceLock() const noexcept { return m_instanceLock >= 0; }

    // The content root of a program at this path: "../share/tarvex2".
    static std::filesystem::path FindContentRoot(const std::filesystem::path& executable);
    // The lock file: in $XDG_RUNTIME_DIR when set, else the temporary folder.
    static std::filesystem::path GetInstanceLockPath();

private:
    std::vector<std::string> m_arguments;
    int m_instanceLock = -1;
    bool m_netEventTarget = false;
    // Opens the audio device, once (from the first window's watch).
    void OpenAudio();

    QPointer<CGameControl> m_control;
    std::unique_ptr<QObject> m_keyboardFilter;
    std::unique_ptr<GameFirstWindowWatch> m_audioWatch;
    // The maker of the windows asked for by role, for the program's run.
    std::unique_ptr<Win32WindowFactory> m_windowFactory;
    bool m_audioOpened = false;
};
