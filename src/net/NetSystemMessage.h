#pragma once

#include "net/NetMessage.h"

// Base of the messages the layer makes on one machine for its own handlers.
// Negative IDs: never registered, so never read from a stream; no body.
class NetSystemMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "NetSystemMessage";
    static constexpr std::int32_t kClassID = -100;
    static constexpr std::int32_t kParentClassID = 0;

    const NetClass& GetClass() const override;
    // Writes and reads nothing, not even the marker.
    void Serialize(CPodArchive& archive) override;
};
