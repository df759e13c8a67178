#pragma once

#include "platform/PlatformMessageLoop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// The message loop without a display, for tests and tools: the same loop,
// idle step and modal loops as the user interface's, over a queue of its own.
class HeadlessMessageLoop : public PlatformMessageLoop {
public:
    HeadlessMessageLoop() = default;
    ~HeadlessMessageLoop() override;

    void PostThreadMessage(const PlatformMessage& message) override;
    void PostQuitMessage(int exitCode) override;
    int Run(PlatformLoopClient& client) override;
    int RunModalLoop() override;
    void EndModalLoop(int result) override;
    void SetTimer(uint32_t id, uint32_t elapseMilliseconds) override;
    void KillTimer(uint32_t id) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Timer {
        uint32_t id;
        Clock::duration elapse;
        Clock::time_point due;
    };

    struct ModalFrame {
        bool ended = false;
        int result = 0;
    };

    enum class Next { Message, Quit, ModalEnded };

    // Waits for the next message of the loop at this depth.
    Next GetMessage(PlatformMessage& message, const ModalFrame* frame);
    bool HasMessage();
    bool HasMessageLocked(Clock::time_point now) const;
    void Dispatch(const PlatformMessage& message);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<PlatformMessage> queue_;
    std::vector<Timer> timers_;
    std::vector<ModalFrame*> modalFrames_;
    bool quitPosted_ = false;
    int exitCode_ = 0;
    PlatformLoopClient* client_ = nullptr;
};
