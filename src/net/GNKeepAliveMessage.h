#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// Sent on a connection that has been quiet for a while, so that its peer
// knows this machine is still there (NetSilenceWatch). Body: none.
class GNKeepAliveMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNKeepAliveMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNKeepAliveMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    const NetClass& GetClass() const override;
};
