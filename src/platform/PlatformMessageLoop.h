#pragma once

#include "platform/PlatformMessage.h"

#include <atomic>
#include <cstdint>
#include <thread>

class PlatformLoopClient;

// The message loop of the user-interface thread: thread messages posted from
// any thread, the quit message, timers, the idle step and modal loops.
//
// Thread messages and timers are dispatched by whichever loop is pumping,
// modal or not; the idle step and the after-message step belong to the
// top-level loop alone, so nothing that runs there (such as the delivery of
// queued notifications) runs inside a modal dialog.
class PlatformMessageLoop {
public:
    PlatformMessageLoop() = default;
    virtual ~PlatformMessageLoop();

    PlatformMessageLoop(const PlatformMessageLoop&) = delete;
    PlatformMessageLoop& operator=(const PlatformMessageLoop&) = delete;

    // Any thread. Messages posted before Run wait for it.
    virtual void PostThreadMessage(const PlatformMessage& message) = 0;
    // Any thread: ends Run with the exit code once the queue is empty;
    // a modal loop running at that moment ends first.
    virtual void PostQuitMessage(int exitCode) = 0;

    // The top-level loop, on the thread that owns the loop; returns the
    // quit message's exit code. A second Run while one runs returns -1.
    virtual int Run(PlatformLoopClient& client) = 0;

    // A nested loop (a modal dialog's) inside a handler of Run: returns the
    // result given to EndModalLoop, or -1 when the quit message ends it.
    virtual int RunModalLoop() = 0;
    virtual void EndModalLoop(int result) = 0;

    // Loop thread only. A timer fires every elapse milliseconds as
    // kPlatformTimerMessage, after the posted messages; setting an id again
    // restarts it.
    virtual void SetTimer(uint32_t id, uint32_t elapseMilliseconds) = 0;
    virtual void KillTimer(uint32_t id) = 0;

    // Any thread: true while Run runs.
    bool IsRunning() const { return running_.load(); }
    // True on the thread running Run.
    bool IsLoopThread() const;

    // Posts kPlatformWakeMessage unless one is still waiting in the queue.
    void PostWake();

protected:
    void SetRunning(bool running);
    // The loops call this as they take a message out of their queue.
    void NoteMessageTaken(const PlatformMessage& message);
    // Derived destructors call this first, so no other thread posts to a
    // loop that is half destroyed.
    void WithdrawAsUserInterfaceLoop();

private:
    std::atomic<bool> running_{false};
    std::atomic<bool> wakePending_{false};
    std::atomic<std::thread::id> loopThread_{};
};

// The one loop that delivers queued notifications: the application's.
// Setting null withdraws it; a loop withdraws itself when destroyed.
void SetUserInterfaceLoop(PlatformMessageLoop* loop);
// False when no user-interface loop is set.
bool PostToUserInterfaceLoop(const PlatformMessage& message);
bool WakeUserInterfaceLoop();
// True while the user-interface loop's Run runs.
bool IsUserInterfaceLoopRunning();
// True on the thread that runs the user-interface loop.
bool IsUserInterfaceLoopThread();
