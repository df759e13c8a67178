/*
 * Runs a message loop without a window system. Posted messages, a quit flag, timers and modal
 * frames share one mutex, and a condition variable wakes the waiting loop when they change. Run
 * and RunModalLoop both fetch through GetMessage and pass messages to the client through Dispatch.
 * Client calls are made with the mutex released, so a handler may post, set timers or start a
 * modal loop.
 */
#include "platform/HeadlessMessageLoop.h"

#include "platform/PlatformLoopClient.h"

#include <algorithm>

namespace {

// Clears the loop's running state however Run is left.
template <typename Function>
class ScopeExit {
public:
    explicit ScopeExit(Function function) : function_(function) {}
    ~ScopeExit() { function_(); }
    // A copy would run the function a second time.
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Function function_;
};

} // namespace

HeadlessMessageLoop::~HeadlessMessageLoop()
{
    WithdrawAsUserInterfaceLoop();
}

void HeadlessMessageLoop::PostThreadMessage(const PlatformMessage& message)
{
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(message);
    changed_.notify_all();
}

// Quit is a flag, not a queue entry, so messages already queued are still handled first. A second
// call before the loop quits replaces the exit code.
void HeadlessMessageLoop::PostQuitMessage(int exitCode)
{
    std::lock_guard<std::mutex> lock(mutex_);
    quitPosted_ = true;
    exitCode_ = exitCode;
    changed_.notify_all();
}

int HeadlessMessageLoop::Run(PlatformLoopClient& client)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Only one Run may be active; a second call returns -1 and leaves the first one's client
        // alone.
        if (client_ != nullptr) {
            return -1;
        }
        client_ = &client;
    }
    SetRunning(true);
    // Set up only after the claim above succeeded, so a refused call cannot clear the running
    // client.
    ScopeExit finish([this] {
        SetRunning(false);
        std::lock_guard<std::mutex> lock(mutex_);
        client_ = nullptr;
    });

    bool idle = true;
    int32_t idleCount = 0;
    for (;;) {
        // Idle work goes on with counts 0, 1, 2 and so on until the client returns false or a
        // message is ready.
        while (idle && !HasMessage()) {
            if (!client.OnIdle(idleCount++)) {
                idle = false;
            }
        }
        // The first GetMessage may block. Once no more messages are ready, the outer loop starts a
        // new idle round from count 0.
        do {
            PlatformMessage message;
            if (GetMessage(message, nullptr) == Next::Quit) {
                std::lock_guard<std::mutex> lock(mutex_);
                // Cleared so that a later Run does not quit at once.
                quitPosted_ = false;
                return exitCode_;
            }
            Dispatch(message);
            client.AfterMessage();
            idle = true;
            idleCount = 0;
        } while (HasMessage());
    }
}

int HeadlessMessageLoop::RunModalLoop()
{
    ModalFrame frame;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list points into this call's stack, so the frame must be taken out again before the
        // function returns; the scope exit below does that.
        modalFrames_.push_back(&frame);
    }
    ScopeExit finish([this, &frame] {
        std::lock_guard<std::mutex> lock(mutex_);
        modalFrames_.erase(std::find(modalFrames_.begin(), modalFrames_.end(), &frame));
    });
    for (;;) {
        PlatformMessage message;
        switch (GetMessage(message, &frame)) {
        case Next::Quit:
            // The quit flag stays set, so the enclosing modal loops and Run see it and end as
            // well.
            return -1;
        case Next::ModalEnded: {
            std::lock_guard<std::mutex> lock(mutex_);
            return frame.result;
        }
        case Next::Message:
            Dispatch(message);
            break;
        }
    }
}

// Ends the innermost modal loop and does nothing when there is none. The loop notices once the
// current handler returns.
void HeadlessMessageLoop::EndModalLoop(int result)
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (modalFrames_.empty()) {
        return;
    }
    modalFrames_.back()->ended = true;
    modalFrames_.back()->result = result;
    changed_.notify_all();
}

void HeadlessMessageLoop::SetTimer(uint32_t id, uint32_t elapseMilliseconds)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto elapse = std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(elapseMilliseconds));
    Timer timer{id, elapse, Clock::now() + elapse};
    // Setting an id that is already in use restarts that timer with the new period.
    auto found = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
    if (found != timers_.end()) {
        *found = timer;
    } else {
        timers_.push_back(timer);
    }
    // The waiting loop may be sleeping until a later timer, so it must work out its deadline
    // again.
    changed_.notify_all();
}

void HeadlessMessageLoop::KillTimer(uint32_t id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Due timers are never put in the queue, so no message of a killed timer is left behind there.
    std::erase_if(timers_, [id](const Timer& t) { return t.id == id; });
}

// Blocks until there is something to return, in a fixed order: end of the modal frame, posted
// messages, quit, then the timer due first. Messages still queued when a modal frame ends are left
// for the outer loop.
HeadlessMessageLoop::Next HeadlessMessageLoop::GetMessage(PlatformMessage& message, const ModalFrame* frame)
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (frame != nullptr && frame->ended) {
            return Next::ModalEnded;
        }
        if (!queue_.empty()) {
            message = queue_.front();
            queue_.pop_front();
            NoteMessageTaken(message);
            return Next::Message;
        }
        if (quitPosted_) {
            return Next::Quit;
        }
        const Clock::time_point now = Clock::now();
        Timer* next = nullptr;
        for (Timer& timer : timers_) {
            if (next == nullptr || timer.due < next->due) {
                next = &timer;
            }
        }
        // With a period of 100 ms, a timer due at 100 but looked at only at 350 fires once and is
        // next due at 450.
        if (next != nullptr && next->due <= now) {
            // A late timer fires once, not once per period it missed.
            next->due = now + next->elapse;
            message = PlatformMessage{kPlatformTimerMessage, next->id, 0};
            return Next::Message;
        }
        if (next != nullptr) {
            // After any wake-up the loop checks everything again, so a spurious one does no harm.
            changed_.wait_until(lock, next->due);
        } else {
            changed_.wait(lock);
        }
    }
}

bool HeadlessMessageLoop::HasMessage()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return HasMessageLocked(Clock::now());
}

// The caller must hold the mutex. The tests match those of GetMessage apart from the modal frame,
// so true means GetMessage need not wait.
bool HeadlessMessageLoop::HasMessageLocked(Clock::time_point now) const
{
    if (!queue_.empty() || quitPosted_) {
        return true;
    }
    return std::any_of(timers_.begin(), timers_.end(), [now](const Timer& t) { return t.due <= now; });
}

void HeadlessMessageLoop::Dispatch(const PlatformMessage& message)
{
    PlatformLoopClient* client = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The pointer is copied and the lock dropped before the client is called, since a handler
        // that posts a message locks the same mutex.
        client = client_;
    }
    // Modal loops use Run's client too; with no Run active the message is dropped. A true answer
    // from PreTranslateMessage means it needs no further dispatch.
    if (client != nullptr && !client->PreTranslateMessage(message)) {
        client->DispatchThreadMessage(message);
    }
}
