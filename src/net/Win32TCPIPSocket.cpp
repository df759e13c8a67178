/*
 * Moves bytes between a platform socket and the connection that owns it. The watcher calls
 * OnReadable, which either accepts peers or gathers bytes with ReadOnce and passes them to
 * BytesArrived, while SocketClosed reports the end. SendAll works on the writer thread, and a
 * Shutdown from outside is what breaks off its write. m_watchKey is 0 while nothing is watched,
 * which lets StopWatching be called repeatedly.
 */
#include "net/Win32TCPIPSocket.h"

#include "foundation/Thread.h"
#include "net/NetSocketWatcher.h"
#include "net/Win32NetException.h"

#include <algorithm>
#include <cerrno>

Win32TCPIPSocket::Win32TCPIPSocket() = default;

Win32TCPIPSocket::~Win32TCPIPSocket()
{
    // The watch callback holds this object's address, so it must not outlive the object.
    StopWatching();
}

bool Win32TCPIPSocket::OnReceive(int)
{
    std::vector<std::uint8_t> bytes;
    switch (ReadOnce(bytes)) {
    case ReadResult::Bytes:
        BytesArrived(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // A full 128 bytes suggests that more is waiting; a shorter read has emptied the socket.
        return bytes.size() == static_cast<std::size_t>(kReadSize);
    case ReadResult::Closed:
        SocketClosed();
        return false;
    case ReadResult::Failed:
        CloseSocket();
        return false;
    case ReadResult::Nothing:
        break;
    }
    return false;
}

Win32TCPIPSocket::ReadResult Win32TCPIPSocket::ReadOnce(std::vector<std::uint8_t>& bytes)
{
    if (!m_socket.IsOpen())
        return ReadResult::Nothing;
    const std::size_t at = bytes.size();
    bytes.resize(at + kReadSize);
    const std::int64_t received = m_socket.Receive(bytes.data() + at, kReadSize);
    // Trims the buffer to what came: with 128 bytes held and 44 received it ends at 172. A
    // negative result counts as 0, so a failure leaves the earlier bytes untouched.
    bytes.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(received, 0)));
    if (received > 0)
        return ReadResult::Bytes;
    if (received == 0)
        return ReadResult::Closed;
    const int error = PlatformSocket::GetLastError();
    // Having no data yet is not a failure, so the socket stays open for the next notification.
    return error == EAGAIN || error == EWOULDBLOCK ? ReadResult::Nothing : ReadResult::Failed;
}

void Win32TCPIPSocket::OnClose(int)
{
    SocketClosed();
}

bool Win32TCPIPSocket::OnAccept(int)
{
    return false;
}

void Win32TCPIPSocket::CloseSocket()
{
    // Ends a write in progress on the writer thread before the threads stop.
    m_socket.Shutdown();
    SocketClosed();
    Close();
}

void Win32TCPIPSocket::SendAll(const std::uint8_t* bytes, std::int32_t length)
{
    std::int32_t sent = 0;
    while (sent < length) {
        // A send may take only part: if 200 of 300 bytes go, the next call starts at offset 200
        // with 100 left.
        const std::int64_t result = m_socket.Send(bytes + sent, static_cast<std::size_t>(length - sent));
        if (result > 0) {
            sent += static_cast<std::int32_t>(result);
            continue;
        }
        const int error = PlatformSocket::GetLastError();
        if (result < 0 && error != EAGAIN && error != EWOULDBLOCK)
            throw Win32NetException();
        // Full: wait for room, a step at a time.
        if (Thread* thread = GetCurrentThreadObject())
            thread->CheckTerminated();
        // A timeout only means there is still no room, so the loop tries again; another error ends
        // the write.
        if (!m_socket.WaitWritable(kSendWaitMilliseconds) && PlatformSocket::GetLastError() != ETIMEDOUT)
            throw Win32NetException();
    }
}

void Win32TCPIPSocket::Attach(PlatformSocket socket, bool stream)
{
    // The old watch belongs to the descriptor about to be replaced.
    StopWatching();
    m_socket = std::move(socket);
    if (stream && m_socket.IsOpen()) {
        m_socket.SetKeepAlive(kKeepAliveIdleSeconds, kKeepAliveIntervalSeconds, kKeepAliveProbes);
        m_socket.SetNoDelay();
    }
}

void Win32TCPIPSocket::StartWatching(bool listening)
{
    // A second call while watched changes nothing, not even the listening mode.
    if (!m_socket.IsOpen() || m_watchKey != 0)
        return;
    m_listening = listening;
    m_watchKey = NetSocketWatcher::Get().Watch(m_socket.GetDescriptor(), [this] { OnReadable(); });
}

void Win32TCPIPSocket::StopWatching()
{
    if (m_watchKey == 0)
        return;
    NetSocketWatcher::Get().Unwatch(m_watchKey);
    m_watchKey = 0;
}

void Win32TCPIPSocket::Close()
{
    // Comes before the close, because the system may give the same descriptor number to the next
    // socket opened.
    StopWatching();
    m_socket.Shutdown();
    m_socket.Close();
}

void Win32TCPIPSocket::OnReadable()
{
    if (m_listening) {
        // Every waiting peer at once: the system keeps only a few in its queue.
        for (std::int32_t accepts = 0; accepts < kAcceptsPerNotification; ++accepts) {
            if (!OnAccept(0))
                return;
        }
        return;
    }
    std::vector<std::uint8_t> bytes;
    ReadResult result = ReadResult::Bytes;
    // At most 512 reads of 128 bytes, 65536 in all. With 300 bytes waiting, reads of 128, 128 and
    // 44 end the loop and go over as one block; with 256, the third read finds nothing and ends
    // it.
    for (std::int32_t reads = 0; reads < kReadsPerNotification && result == ReadResult::Bytes; ++reads) {
        const std::size_t before = bytes.size();
        result = ReadOnce(bytes);
        // A short read has emptied the socket for now.
        if (result == ReadResult::Bytes && bytes.size() - before < static_cast<std::size_t>(kReadSize))
            break;
    }
    // What was read before the end or a failure is still the peer's.
    if (!bytes.empty())
        BytesArrived(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    if (result == ReadResult::Closed)
        SocketClosed();
    else if (result == ReadResult::Failed)
        CloseSocket();
}
