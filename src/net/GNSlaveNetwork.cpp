/*
 * Connects a joining machine to the host and port given at construction. Join sets the player
 * name, prepares a TCP/IP connection and hands it to Connect.
 */
#include "net/GNSlaveNetwork.h"

#include "net/NetException.h"
#include "net/Win32TCPIPClientConnection.h"

GNSlaveNetwork::GNSlaveNetwork(std::string host, std::int32_t port)
    : m_host(std::move(host)), m_port(port),
      m_connectTimeout(Win32TCPIPClientConnection::kDefaultConnectTimeoutMilliseconds)
{
}

bool GNSlaveNetwork::IsSlave() const
{
    return true;
}

bool GNSlaveNetwork::Join(const std::string& playerName, std::string& error)
{
    SetPlayerName(playerName);
    auto* connection = new Win32TCPIPClientConnection();
    connection->SetAddress(m_host, m_port);
    connection->SetConnectTimeout(m_connectTimeout);
    try {
        Connect(connection);
    } catch (const NetException& exception) {
        // Only a NetException becomes a false result; on success the caller's error text is left
        // unchanged.
        error = exception.what();
        return false;
    }
    return true;
}
