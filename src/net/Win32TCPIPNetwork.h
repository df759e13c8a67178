#pragma once

#include "net/Network.h"

// The TCP/IP transport; one is made at program start.
class Win32TCPIPNetwork final : public Network
{
public:
    // "TCP/IP".
    std::string GetName() const override;
    std::string GetDescription() const override;
    std::unique_ptr<NetServerListener> CreateListener() const override;
    std::unique_ptr<NetClientRemoteConnection> CreateClientConnection() const override;
};
