#pragma once

#include "net/NetServerListener.h"
#include "net/Win32TCPIPSocket.h"

#include <cstdint>
#include <string>

// The host's listener on a TCP port: each peer it accepts becomes a new
// server connection, handed to the server on the interface thread.
class Win32TCPIPListener final : public NetServerListener
{
public:
    // The queue of peers the system keeps while the listener has not taken them.
    static constexpr int kBacklog = 5;

    Win32TCPIPListener();
    ~Win32TCPIPListener() override;

    // 0 takes a free port (GetBoundPort says which).
    void SetPort(std::int32_t port) noexcept { m_port = port; }
    std::int32_t GetPort() const noexcept { return m_port; }
    // The one address to listen on; empty (the default): every address.
    void SetAddress(std::string address) { m_address = std::move(address); }
    const std::string& GetAddress() const noexcept { return m_address; }
    // The port listened on; 0 before Listen.
    std::int32_t GetBoundPort() const;

    // Runs the server configuration dialog; on OK takes its port.
    bool Configure() override;
    // Listens for the server; throws Win32NetException.
    void Listen(NetServer& server) override;
    // Does nothing: the socket closes with the listener.
    void Close() override;

    // A peer may be waiting: accepted into a new connection and handed to the
    // server by a NetServerAcceptConnectionEvent. A failed accept posts
    // nothing; false then.
    bool OnAccept();

private:
    class Socket final : public Win32TCPIPSocket
    {
    public:
        explicit Socket(Win32TCPIPListener& owner) : m_owner(owner) {}
        bool OnAccept(int errorCode) override;
        void BytesArrived(const std::uint8_t*, std::int32_t) override {}
        void SocketClosed() override {}

    private:
        Win32TCPIPListener& m_owner;
    };

    Socket m_socket;
    std::int32_t m_port = 65535;
    std::string m_address;
};
