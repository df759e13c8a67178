/*
 * Describes the TCP/IP transport and makes its two ends, a listener for the host and a connection
 * for a joining machine. Both are returned unopened, and the caller owns them.
 */
#include "net/Win32TCPIPNetwork.h"

#include "net/Win32TCPIPClientConnection.h"
#include "net/Win32TCPIPListener.h"

namespace
{
const Win32TCPIPNetwork kWin32TCPIPNetwork;
} // namespace

std::string Win32TCPIPNetwork::GetName() const
{
    return "TCP/IP";
}

std::string Win32TCPIPNetwork::GetDescription() const
{
    return "Play over the internet, or a TCP/IP local area network";
}

std::unique_ptr<NetServerListener> Win32TCPIPNetwork::CreateListener() const
{
    return std::make_unique<Win32TCPIPListener>();
}

std::unique_ptr<NetClientRemoteConnection> Win32TCPIPNetwork::CreateClientConnection() const
{
    return std::make_unique<Win32TCPIPClientConnection>();
}
