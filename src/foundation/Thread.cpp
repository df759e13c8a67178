/*
 * Runs a derived class's body on a platform thread and ends it cooperatively. Start launches
 * ThreadProcedure, which records the object in a thread-local pointer, calls Run and finally sets
 * finished_. Terminate raises a flag, wakes the thread from a Sleep or a registered wait, waits
 * for finished_ and then joins. Where stateMutex_ and a waiter's mutex are both needed,
 * stateMutex_ is taken first.
 */
#include "foundation/Thread.h"

namespace {

thread_local Thread* currentThreadObject = nullptr;
// Set when a body deletes its own object, so the thread procedure no longer
// touches it afterwards.
thread_local bool currentThreadObjectDeleted = false;

int DefaultThreadExceptionHook(std::exception_ptr)
{
    return 0;
}

std::atomic<ThreadExceptionHook> threadExceptionHook{&DefaultThreadExceptionHook};

} // namespace

Thread::Thread() = default;

Thread::~Thread()
{
    if (currentThreadObject == this) {
        // The body deleted its own object: nobody is left to join it.
        currentThreadObjectDeleted = true;
        // Start holds this mutex while it stores the handle. Destroying a std::thread that is
        // still joinable would end the process, hence the detach.
        std::lock_guard<std::mutex> lock(joinMutex_);
        if (platformThread_.joinable()) {
            platformThread_.detach();
        }
        return;
    }
    Terminate();
}

void Thread::Start()
{
    bool expected = false;
    // The exchange lets just one caller through, even when several call at once.
    if (!started_.compare_exchange_strong(expected, true)) {
        return;
    }
    // Set before the launch; set afterwards, it could overwrite the false stored by a body that
    // had already finished.
    active_.store(true);
    std::lock_guard<std::mutex> lock(joinMutex_);
    platformThread_ = std::thread(&Thread::ThreadProcedure, this);
}

bool Thread::IsActive() const
{
    return active_.load();
}

void Thread::Terminate()
{
    // Raised before the notifications, so that a woken predicate sees it.
    terminateRequested_.store(true);
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        stateChanged_.notify_all();
        // Holding stateMutex_ keeps these pointers valid, since InterruptibleWait needs it to
        // clear them.
        if (waitMutex_ != nullptr) {
            // Taking the waiter's mutex before notifying means the waiter is
            // either before its predicate test or already waiting: no lost wake.
            std::lock_guard<std::mutex> waitLock(*waitMutex_);
            waitCondition_->notify_all();
        }
    }
    // A thread waiting here for its own finished_ would never wake.
    if (!started_.load() || GetCurrentThreadObject() == this) {
        return;
    }
    {
        std::unique_lock<std::mutex> lock(stateMutex_);
        stateChanged_.wait(lock, [this] { return finished_; });
    }
    JoinIfFinished();
}

void Thread::JoinIfFinished()
{
    std::lock_guard<std::mutex> lock(joinMutex_);
    // Repeated calls are expected, from a derived destructor and then the base one; after the
    // first join the handle is no longer joinable.
    if (platformThread_.joinable()) {
        platformThread_.join();
    }
}

bool Thread::IsTerminateRequested() const
{
    return terminateRequested_.load();
}

void Thread::CheckTerminated() const
{
    if (terminateRequested_.load()) {
        throw ThreadTerminatedException{};
    }
}

void Thread::Sleep(uint32_t milliseconds)
{
    CheckTerminated();
    std::unique_lock<std::mutex> lock(stateMutex_);
    auto woken = [this] { return wakeSignalled_ || terminateRequested_.load(); };
    if (IsThreadNoTimeLimit(milliseconds)) {
        stateChanged_.wait(lock, woken);
    } else {
        stateChanged_.wait_for(lock, ThreadTimeoutDuration(milliseconds), woken);
    }
    // A wake wins over a termination request: this Sleep returns normally and the next check
    // throws.
    if (wakeSignalled_) {
        wakeSignalled_ = false;
        return;
    }
    lock.unlock();
    CheckTerminated();
}

void Thread::Wake()
{
    std::lock_guard<std::mutex> lock(stateMutex_);
    wakeSignalled_ = true;
    stateChanged_.notify_all();
}

void Thread::ThreadProcedure(Thread* thread)
{
    currentThreadObject = thread;
    try {
        thread->Run();
    } catch (const ThreadTerminatedException&) {
        // The cooperative end of the thread.
    } catch (...) {
        // The default hook returns 0, so a stray exception ends the process unless another hook
        // returns 1.
        if (threadExceptionHook.load()(std::current_exception()) != 1) {
            throw;
        }
    }
    currentThreadObject = nullptr;
    // The object is gone, so its mutex and flags must not be touched.
    if (currentThreadObjectDeleted) {
        return;
    }
    std::lock_guard<std::mutex> lock(thread->stateMutex_);
    thread->active_.store(false);
    thread->finished_ = true;
    thread->stateChanged_.notify_all();
}

Thread::InterruptibleWait::InterruptibleWait(std::mutex& mutex, std::condition_variable& condition)
    : thread_(GetCurrentThreadObject())
{
    if (thread_ != nullptr) {
        // Registering with the waiter's mutex already locked would reverse Terminate's lock order
        // and could deadlock.
        std::lock_guard<std::mutex> lock(thread_->stateMutex_);
        thread_->waitMutex_ = &mutex;
        thread_->waitCondition_ = &condition;
    }
}

Thread::InterruptibleWait::~InterruptibleWait()
{
    if (thread_ != nullptr) {
        std::lock_guard<std::mutex> lock(thread_->stateMutex_);
        thread_->waitMutex_ = nullptr;
        thread_->waitCondition_ = nullptr;
    }
}

Thread* GetCurrentThreadObject()
{
    return currentThreadObject;
}

void ThreadSleep(uint32_t milliseconds)
{
    if (Thread* thread = GetCurrentThreadObject()) {
        thread->Sleep(milliseconds);
        return;
    }
    if (IsThreadNoTimeLimit(milliseconds)) {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::hours(24));
        }
    }
    std::this_thread::sleep_for(ThreadTimeoutDuration(milliseconds));
}

void SetThreadExceptionHook(ThreadExceptionHook hook)
{
    // Null is replaced here because ThreadProcedure calls the hook without testing it.
    threadExceptionHook.store(hook != nullptr ? hook : &DefaultThreadExceptionHook);
}
