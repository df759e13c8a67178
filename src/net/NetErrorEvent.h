#pragma once

#include "net/NetEvent.h"

#include <cstdint>
#include <string>

class NetConnection;

// A failure on a connection, for its client or server, which closes it: code 1
// a message nobody handled, code 2 a stream that cannot be read on (a wrong
// marker, a class this side does not take, a field beyond its limit, a peer
// that floods or does not read).
class NetErrorEvent final : public NetEvent
{
public:
    static constexpr std::int32_t kUnhandledMessage = 1;
    static constexpr std::int32_t kStreamError = 2;

    // The reason, when given, goes to the game log with the peer's name.
    NetErrorEvent(NetConnection& connection, std::int32_t code, std::string reason);

    // Logs the reason; then OnConnectionError of the server (for a server
    // connection that has one) or of the client (for a client connection
    // with a handler).
    void Dispatch() override;
    // The connection: its events go with it.
    bool RefersTo(const void* object) const override;

    std::int32_t GetCode() const noexcept { return m_code; }
    const std::string& GetReason() const noexcept { return m_reason; }

private:
    NetConnection& m_connection;
    std::int32_t m_code;
    std::string m_reason;
};
