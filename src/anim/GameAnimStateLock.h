#pragma once

#include <mutex>

// Holds the simulation's state lock for the animation code on the interface
// thread, once per thread however deeply the calls nest: a handler that
// took it for all its units calls into unit objects that take it again for
// their own callers. Null: no game runs, nothing to hold.
class GameAnimStateLock
{
public:
    explicit GameAnimStateLock(std::mutex* stateLock);
    ~GameAnimStateLock();
    GameAnimStateLock(const GameAnimStateLock&) = delete;
    GameAnimStateLock& operator=(const GameAnimStateLock&) = delete;

    // Whether this thread holds the lock through a guard of this kind.
    static bool IsHeld(const std::mutex* stateLock);

private:
    std::mutex* m_taken = nullptr;
};
