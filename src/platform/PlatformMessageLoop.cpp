/*
 * Keeps the one registered user-interface loop behind a mutex and offers free functions that post
 * to it, wake it or ask about it from other threads. The base class adds the running state and the
 * flag that merges wake messages, which derived loops keep up to date through SetRunning and
 * NoteMessageTaken.
 */
#include "platform/PlatformMessageLoop.h"

#include <mutex>

namespace {

// Guards the pointer and every use of it, so a loop is never posted to while
// it is withdrawn and destroyed on another thread.
std::mutex& UserInterfaceLoopMutex()
{
    static std::mutex mutex;
    return mutex;
}

PlatformMessageLoop* userInterfaceLoop = nullptr;

} // namespace

PlatformMessageLoop::~PlatformMessageLoop()
{
    WithdrawAsUserInterfaceLoop();
}

bool PlatformMessageLoop::IsLoopThread() const
{
    return running_.load() && loopThread_.load() == std::this_thread::get_id();
}

void PlatformMessageLoop::PostWake()
{
    // The exchange lets just one of several simultaneous callers post.
    if (!wakePending_.exchange(true)) {
        PostThreadMessage(PlatformMessage{kPlatformWakeMessage, 0, 0});
    }
}

void PlatformMessageLoop::SetRunning(bool running)
{
    // The thread is stored before the flag, so a reader that sees the loop start also sees its
    // thread.
    loopThread_.store(running ? std::this_thread::get_id() : std::thread::id());
    running_.store(running);
}

void PlatformMessageLoop::NoteMessageTaken(const PlatformMessage& message)
{
    if (message.message == kPlatformWakeMessage) {
        // From here a new PostWake queues a fresh message.
        wakePending_.store(false);
    }
}

void PlatformMessageLoop::WithdrawAsUserInterfaceLoop()
{
    std::lock_guard<std::mutex> lock(UserInterfaceLoopMutex());
    // A loop that was already replaced must not unregister its successor.
    if (userInterfaceLoop == this) {
        userInterfaceLoop = nullptr;
    }
}

void SetUserInterfaceLoop(PlatformMessageLoop* loop)
{
    std::lock_guard<std::mutex> lock(UserInterfaceLoopMutex());
    userInterfaceLoop = loop;
}

bool PostToUserInterfaceLoop(const PlatformMessage& message)
{
    std::lock_guard<std::mutex> lock(UserInterfaceLoopMutex());
    if (userInterfaceLoop == nullptr) {
        return false;
    }
    // Called with the mutex held, which is not recursive, so a PostThreadMessage implementation
    // must not call these functions back.
    userInterfaceLoop->PostThreadMessage(message);
    return true;
}

bool WakeUserInterfaceLoop()
{
    std::lock_guard<std::mutex> lock(UserInterfaceLoopMutex());
    if (userInterfaceLoop == nullptr) {
        return false;
    }
    userInterfaceLoop->PostWake();
    return true;
}

bool IsUserInterfaceLoopRunning()
{
    std::lock_guard<std::mutex> lock(UserInterfaceLoopMutex());
    return userInterfaceLoop != nullptr && userInterfaceLoop->IsRunning();
}

bool IsUserInterfaceLoopThread()
{
    std::lock_guard<std::mutex> lock(UserInterfaceLoopMutex());
    return userInterfaceLoop != nullptr && userInterfaceLoop->IsLoopThread();
}
