/*
 * Carries the joining machine's side of a TCP/IP connection. Configure or SetAddress chooses the
 * host, Connect opens a local socket and hands it to m_socket, and from then on the nested Socket
 * passes arriving bytes to the base class and a close to OnSocketClosed. Outgoing bytes go the
 * other way, through WriteBytes into the socket's SendAll.
 */
#include "net/Win32TCPIPClientConnection.h"

#include "net/Win32NetException.h"
#include "net/Win32TCPIPConfigureDialogs.h"

#include <cerrno>

Win32TCPIPClientConnection::Win32TCPIPClientConnection() : m_socket(*this) {}

Win32TCPIPClientConnection::~Win32TCPIPClientConnection()
{
    // The watch goes first, so that no bytes reach an object being torn down.
    m_socket.StopWatching();
    // The writer writes through the socket: it stops before the socket goes.
    m_socket.GetPlatformSocket().Shutdown();
    StopThreads();
    m_socket.Close();
}

void Win32TCPIPClientConnection::SetAddress(std::string host, std::int32_t port)
{
    m_host = std::move(host);
    m_port = port;
}

bool Win32TCPIPClientConnection::Configure()
{
    Win32TCPIPConfigureDialogs* dialogs = Win32TCPIPConfigureDialogs::Get();
    if (dialogs == nullptr)
        return false;
    // Edited in locals, so a cancelled dialog leaves the earlier address alone.
    std::string host = Win32TCPIPConfigureDialogs::kDefaultHost;
    std::int32_t port = Win32TCPIPConfigureDialogs::kDefaultPort;
    if (!dialogs->RunClientDialog(host, port))
        return false;
    SetAddress(std::move(host), port);
    return true;
}

void Win32TCPIPClientConnection::Connect()
{
    // Checked before the cast below, which would turn 65536 into port 0. EINVAL is stored because
    // the exception's default constructor reads the last error.
    if (m_port < 0 || m_port > 65535) {
        PlatformSocket::SetLastError(EINVAL);
        throw Win32NetException();
    }
    PlatformSocket socket;
    if (!socket.Connect(m_host, static_cast<std::uint16_t>(m_port), m_connectTimeout))
        throw Win32NetException();
    // Asked before the move, which hands the socket away.
    m_peerName = socket.GetPeerName();
    m_socket.Attach(std::move(socket), true);
    m_socket.StartWatching(false);
}

void Win32TCPIPClientConnection::CloseNow()
{
    m_socket.CloseSocket();
}

void Win32TCPIPClientConnection::WriteBytes(const std::uint8_t* bytes, std::int32_t length)
{
    m_socket.SendAll(bytes, length);
}

std::string Win32TCPIPClientConnection::GetPeerName() const
{
    return m_peerName.empty() ? "the host " + m_host : "the host " + m_peerName;
}

void Win32TCPIPClientConnection::OnSocketClosed()
{
    // CloseSocket also leads here; its own Close afterwards finds nothing left to unwatch.
    m_socket.StopWatching();
    m_socket.GetPlatformSocket().Shutdown();
    Disconnect();
    m_socket.Close();
}

void Win32TCPIPClientConnection::Socket::BytesArrived(const std::uint8_t* bytes, std::int32_t length)
{
    m_owner.BytesReceived(bytes, length);
}

void Win32TCPIPClientConnection::Socket::SocketClosed()
{
    m_owner.OnSocketClosed();
}
