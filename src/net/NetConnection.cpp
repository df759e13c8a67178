/*
 * Queues outgoing messages for a writer and hands incoming bytes to a reader, each made only when
 * first needed. One lock guards the reader side and another the writer side, while atomic flags
 * show how far closing has come: m_closed stops sends, and m_disconnected or m_streamFaulted stops
 * receipt. A stream fault closes nothing here; it is posted as an error event. A registry of live
 * connections allows them to be counted and closed together.
 */
#include "net/NetConnection.h"

#include "app/GameLog.h"
#include "foundation/ThreadMultiResourceLock.h"
#include "foundation/ThreadResourceLock.h"
#include "net/NetClassRegistry.h"
#include "net/NetErrorEvent.h"
#include "net/NetEventQueue.h"
#include "net/NetMessage.h"
#include "net/NetMessageReader.h"
#include "net/NetMessageWriter.h"
#include "pod/CPtr.h"

#include <chrono>
#include <mutex>
#include <set>

namespace
{
// A steady clock, so that a change of the system time cannot distort the idle times.
std::int64_t NetConnectionNow() noexcept
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Connections enter in their constructor and leave in their destructor. The lock guards the set,
// not the connections in it.
struct NetConnectionRegistry
{
    std::mutex lock;
    std::set<NetConnection*> live;
};

NetConnectionRegistry& NetConnectionGetRegistry()
{
    // Kept to the end of the program: connections may outlive static objects.
    static NetConnectionRegistry* registry = new NetConnectionRegistry();
    return *registry;
}
} // namespace

NetConnection::NetConnection() : m_lastReceived(NetConnectionNow()), m_lastSent(NetConnectionNow())
{
    NetConnectionRegistry& registry = NetConnectionGetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.live.insert(this);
}

NetConnection::~NetConnection()
{
    // The reader and writer refer to this object, so they go first; purging afterwards also
    // catches events they posted while stopping.
    StopThreads();
    PurgeNetEvents(this);
    NetConnectionRegistry& registry = NetConnectionGetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    registry.live.erase(this);
}

std::int64_t NetConnection::GetMillisecondsSinceReceived() const noexcept
{
    return NetConnectionNow() - m_lastReceived.load();
}

std::int64_t NetConnection::GetMillisecondsSinceSent() const noexcept
{
    return NetConnectionNow() - m_lastSent.load();
}

void NetConnection::Send(NetMessage* message)
{
    // Holding it here frees a message that is not queued.
    CPtr<NetMessage> held(message);
    if (message == nullptr || m_closed.load())
        return;
    m_lastSent.store(NetConnectionNow());
    ThreadResourceLock lock(m_writerLock, true);
    // Closing may have begun while this thread waited for the lock.
    if (m_closed.load())
        return;
    // Made on the first send, with the data version that holds at that moment.
    if (!m_writer) {
        m_writer = std::make_unique<NetMessageWriter>(*this, GetDataVersion());
        m_writer->Start();
    }
    // Keeps a peer that has stopped reading from growing the queue without end: at the limit the
    // new message is dropped and the fault reported.
    if (m_writer->GetQueuedCount() >= kMaxQueuedMessages) {
        ReportStreamError("it does not read what is sent to it (" + std::to_string(kMaxQueuedMessages) +
                          " messages wait)");
        return;
    }
    m_writer->Enqueue(message);
}

void NetConnection::Disconnect()
{
    // Set before the threads stop, so that a send waiting for the writer lock sees it and does not
    // make a new writer.
    m_closed.store(true);
    StopThreads();
    m_disconnected.store(true);
}

void NetConnection::StopThreads()
{
    // Both locks or neither, backing off between tries, so this never waits
    // while holding one of them.
    ThreadMultiResourceLock locks;
    locks.Add(&m_readerLock);
    locks.Add(&m_writerLock);
    locks.LockAll();
    // The sink points into the reader's archive, so it must not outlast the reader.
    m_receiveSink = nullptr;
    m_reader.reset();
    m_writer.reset();
    locks.UnlockAll();
}

void NetConnection::RequestClose()
{
    {
        ThreadResourceLock lock(m_writerLock, true);
        if (m_closed.load())
            return;
        // Set under the writer lock: a concurrent send has either queued its message already or
        // will see the flag and drop it, so no message is queued after the close.
        m_closed.store(true);
        if (m_writer) {
            m_writer->EnqueueClose();
            return;
        }
    }
    // Without a writer no message is waiting to go out, so the connection closes at once, with the
    // writer lock already released.
    CloseNow();
}

std::string NetConnection::GetPeerName() const
{
    return "an unknown peer";
}

void NetConnection::StartReceiving() {}

void NetConnection::BytesReceived(const std::uint8_t* bytes, std::int32_t length)
{
    if (bytes == nullptr || length <= 0)
        return;
    m_lastReceived.store(NetConnectionNow());
    ThreadResourceLock lock(m_readerLock, true);
    // After a fault nothing more is decoded: the connection is being closed.
    if (m_disconnected.load() || m_streamFaulted.load())
        return;
    if (!m_reader) {
        // Made on the first bytes, from the classes and registry set by then; without a registry
        // of its own the connection uses the program's.
        m_reader = std::make_unique<NetMessageReader>(
            *this, GetDataVersion(), m_receivable, m_registry != nullptr ? *m_registry : GetNetClassRegistry());
        m_receiveSink = &m_reader->GetArchive();
        m_reader->Start();
    }
    // The new block counts before it is taken: one that would pass the limit is dropped whole,
    // never queued in part.
    if (m_reader->GetArchive().GetQueuedBytes() + length > kMaxQueuedReceiveBytes) {
        ReportStreamError("it sent more than " + std::to_string(kMaxQueuedReceiveBytes) +
                          " bytes that could not yet be read");
        return;
    }
    if (m_receiveSink != nullptr)
        m_receiveSink->OnReceive(this, bytes, length);
    m_reader->Wake();
}

void NetConnection::SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry)
{
    ThreadResourceLock lock(m_readerLock, true);
    m_receivable = classes;
    m_registry = registry;
    // A reader made already takes them up from its next message on.
    if (m_reader)
        m_reader->GetArchive().SetReceivable(classes);
}

bool NetConnection::HasReader() const
{
    ThreadResourceLock lock(m_readerLock, true);
    return m_reader != nullptr;
}

bool NetConnection::HasWriter() const
{
    ThreadResourceLock lock(m_writerLock, true);
    return m_writer != nullptr;
}

std::int64_t NetConnection::GetQueuedReceiveBytes() const
{
    ThreadResourceLock lock(m_readerLock, true);
    return m_reader ? m_reader->GetArchive().GetQueuedBytes() : 0;
}

std::size_t NetConnection::GetQueuedSendCount() const
{
    ThreadResourceLock lock(m_writerLock, true);
    return m_writer ? m_writer->GetQueuedCount() : 0;
}

void NetConnection::LogClosing(std::string_view reason) const
{
    GetGameLog().WriteLine("[NET] Closing the connection of " + GetPeerName() + ": " + std::string(reason));
}

void NetConnection::ReportStreamError(const std::string& reason)
{
    // The exchange lets only the first fault post an event, even when the sending and receiving
    // sides fail at the same time.
    if (m_streamFaulted.exchange(true))
        return;
    PostNetEvent(std::make_unique<NetErrorEvent>(*this, NetErrorEvent::kStreamError, reason));
}

std::size_t NetConnection::CountLiveConnections()
{
    NetConnectionRegistry& registry = NetConnectionGetRegistry();
    std::lock_guard<std::mutex> lock(registry.lock);
    return registry.live.size();
}

void NetConnection::CloseAllConnections()
{
    NetConnectionRegistry& registry = NetConnectionGetRegistry();
    for (;;) {
        // The pointer is carried out of the locked block because closing may destroy connections,
        // and their destructor takes this same non-recursive lock. The loop ends only when no live
        // connection is left that is not disconnected, so CloseNow has to bring that state about.
        NetConnection* open = nullptr;
        {
            std::lock_guard<std::mutex> lock(registry.lock);
            for (NetConnection* connection : registry.live) {
                if (!connection->IsDisconnected()) {
                    open = connection;
                    break;
                }
            }
        }
        if (open == nullptr)
            return;
        // Closing may destroy other connections: look again each time.
        open->CloseNow();
    }
}
