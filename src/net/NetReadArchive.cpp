/*
 * Turns received bytes into messages. OnReceive appends chunks under m_lock, and the decoding
 * thread takes them out through Transfer, ReadRaw and TakeBytes, sleeping while the queue is
 * empty. SerializeMessageHeader checks the class ID and the marker, then lets the new message load
 * its own fields from the same archive. m_messageBytes counts what the current message has used of
 * its allowance and restarts with each header.
 */
#include "net/NetReadArchive.h"

#include "foundation/Thread.h"
#include "foundation/ThreadResourceLock.h"
#include "net/NetClassRegistry.h"
#include "net/NetDataErrorException.h"
#include "net/NetMessage.h"
#include "net/NetUnexpectedMessageException.h"
#include "net/NetUnregisteredMessageException.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The wait step of a reader that is not a Thread of the game, which nothing
// wakes; a Thread sleeps until bytes arrive (they wake it) or it is stopped.
constexpr std::uint32_t kNetReadArchiveWaitMilliseconds = 50;
} // namespace

NetReadArchive::NetReadArchive(NetConnection* connection, std::int32_t dataVersion, NetReceivableClasses receivable)
    : NetReadArchive(connection, dataVersion, std::move(receivable), GetNetClassRegistry())
{
}

NetReadArchive::NetReadArchive(NetConnection* connection, std::int32_t dataVersion, NetReceivableClasses receivable,
                               const NetClassRegistry& registry)
    : NetArchive(false, connection, dataVersion), m_registry(registry), m_receivable(std::move(receivable))
{
}

NetReadArchive::~NetReadArchive() = default;

void NetReadArchive::SetReceivable(const NetReceivableClasses& receivable)
{
    ThreadResourceLock lock(m_pendingLock, true);
    m_pendingReceivable = receivable;
    // Set after the value is in place and with the lock still held, so a reader that sees the flag
    // finds the new classes once it gets the lock.
    m_hasPendingReceivable.store(true);
}

void NetReadArchive::SerializeMessageHeader(NetMessage*& message)
{
    ResetByteBudget();
    std::int32_t id = 0;
    SerializeInt32(id);
    // Taken up once the message has begun: the reader may have waited for
    // its first bytes since before the change.
    if (m_hasPendingReceivable.exchange(false)) {
        ThreadResourceLock lock(m_pendingLock, true);
        // A second change made between the exchange and the lock is taken here but leaves the flag
        // set, so the next message can find the flag true and nothing pending.
        if (m_pendingReceivable) {
            m_receivable = std::move(*m_pendingReceivable);
            m_pendingReceivable.reset();
        }
    }
    if (!m_registry.IsRegistered(id))
        throw NetUnregisteredMessageException(id);
    if (!m_receivable.Contains(id))
        throw NetUnexpectedMessageException(id);
    std::uint32_t marker = 0;
    SerializeInt32(marker);
    if (marker != NetMessage::kMarker)
        throw NetDataErrorException();
    // No reference yet: a body that fails to decode deletes the object here.
    std::unique_ptr<NetMessage> created(m_registry.CreateMessage(id));
    created->Serialize(*this);
    // A field can mark the archive failed without throwing; this check keeps such a half-read
    // message from being handed out.
    if (HasFailed())
        throw NetDataErrorException();
    message = created.release();
}

void NetReadArchive::Transfer(void* bytes, std::int32_t count)
{
    if (count < 0 || HasFailed()) {
        SetFailed();
        throw NetDataErrorException();
    }
    if (count == 0)
        return;
    // With a limit of 1048576 and 1048570 bytes used, a count of 6 passes and 7 throws before
    // anything is read.
    if (count > m_receivable.GetMaxMessageBytes() - m_messageBytes)
        throw NetDataErrorException();
    ReadRaw(bytes, count);
    m_messageBytes += count;
}

std::int64_t NetReadArchive::GetRemainingBytes() const
{
    // New classes are taken up after the ID has been counted, so their limit can be below
    // m_messageBytes; the difference is then held at zero.
    const std::int64_t allowance = std::max<std::int64_t>(0, m_receivable.GetMaxMessageBytes() - m_messageBytes);
    const std::int64_t available = GetAvailableBytes();
    return available < 0 ? allowance : std::min(allowance, available);
}

void NetReadArchive::ReadRaw(void* destination, std::int32_t count)
{
    auto* to = static_cast<std::uint8_t*>(destination);
    std::int32_t total = 0;
    // A value may arrive in pieces: with 4 bytes wanted and 3 queued, the first pass takes 3 and
    // the next waits for the last one.
    while (total < count) {
        while (!HasData())
            ThreadSleep(GetCurrentThreadObject() != nullptr ? kThreadNoTimeLimit : kNetReadArchiveWaitMilliseconds);
        total += TakeBytes(to + total, count - total);
    }
}

void NetReadArchive::OnReceive(NetConnection*, const std::uint8_t* bytes, std::int32_t length)
{
    // An empty chunk would make HasData true with nothing to take, so none is queued.
    if (bytes == nullptr || length <= 0)
        return;
    Chunk chunk;
    // Copied before the lock is taken, so a large block does not hold up the decoding thread.
    chunk.bytes.assign(bytes, bytes + length);
    ThreadResourceLock lock(m_lock, true);
    m_chunks.push_back(std::move(chunk));
    m_queuedBytes += length;
}

std::int64_t NetReadArchive::GetQueuedBytes() const
{
    ThreadResourceLock lock(m_lock, true);
    return m_queuedBytes;
}

bool NetReadArchive::HasData() const
{
    ThreadResourceLock lock(m_lock, true);
    return !m_chunks.empty();
}

std::int32_t NetReadArchive::TakeBytes(void* destination, std::int32_t count)
{
    auto* to = static_cast<std::uint8_t*>(destination);
    std::int32_t copied = 0;
    ThreadResourceLock lock(m_lock, true);
    while (!m_chunks.empty() && copied < count) {
        Chunk& first = m_chunks.front();
        const std::size_t remaining = first.bytes.size() - first.position;
        const std::size_t wanted = static_cast<std::size_t>(count - copied);
        // With 8 bytes wanted and 5 left in the first chunk, 5 are taken, the chunk is dropped and
        // 3 come from the next; a chunk read in part keeps its position for the next call.
        const std::size_t taken = std::min(wanted, remaining);
        std::memcpy(to + copied, first.bytes.data() + first.position, taken);
        first.position += taken;
        copied += static_cast<std::int32_t>(taken);
        if (first.position == first.bytes.size())
            m_chunks.pop_front();
    }
    m_queuedBytes -= copied;
    return copied;
}
