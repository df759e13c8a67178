#include "anim/GameAnimStateLock.h"

namespace
{
// The lock this thread holds through a guard, and how many guards hold it.
thread_local const std::mutex* t_heldLock = nullptr;
thread_local int t_heldDepth = 0;
} // namespace

GameAnimStateLock::GameAnimStateLock(std::mutex* stateLock)
{
    if (stateLock == nullptr)
        return;
    if (t_heldLock == stateLock) {
        ++t_heldDepth;
        m_taken = stateLock;
        return;
    }
    stateLock->lock();
    t_heldLock = stateLock;
    t_heldDepth = 1;
    m_taken = stateLock;
}

GameAnimStateLock::~GameAnimStateLock()
{
    if (m_taken == nullptr)
        return;
    if (--t_heldDepth == 0) {
        t_heldLock = nullptr;
        m_taken->unlock();
    }
}

bool GameAnimStateLock::IsHeld(const std::mutex* stateLock)
{
    return stateLock != nullptr && t_heldLock == stateLock;
}
