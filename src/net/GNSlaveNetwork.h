#pragma once

#include "net/GNMultiPlayerNetwork.h"

#include <cstdint>
#include <string>

// The joining machine of a two-player game: its game client connected to the
// host over TCP/IP.
class GNSlaveNetwork final : public GNMultiPlayerNetwork
{
public:
    static constexpr const char* kConnectFailedText = "Unable to connect to host! They might not be ready.";

    GNSlaveNetwork(std::string host, std::int32_t port);

    bool IsSlave() const override;

    // Connects to the host, which the client greets at once. False, with the
    // socket error's text in error, when it cannot connect.
    bool Join(const std::string& playerName, std::string& error);
    void SetConnectTimeout(std::uint32_t milliseconds) noexcept { m_connectTimeout = milliseconds; }

    const std::string& GetHost() const noexcept { return m_host; }
    std::int32_t GetPort() const noexcept { return m_port; }

private:
    std::string m_host;
    std::int32_t m_port;
    std::uint32_t m_connectTimeout;
};
