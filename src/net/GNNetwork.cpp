/*
 * Queues player actions between the threads that deliver them and the one that plays them, first
 * in, first out, with every access to the queue under m_actionLock. It also keeps the pointer to
 * the current network, which the constructor sets and the destructor clears. The speed, tick and
 * minute calls do nothing here, so a derived network overrides those it needs.
 */
#include "net/GNNetwork.h"

#include "foundation/ThreadResourceLock.h"

#include <atomic>
#include <chrono>

namespace
{
std::atomic<GNNetwork*> g_gnCurrentNetwork{nullptr};
} // namespace

GNNetwork::GNNetwork()
{
    g_gnCurrentNetwork.store(this);
}

GNNetwork::~GNNetwork()
{
    GNNetwork* self = this;
    // Clears the pointer only if it still names this object: a network constructed later stays
    // current when an older one is destroyed.
    g_gnCurrentNetwork.compare_exchange_strong(self, nullptr);
}

void GNNetwork::Leave()
{
    std::deque<CPtr<GNAction>> dropped;
    {
        ThreadResourceLock lock(m_actionLock, true);
        dropped.swap(m_pending);
    }
    // Released outside the lock: a message's destructor may take locks of its own.
}

void GNNetwork::SetSpeed(std::int32_t)
{
}

void GNNetwork::AfterTick()
{
}

void GNNetwork::MinuteDone()
{
}

void GNNetwork::QueueAction(GNAction* action)
{
    if (action == nullptr)
        return;
    CPtr<GNAction> held(action);
    ThreadResourceLock lock(m_actionLock, true);
    m_pending.push_back(std::move(held));
}

CPtr<GNAction> GNNetwork::TakeNextAction()
{
    ThreadResourceLock lock(m_actionLock, true);
    if (m_pending.empty())
        return nullptr;
    CPtr<GNAction> action = std::move(m_pending.front());
    m_pending.pop_front();
    return action;
}

std::size_t GNNetwork::GetPendingCount() const
{
    ThreadResourceLock lock(m_actionLock, true);
    return m_pending.size();
}

GNNetwork* GetCurrentNetwork() noexcept
{
    return g_gnCurrentNetwork.load();
}

std::int32_t MakeRandomSeed()
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The mask keeps the seed between 0 and 268435455, so the cast to a signed value cannot make
    // it negative.
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(milliseconds.count()) & 0x0FFFFFFFu);
}
