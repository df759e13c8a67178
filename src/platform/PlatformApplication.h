#pragma once

#include "platform/PlatformLoopClient.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class PlatformDesktop;
class PlatformMessageLoop;

// The base of the program's application object: the message loop with its
// thread message handlers, idle and after-message steps, the exit step, the
// desktop start-up asks about, and the names of the profile store (the key
// under which the profiles live, and the profile in use).
//
// It runs headless until the user interface's layer installs its own loop
// and desktop. Its loop is the user-interface loop while it has one.
class PlatformApplication : public PlatformLoopClient {
public:
    using ThreadMessageHandler = std::function<void(const PlatformMessage&)>;

    PlatformApplication();
    ~PlatformApplication() override;

    PlatformApplication(const PlatformApplication&) = delete;
    PlatformApplication& operator=(const PlatformApplication&) = delete;

    // Start-up; false stops the start. The base has nothing to do.
    virtual bool InitInstance();
    // The message loop; returns the result of ExitInstance.
    virtual int Run();
    // The exit step; the base returns the quit message's exit code.
    virtual int ExitInstance();

    bool PreTranslateMessage(const PlatformMessage& message) override;
    // Calls the handler set for the message; others are ignored.
    void DispatchThreadMessage(const PlatformMessage& message) override;
    // The base idle processing has nothing to do: false.
    bool OnIdle(int32_t idleCount) override;
    void AfterMessage() override;

    void SetThreadMessageHandler(uint32_t message, ThreadMessageHandler handler);

    PlatformMessageLoop& GetMessageLoop() { return *loop_; }
    // Replaces the loop (not while Run runs); it becomes the user-interface loop.
    void SetMessageLoop(std::unique_ptr<PlatformMessageLoop> loop);

    PlatformDesktop& GetDesktop() { return *desktop_; }
    void SetDesktop(std::unique_ptr<PlatformDesktop> desktop);

    // The key under which every profile of the program is stored, empty
    // until set, and the profile in use, at first the executable's name
    // without its extension. The profile store reads them at each use, from
    // any thread, so a name set late in the start-up still takes effect.
    std::string GetRegistryKey() const;
    void SetRegistryKey(std::string key);
    std::string GetProfileName() const;
    void SetProfileName(std::string name);

    int GetExitCode() const { return exitCode_; }

    // The running program's file; empty when it cannot be found.
    static std::filesystem::path GetExecutablePath();

private:
    std::unique_ptr<PlatformMessageLoop> loop_;
    std::unique_ptr<PlatformDesktop> desktop_;
    std::map<uint32_t, ThreadMessageHandler> handlers_;
    mutable std::mutex namesLock_;
    std::string registryKey_;
    std::string profileName_;
    int exitCode_ = 0;
};
