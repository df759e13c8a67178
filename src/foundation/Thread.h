#pragma once

#include "foundation/ThreadTimeout.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>

// A thread of the game (the simulation thread, the network reader and
// writer threads). It is built first and started once the object is
// complete; it ends cooperatively: Terminate asks, and the body leaves at its
// next CheckTerminated, Sleep, ThreadSleep, event wait or lock wait with
// ThreadTerminatedException, which the thread procedure swallows.
//
// A derived class whose Run uses its own members must call Terminate in its
// own destructor: the base destructor runs after those members are gone.
class Thread {
public:
    struct ThreadTerminatedException {};

    Thread();
    virtual ~Thread();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the body on its own platform thread; later calls do nothing.
    void Start();

    // True from Start until the body has returned.
    bool IsActive() const;

    // Asks the thread to end and waits until it has. Returns at once for a
    // thread that was never started, and when called by the thread itself
    // (which then ends at its next check).
    void Terminate();

    bool IsTerminateRequested() const;

    // Only the thread itself calls these two.
    void CheckTerminated() const;
    void Sleep(uint32_t milliseconds);

    // Cuts a Sleep short; a Wake with no sleeper is kept for the next Sleep.
    void Wake();

    // Lets a wait on another object's condition variable end promptly when
    // this thread is asked to terminate. Construct it on the waiting thread
    // before locking the mutex and keep it alive until after the mutex is
    // released; the waiter's predicate must test IsTerminateRequested.
    class InterruptibleWait {
    public:
        InterruptibleWait(std::mutex& mutex, std::condition_variable& condition);
        ~InterruptibleWait();
        InterruptibleWait(const InterruptibleWait&) = delete;
        InterruptibleWait& operator=(const InterruptibleWait&) = delete;

        // The calling thread's object, or null for a thread not started here.
        Thread* GetThread() const { return thread_; }

    private:
        Thread* thread_;
    };

protected:
    virtual void Run() = 0;

private:
    static void ThreadProcedure(Thread* thread);
    void JoinIfFinished();

    std::thread platformThread_;
    std::atomic<bool> started_{false};
    std::atomic<bool> active_{false};
    std::atomic<bool> terminateRequested_{false};

    // Guards the wake flag, the end of the body and the registered wait.
    mutable std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    bool wakeSignalled_ = false;
    bool finished_ = false;
    std::mutex* waitMutex_ = nullptr;
    std::condition_variable* waitCondition_ = nullptr;

    std::mutex joinMutex_;
};

// The calling thread's Thread object; null on every thread not started
// through Thread, in particular the user-interface thread.
Thread* GetCurrentThreadObject();

// Thread::Sleep of the calling thread's object, else a plain sleep.
void ThreadSleep(uint32_t milliseconds);

// Consulted when an exception other than ThreadTerminatedException leaves a
// thread's body: 1 swallows it and ends the thread quietly, anything else
// lets it travel on (which ends the process, as for any uncaught exception).
using ThreadExceptionHook = int (*)(std::exception_ptr exception);
void SetThreadExceptionHook(ThreadExceptionHook hook);
