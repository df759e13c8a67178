/*
 * Ties one message loop, one desktop and a table of thread message handlers into an application
 * that starts out headless. Run hands this object to the loop, which calls back for translation,
 * dispatch, idling and the after-message step, then ends in ExitInstance. Replacing the loop also
 * moves the user-interface registration, while the two profile names sit behind a lock of their
 * own.
 */
#include "platform/PlatformApplication.h"

#include "platform/HeadlessDesktop.h"
#include "platform/HeadlessMessageLoop.h"

#include <system_error>

PlatformApplication::PlatformApplication()
    : loop_(std::make_unique<HeadlessMessageLoop>())
    , desktop_(std::make_unique<HeadlessDesktop>())
    , profileName_(GetExecutablePath().stem().string())
{
    // Registration waits for the body, when loop_ already holds the loop.
    SetUserInterfaceLoop(loop_.get());
}

// The loop withdraws itself as the user-interface loop when it is destroyed.
PlatformApplication::~PlatformApplication() = default;

bool PlatformApplication::InitInstance()
{
    return true;
}

int PlatformApplication::Run()
{
    // Stored before ExitInstance, whose base version returns this member.
    exitCode_ = loop_->Run(*this);
    return ExitInstance();
}

int PlatformApplication::ExitInstance()
{
    return exitCode_;
}

bool PlatformApplication::PreTranslateMessage(const PlatformMessage&)
{
    return false;
}

void PlatformApplication::DispatchThreadMessage(const PlatformMessage& message)
{
    auto found = handlers_.find(message.message);
    // An empty handler counts as none, since calling an empty std::function would throw.
    if (found != handlers_.end() && found->second) {
        found->second(message);
    }
}

bool PlatformApplication::OnIdle(int32_t)
{
    return false;
}

void PlatformApplication::AfterMessage()
{
}

void PlatformApplication::SetThreadMessageHandler(uint32_t message, ThreadMessageHandler handler)
{
    handlers_[message] = std::move(handler);
}

std::string PlatformApplication::GetRegistryKey() const
{
    std::lock_guard guard(namesLock_);
    return registryKey_;
}

void PlatformApplication::SetRegistryKey(std::string key)
{
    std::lock_guard guard(namesLock_);
    registryKey_ = std::move(key);
}

std::string PlatformApplication::GetProfileName() const
{
    std::lock_guard guard(namesLock_);
    return profileName_;
}

void PlatformApplication::SetProfileName(std::string name)
{
    std::lock_guard guard(namesLock_);
    profileName_ = std::move(name);
}

void PlatformApplication::SetMessageLoop(std::unique_ptr<PlatformMessageLoop> loop)
{
    if (!loop) {
        return;
    }
    // The new loop is registered before the move destroys the old one, whose destructor withdraws
    // only itself.
    SetUserInterfaceLoop(loop.get());
    loop_ = std::move(loop);
}

void PlatformApplication::SetDesktop(std::unique_ptr<PlatformDesktop> desktop)
{
    if (desktop) {
        desktop_ = std::move(desktop);
    }
}

std::filesystem::path PlatformApplication::GetExecutablePath()
{
    std::error_code error;
    // The error_code form does not throw; on failure the constructor takes the stem of an empty
    // path, an empty profile name.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    return path;
}
