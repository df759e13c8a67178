/*
 * Passes messages between threads, first in, first out, with the queue's lock held around each
 * access.
 */
#include "net/NetMessageQueue.h"

#include "foundation/ThreadResourceLock.h"
#include "net/NetMessage.h"

void NetMessageQueue::Push(NetMessage* message)
{
    ThreadResourceLock lock(m_lock, true);
    m_entries.emplace_back(message);
}

bool NetMessageQueue::Pop(CPtr<NetMessage>& message)
{
    ThreadResourceLock lock(m_lock, true);
    if (m_entries.empty())
        return false;
    // The entry may be null with true returned, so a caller tells an empty queue by the result,
    // not by the pointer.
    message = std::move(m_entries.front());
    m_entries.pop_front();
    return true;
}

std::size_t NetMessageQueue::GetCount() const
{
    ThreadResourceLock lock(m_lock, true);
    return m_entries.size();
}
