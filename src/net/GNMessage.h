#pragma once

#include "net/GNMessageIds.h"
#include "net/NetMessage.h"

// Base of every message of the game layer. Abstract in the registry: an ID of 1
// read from a stream is refused as a class that cannot be created.
class GNMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "GNMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNMessage;
    static constexpr std::int32_t kParentClassID = 0;

    const NetClass& GetClass() const override;
};
