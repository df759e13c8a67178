#pragma once

#include "net/NetSystemMessage.h"

// Tells a client or server handler that a connection has ended.
class NetDisconnectMessage : public NetSystemMessage
{
public:
    static constexpr const char* kClassName = "NetDisconnectMessage";
    static constexpr std::int32_t kClassID = -101;
    static constexpr std::int32_t kParentClassID = -100;

    const NetClass& GetClass() const override;
};
