#pragma once

#include "net/NetClientRemoteConnection.h"
#include "net/Win32TCPIPSocket.h"

#include <cstdint>
#include <string>

// The joining machine's connection to the host over TCP/IP.
class Win32TCPIPClientConnection final : public NetClientRemoteConnection
{
public:
    // How long a connection attempt to one address may take.
    static constexpr std::uint32_t kDefaultConnectTimeoutMilliseconds = 10000;

    Win32TCPIPClientConnection();
    ~Win32TCPIPClientConnection() override;

    // The host's name or dotted address, and its port.
    void SetAddress(std::string host, std::int32_t port);
    const std::string& GetHost() const noexcept { return m_host; }
    std::int32_t GetPort() const noexcept { return m_port; }
    void SetConnectTimeout(std::uint32_t milliseconds) noexcept { m_connectTimeout = milliseconds; }

    // Runs the client configuration dialog; on OK takes its host and port.
    bool Configure() override;
    // Looks the host up and connects (within the time limit); throws
    // Win32NetException. Its notifications are watched from then on.
    void Connect() override;
    void CloseNow() override;
    // Writer thread: every byte before returning.
    void WriteBytes(const std::uint8_t* bytes, std::int32_t length) override;
    std::string GetPeerName() const override;

    Win32TCPIPSocket& GetSocket() noexcept { return m_socket; }

private:
    class Socket final : public Win32TCPIPSocket
    {
    public:
        explicit Socket(Win32TCPIPClientConnection& owner) : m_owner(owner) {}
        void BytesArrived(const std::uint8_t* bytes, std::int32_t length) override;
        void SocketClosed() override;

    private:
        Win32TCPIPClientConnection& m_owner;
    };

    void OnSocketClosed();

    Socket m_socket;
    std::string m_host;
    std::int32_t m_port = 65535;
    std::uint32_t m_connectTimeout = kDefaultConnectTimeoutMilliseconds;
    std::string m_peerName;
};
