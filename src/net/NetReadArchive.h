#pragma once

#include "foundation/ThreadResource.h"
#include "net/NetArchive.h"
#include "net/NetReceivableClasses.h"
#include "net/NetReceiveNotify.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

class NetClassRegistry;

// The loading network archive. Received bytes queue up as chunks (OnReceive,
// any thread) and are pulled primitive by primitive as a message is decoded, so
// a message may arrive in any split. Subclasses that read a memory buffer or a
// file replace only the raw read.
//
// Nothing from the stream is trusted: the class ID must be registered and one
// that this reading side receives, the marker must follow, every count and
// length is held to the bytes one message may take, and a message that fails
// any of this is refused with a NetException (CPodBadDataException for a string
// above 65536 bytes) before its object is handed out.
class NetReadArchive : public NetArchive, public NetReceiveNotify
{
public:
    NetReadArchive(NetConnection* connection, std::int32_t dataVersion, NetReceivableClasses receivable);
    NetReadArchive(NetConnection* connection, std::int32_t dataVersion, NetReceivableClasses receivable,
                   const NetClassRegistry& registry);
    ~NetReadArchive() override;

    void SerializeMessageHeader(NetMessage*& message) override;

    // Every load goes through here: the message's byte limit, then the raw read.
    // Once a primitive has failed (a count or length beyond what may follow),
    // any further read throws NetDataErrorException.
    void Transfer(void* bytes, std::int32_t count) final;
    // What the current message may still read: the bytes left of its limit, or
    // fewer when the source knows it holds fewer.
    std::int64_t GetRemainingBytes() const final;

    // Starts a new byte allowance, for records read outside a message (the
    // settings at the head of a recording). Reading a message does it itself.
    void ResetByteBudget() noexcept { m_messageBytes = 0; }

    void OnReceive(NetConnection* connection, const std::uint8_t* bytes, std::int32_t length) override;
    bool HasData() const;
    // Received bytes not yet taken.
    std::int64_t GetQueuedBytes() const;
    // Copies up to count queued bytes; returns how many.
    std::int32_t TakeBytes(void* destination, std::int32_t count);

    // Only the reading thread, between messages.
    const NetReceivableClasses& GetReceivable() const noexcept { return m_receivable; }
    // Any thread: the classes the next message read must be among (a game
    // that starts lets its peers send more than its set-up did).
    void SetReceivable(const NetReceivableClasses& receivable);

protected:
    // Reads exactly count bytes. The queue's version waits until they have
    // arrived or the reading thread is stopped (Thread::ThreadTerminatedException):
    // a Thread of the game sleeps until it is woken (Thread::Wake, which the
    // giver of the bytes calls), any other thread looks again every 50 ms.
    virtual void ReadRaw(void* destination, std::int32_t count);
    // Bytes the source is sure to deliver, or -1 when it cannot tell (a stream).
    virtual std::int64_t GetAvailableBytes() const { return -1; }

private:
    struct Chunk {
        std::vector<std::uint8_t> bytes;
        std::size_t position = 0;
    };

    const NetClassRegistry& m_registry;
    NetReceivableClasses m_receivable;
    std::int64_t m_messageBytes = 0;
    // A change of the classes, taken up by the reading thread before the
    // next message it reads.
    mutable ThreadResource m_pendingLock;
    std::optional<NetReceivableClasses> m_pendingReceivable;
    std::atomic<bool> m_hasPendingReceivable{false};

    mutable ThreadResource m_lock;
    std::deque<Chunk> m_chunks;
    std::int64_t m_queuedBytes = 0;
};
