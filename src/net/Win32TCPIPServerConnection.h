#pragma once

#include "net/NetServerConnection.h"
#include "net/Win32TCPIPSocket.h"

#include <string>

// The host's connection to one joined machine over TCP/IP, made when the
// listener accepts it.
class Win32TCPIPServerConnection final : public NetServerConnection
{
public:
    Win32TCPIPServerConnection();
    ~Win32TCPIPServerConnection() override;

    void CloseNow() override;
    // Writer thread: every byte before returning.
    void WriteBytes(const std::uint8_t* bytes, std::int32_t length) override;
    // The peer's address and port, taken when it was accepted.
    std::string GetPeerName() const override;

    // Watches the socket from now on.
    void StartReceiving() override;

    // Takes the accepted socket.
    void Attach(PlatformSocket socket);
    Win32TCPIPSocket& GetSocket() noexcept { return m_socket; }

private:
    class Socket final : public Win32TCPIPSocket
    {
    public:
        explicit Socket(Win32TCPIPServerConnection& owner) : m_owner(owner) {}
        void BytesArrived(const std::uint8_t* bytes, std::int32_t length) override;
        void SocketClosed() override;

    private:
        Win32TCPIPServerConnection& m_owner;
    };

    void OnSocketClosed();

    Socket m_socket;
    std::string m_peerName;
};
