/*
 * Turns peers that connect to a TCP port into server connections. Listen opens the port and starts
 * the watch; a notification then makes the nested Socket call OnAccept until it answers false or
 * the socket's limit per notification is reached. An accepted peer travels to the server inside a
 * posted event rather than by a direct call.
 */
#include "net/Win32TCPIPListener.h"

#include "net/NetDataVersions.h"
#include "net/NetEventQueue.h"
#include "net/NetServerAcceptConnectionEvent.h"
#include "net/Win32NetException.h"
#include "net/Win32TCPIPConfigureDialogs.h"
#include "net/Win32TCPIPServerConnection.h"

#include <cerrno>
#include <memory>

Win32TCPIPListener::Win32TCPIPListener() : m_socket(*this) {}

Win32TCPIPListener::~Win32TCPIPListener()
{
    m_socket.Close();
}

std::int32_t Win32TCPIPListener::GetBoundPort() const
{
    return m_socket.GetPlatformSocket().GetLocalPort();
}

bool Win32TCPIPListener::Configure()
{
    Win32TCPIPConfigureDialogs* dialogs = Win32TCPIPConfigureDialogs::Get();
    if (dialogs == nullptr)
        return false;
    std::int32_t port = Win32TCPIPConfigureDialogs::kDefaultPort;
    if (!dialogs->RunServerDialog(port))
        return false;
    SetPort(port);
    return true;
}

void Win32TCPIPListener::Listen(NetServer& server)
{
    // Port 0 passes, and the system then picks a free one; 65536 is refused because the cast below
    // would wrap it to 0.
    if (m_port < 0 || m_port > 65535) {
        PlatformSocket::SetLastError(EINVAL);
        throw Win32NetException();
    }
    PlatformSocket socket;
    if (!socket.Listen(m_address, static_cast<std::uint16_t>(m_port), kBacklog))
        throw Win32NetException();
    m_socket.Attach(std::move(socket), false);
    // Set before the watch starts, since OnAccept takes nobody while there is no server.
    SetServer(&server);
    m_socket.StartWatching(true);
}

void Win32TCPIPListener::Close() {}

bool Win32TCPIPListener::OnAccept()
{
    NetServer* server = GetServer();
    if (server == nullptr)
        return false;
    PlatformSocket accepted;
    if (!m_socket.GetPlatformSocket().Accept(accepted))
        return false;
    auto connection = std::make_unique<Win32TCPIPServerConnection>();
    connection->Attach(std::move(accepted));
    connection->SetDataVersion(NetDataVersion::kConnected);
    // Its bytes are read only once the server has taken it.
    PostNetEvent(std::make_unique<NetServerAcceptConnectionEvent>(*server, std::move(connection)));
    return true;
}

bool Win32TCPIPListener::Socket::OnAccept(int)
{
    // The false of a failed accept is what ends the loop in OnReadable.
    return m_owner.OnAccept();
}
