#pragma once

#include "foundation/ThreadResource.h"
#include "net/NetReceivableClasses.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class NetClassRegistry;
class NetMessage;
class NetMessageReader;
class NetMessageWriter;
class NetReceiveNotify;

// One end of a two-way message stream between a client and a server. Sending
// never blocks: a message is queued and written by the connection's writer
// thread. Receiving never blocks the interface: the transport hands over raw
// bytes, the reader thread decodes them, and every decoded message, the end of
// the connection and every stream error reach the interface thread as network
// events. Each thread is made only for a direction that is used.
//
// A peer is never trusted: its reader takes only the classes set for the
// connection's role, each message within its byte limit, and the bytes waiting
// to be decoded within kMaxQueuedReceiveBytes; a writer holds at most
// kMaxQueuedMessages for a peer that does not read. Beyond these the
// connection reports a stream error and is closed.
class NetConnection
{
public:
    static constexpr std::int64_t kMaxQueuedReceiveBytes = std::int64_t{4} << 20;
    static constexpr std::size_t kMaxQueuedMessages = 4096;

    NetConnection();
    virtual ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Queues the message (taking a reference) for writing; any thread. Does
    // nothing once the connection is closing.
    virtual void Send(NetMessage* message);
    // A message decoded on this connection (reader thread, or the local peer).
    virtual void MessageReceived(NetMessage* message) = 0;
    // Stops and deletes both threads and marks the connection closed. The
    // client and server connections then post their disconnect event, once.
    virtual void Disconnect();
    // Closes the stream at once; queued messages are not written.
    virtual void CloseNow() = 0;
    // Closes once every message already queued has been written.
    virtual void RequestClose();
    // Writes raw bytes to the stream before returning (writer thread).
    virtual void WriteBytes(const std::uint8_t* bytes, std::int32_t length) = 0;
    // The peer as the game log names it.
    virtual std::string GetPeerName() const;
    // The transport starts handing over received bytes (a server connection
    // once its server has taken it); the base has nothing to start.
    virtual void StartReceiving();

    // Bytes just read from the stream (the transport, on the interface thread).
    void BytesReceived(const std::uint8_t* bytes, std::int32_t length);

    bool IsClosed() const noexcept { return m_closed.load(); }
    // True once Disconnect has run.
    bool IsDisconnected() const noexcept { return m_disconnected.load(); }
    // True once a fault in the received bytes has been reported: the
    // connection is on its way out for that reason.
    bool HasStreamFault() const noexcept { return m_streamFaulted.load(); }

    // 0 until the connection is attached to a client or accepted by a server;
    // the reader and writer take it when they are made.
    std::int32_t GetDataVersion() const noexcept { return m_dataVersion.load(); }
    void SetDataVersion(std::int32_t version) noexcept { m_dataVersion.store(version); }

    // The classes this side accepts from the peer (nothing until set) and the
    // registry they are made from (the program's when null). Set before the
    // first bytes arrive: the reader takes them when it is made. Classes set
    // later count from the next message the reader starts; the registry
    // stays the one the reader was made with.
    void SetReceivableClasses(const NetReceivableClasses& classes, const NetClassRegistry* registry = nullptr);

    bool HasReader() const;
    bool HasWriter() const;
    // Received bytes that the reader has not yet decoded.
    std::int64_t GetQueuedReceiveBytes() const;
    // Messages sent and not yet written to the peer.
    std::size_t GetQueuedSendCount() const;

    // Milliseconds since bytes last came from the peer / a message was last
    // queued for it (since the connection was made when none did): the
    // silence watch's measures (NetSilenceWatch).
    std::int64_t GetMillisecondsSinceReceived() const noexcept;
    std::int64_t GetMillisecondsSinceSent() const noexcept;

    // One game-log line: the peer and why its connection is being closed.
    void LogClosing(std::string_view reason) const;

    // Connections that exist, in the whole process.
    static std::size_t CountLiveConnections();
    // Interface thread: closes at once every connection not yet disconnected,
    // for a program that is ending.
    static void CloseAllConnections();

protected:
    // Stops both threads without posting anything. The transports call it
    // first in their destructors: the writer writes through them.
    void StopThreads();

private:
    friend class NetMessageReader;
    friend class NetMessageWriter;

    // A fault of the stream found on any thread: posts one NetErrorEvent
    // (code 2) with the reason; the handler closes the connection.
    void ReportStreamError(const std::string& reason);

    std::atomic<std::int32_t> m_dataVersion{0};
    // Guards the reader, the receive sink and the delivery of bytes.
    mutable ThreadResource m_readerLock;
    // Guards the writer and the start of closing.
    mutable ThreadResource m_writerLock;
    std::unique_ptr<NetMessageReader> m_reader;
    std::unique_ptr<NetMessageWriter> m_writer;
    NetReceiveNotify* m_receiveSink = nullptr;
    NetReceivableClasses m_receivable;
    const NetClassRegistry* m_registry = nullptr;
    std::atomic<bool> m_closed{false};
    std::atomic<bool> m_disconnected{false};
    std::atomic<bool> m_streamFaulted{false};
    // Steady-clock milliseconds of the last bytes received and message sent.
    std::atomic<std::int64_t> m_lastReceived;
    std::atomic<std::int64_t> m_lastSent;
};
