/*
 * Publishes the application object through an atomic pointer, which the static main-window
 * functions use to reach it; without an object they answer null or do nothing. InitInstance
 * settles the content root first, then checks the display, and sets the profile key and seeds the
 * generator only once the display is accepted. Content root calls are passed on to
 * FPContentFolders.
 */
#include "foundation/FPApplication.h"

#include "foundation/FPContentFolders.h"
#include "foundation/FPNotificationQueue.h"
#include "platform/PlatformDesktop.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

std::atomic<FPApplication*> applicationObject{nullptr};

std::string ColourDepthMessage(const std::string& title)
{
    return "Sorry, \"" + title + "\" requires at least 16 bit color.\n\n"
           "Either change display settings now to continue, or run this program again after "
           "changing the display settings.";
}

} // namespace

FPApplication::FPApplication()
{
    // The wake-up only makes the loop pass through its idle step again.
    SetThreadMessageHandler(kPlatformWakeMessage, [](const PlatformMessage&) {});
    applicationObject.store(this);
}

FPApplication::~FPApplication()
{
    FPApplication* self = this;
    // Clears the pointer only while it still names this object; an application constructed later
    // has replaced it and stays published.
    applicationObject.compare_exchange_strong(self, nullptr);
}

bool FPApplication::InitInstance()
{
    // A root chosen before start-up wins. When the executable's path is unknown the root stays
    // unset, and GetContentRoot falls back to the working directory.
    if (!FPContentFolders::HasContentRoot()) {
        const std::filesystem::path executable = GetExecutablePath();
        if (!executable.empty()) {
            FPContentFolders::SetContentRoot(executable.parent_path());
        }
    }

    if (GetDesktop().GetColourDepth() < kFPApplicationMinimumColourDepth) {
        GetDesktop().ShowMessage(GetTitle(), ColourDepthMessage(GetTitle()));
        // The depth is read afresh after the message: a display switched from 8 to 16 bits lets
        // start-up go on, while one still at 8 ends it.
        if (GetDesktop().GetColourDepth() < kFPApplicationMinimumColourDepth) {
            return false;
        }
    }

    SetRegistryKey(kFPApplicationRegistryKey);
    std::srand(static_cast<unsigned>(static_cast<uint32_t>(std::time(nullptr))));
    return true;
}

bool FPApplication::OnIdle(int32_t idleCount)
{
    // Runs on each idle pass, which is why a wake-up message with an empty handler is enough to
    // get queued updates delivered.
    DeliverSignalledUpdates();
    return PlatformApplication::OnIdle(idleCount);
}

PlatformWindow* FPApplication::GetMainWindow()
{
    FPApplication* application = GetApplication();
    return application != nullptr ? application->mainWindow_.load() : nullptr;
}

void FPApplication::SetMainWindow(PlatformWindow* window)
{
    if (FPApplication* application = GetApplication()) {
        application->mainWindow_.store(window);
    }
}

std::filesystem::path FPApplication::GetContentRoot() const
{
    return FPContentFolders::GetContentRoot();
}

void FPApplication::SetContentRoot(const std::filesystem::path& root)
{
    FPContentFolders::SetContentRoot(root);
}

std::filesystem::path FPApplication::ResolveContentPath(const std::filesystem::path& relative) const
{
    // An absolute path bypasses the content root; nothing here confines the result to that folder.
    if (relative.is_absolute()) {
        return relative;
    }
    return GetContentRoot() / relative;
}

FPApplication* GetApplication()
{
    return applicationObject.load();
}
