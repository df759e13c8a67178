#pragma once

#include "platform/PlatformSocket.h"

#include <cstdint>
#include <string>
#include <vector>

// A TCP/IP stream socket of the message layer. Its notifications (data or the
// peer's close; a pending peer on a listening socket) arrive on the interface
// thread through the process's socket watcher; SendAll runs on a connection's
// writer thread.
class Win32TCPIPSocket
{
public:
    // The most one read takes.
    static constexpr std::int32_t kReadSize = 128;
    // Reads made for one notification at most; the watcher reports the socket
    // again while bytes remain.
    static constexpr std::int32_t kReadsPerNotification = 512;
    // Peers a listening socket takes for one notification at most.
    static constexpr std::int32_t kAcceptsPerNotification = 64;
    // A peer that stops answering is found within 10 + 5 x 4 = 30 seconds.
    static constexpr int kKeepAliveIdleSeconds = 10;
    static constexpr int kKeepAliveIntervalSeconds = 5;
    static constexpr int kKeepAliveProbes = 4;
    // How long the writer waits for room before it checks whether it is stopped.
    static constexpr std::uint32_t kSendWaitMilliseconds = 50;

    Win32TCPIPSocket();
    virtual ~Win32TCPIPSocket();
    Win32TCPIPSocket(const Win32TCPIPSocket&) = delete;
    Win32TCPIPSocket& operator=(const Win32TCPIPSocket&) = delete;

    // One read of at most kReadSize bytes: the bytes go to BytesArrived; a
    // read of 0 bytes (the peer closed) to SocketClosed; a failed read closes
    // the socket. True when a further read may find more.
    virtual bool OnReceive(int errorCode);
    // The peer closed the stream.
    virtual void OnClose(int errorCode);
    // A listening socket may have a pending peer; true when one was taken.
    // The base takes none.
    virtual bool OnAccept(int errorCode);

    virtual void BytesArrived(const std::uint8_t* bytes, std::int32_t length) = 0;
    virtual void SocketClosed() = 0;

    // Closes the socket at once, then SocketClosed.
    void CloseSocket();
    // Writes every byte before returning (writer thread); Win32NetException
    // when the socket fails. Waits for room in steps, so a stopped thread
    // leaves promptly.
    void SendAll(const std::uint8_t* bytes, std::int32_t length);

    // Takes the operating system's socket, for streams with the keep-alive
    // and no-delay options set.
    void Attach(PlatformSocket socket, bool stream);
    PlatformSocket& GetPlatformSocket() noexcept { return m_socket; }
    const PlatformSocket& GetPlatformSocket() const noexcept { return m_socket; }

    // Reports the socket's notifications from now on: reads for a stream,
    // pending peers for a listening socket.
    void StartWatching(bool listening);
    void StopWatching();
    bool IsWatched() const noexcept { return m_watchKey != 0; }
    // Ends both directions and closes, after the watcher has let go.
    void Close();

private:
    enum class ReadResult
    {
        Bytes,
        Nothing,
        Closed,
        Failed,
    };

    // One read of at most kReadSize bytes, appended to the bytes given.
    ReadResult ReadOnce(std::vector<std::uint8_t>& bytes);
    // A notification of the watcher: reads until the socket is empty (at most
    // kReadsPerNotification reads) and hands the bytes over at once, in order.
    void OnReadable();

    PlatformSocket m_socket;
    std::uint64_t m_watchKey = 0;
    bool m_listening = false;
};
