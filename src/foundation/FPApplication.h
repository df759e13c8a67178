#pragma once

#include "platform/PlatformApplication.h"

#include <atomic>
#include <filesystem>
#include <string>

class PlatformWindow;

// The base of the program's application object (one per process): the
// start-up base, the idle step that delivers queued notifications, the main
// window that owns message boxes and dialogs, and the content root.
class FPApplication : public PlatformApplication {
public:
    // Becomes the application object.
    FPApplication();
    ~FPApplication() override;

    // The start-up base: the content root (unless one was set before) is the
    // executable's folder; a display under 16 bits per pixel is refused after
    // a message, unless it is changed while the message shows; the profile
    // store's key is set; the runtime library's generator is seeded.
    bool InitInstance() override;

    // Delivers the queued notifications first, then the base idle work.
    bool OnIdle(int32_t idleCount) override;

    // The title used in messages.
    virtual std::string GetTitle() const = 0;

    // Null when there is no application object or no main window yet.
    static PlatformWindow* GetMainWindow();
    // A dialog may make itself the main window for its lifetime and set the
    // previous one back. Does nothing without an application object.
    static void SetMainWindow(PlatformWindow* window);

    // The folder the game's content is found in; relative content paths are
    // taken from it. The content folders keep it, so the two never disagree;
    // until it is set, the working directory serves, and an empty path unsets it.
    std::filesystem::path GetContentRoot() const;
    void SetContentRoot(const std::filesystem::path& root);
    std::filesystem::path ResolveContentPath(const std::filesystem::path& relative) const;

private:
    std::atomic<PlatformWindow*> mainWindow_{nullptr};
};

// The application object; null when there is none.
FPApplication* GetApplication();

// The key under which the game's profiles are stored, set by the start-up base.
inline constexpr const char* kFPApplicationRegistryKey = "Veltrane Studio";
// The game's profile, which its start-up sets as its last step.
inline constexpr const char* kFPApplicationProfileName = "Tarvex2";
// Displays with fewer bits per pixel are refused at start-up.
inline constexpr int kFPApplicationMinimumColourDepth = 16;
