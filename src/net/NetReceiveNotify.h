#pragma once

#include <cstdint>

class NetConnection;

// How a connection hands over the bytes it received, from any thread.
class NetReceiveNotify
{
public:
    virtual void OnReceive(NetConnection* connection, const std::uint8_t* bytes, std::int32_t length) = 0;

protected:
    ~NetReceiveNotify() = default;
};
