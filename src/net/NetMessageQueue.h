#pragma once

#include "foundation/ThreadResource.h"
#include "pod/CPtr.h"

#include <cstddef>
#include <deque>

class NetMessage;

// The messages a writer has still to write, oldest first, under a lock of its
// own. A null entry is a request to close once everything before it is written.
class NetMessageQueue
{
public:
    void Push(NetMessage* message);
    // The oldest entry; false when the queue is empty.
    bool Pop(CPtr<NetMessage>& message);
    std::size_t GetCount() const;

private:
    mutable ThreadResource m_lock;
    std::deque<CPtr<NetMessage>> m_entries;
};
