/*
 * Serves one accepted peer. Attach must come before StartReceiving, because watching a socket that
 * is not open does nothing; bytes the peer sends in between wait in the system's buffer. After
 * that, arriving bytes go to the base class and a close runs OnSocketClosed.
 */
#include "net/Win32TCPIPServerConnection.h"

Win32TCPIPServerConnection::Win32TCPIPServerConnection() : m_socket(*this) {}

Win32TCPIPServerConnection::~Win32TCPIPServerConnection()
{
    // No notification may arrive while the members are being torn down.
    m_socket.StopWatching();
    // The writer writes through the socket: it stops before the socket goes.
    m_socket.GetPlatformSocket().Shutdown();
    StopThreads();
    m_socket.Close();
}

void Win32TCPIPServerConnection::CloseNow()
{
    m_socket.CloseSocket();
}

void Win32TCPIPServerConnection::WriteBytes(const std::uint8_t* bytes, std::int32_t length)
{
    m_socket.SendAll(bytes, length);
}

std::string Win32TCPIPServerConnection::GetPeerName() const
{
    return m_peerName.empty() ? "an unknown peer" : m_peerName;
}

void Win32TCPIPServerConnection::StartReceiving()
{
    m_socket.StartWatching(false);
}

void Win32TCPIPServerConnection::Attach(PlatformSocket socket)
{
    // Read before the move and kept, so the name is still there after the socket has closed.
    m_peerName = socket.GetPeerName();
    m_socket.Attach(std::move(socket), true);
}

void Win32TCPIPServerConnection::OnSocketClosed()
{
    m_socket.StopWatching();
    m_socket.GetPlatformSocket().Shutdown();
    Disconnect();
    m_socket.Close();
}

void Win32TCPIPServerConnection::Socket::BytesArrived(const std::uint8_t* bytes, std::int32_t length)
{
    m_owner.BytesReceived(bytes, length);
}

void Win32TCPIPServerConnection::Socket::SocketClosed()
{
    m_owner.OnSocketClosed();
}
