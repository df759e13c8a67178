/*
 * Hands one signal from a setter to one waiter through a flag under a mutex. Wait registers with
 * the current Thread, so that Terminate can wake it, and clears the flag when it takes the signal.
 */
#include "foundation/ThreadEvent.h"

#include "foundation/Thread.h"

void ThreadEvent::Set()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = true;
    signalledChanged_.notify_one();
}

void ThreadEvent::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    signalled_ = false;
}

bool ThreadEvent::Wait(uint32_t timeout)
{
    // Declared outside the lock's block, so it unregisters after mutex_ is released.
    Thread::InterruptibleWait interruptible(mutex_, signalledChanged_);
    Thread* thread = interruptible.GetThread();
    auto ready = [this, thread] {
        return signalled_ || (thread != nullptr && thread->IsTerminateRequested());
    };
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (IsThreadNoTimeLimit(timeout)) {
            signalledChanged_.wait(lock, ready);
        } else {
            signalledChanged_.wait_for(lock, ThreadTimeoutDuration(timeout), ready);
        }
        // A signal is consumed even if termination was also requested.
        if (signalled_) {
            signalled_ = false;
            return true;
        }
    }
    if (thread != nullptr) {
        thread->CheckTerminated();
    }
    return false;
}
