#pragma once

#include "net/GNMessage.h"

// A player action: reaches the simulation thread of every machine as a decoded
// copy, is written to the recording and then applied there, so its effect
// happens at the same point of game time everywhere and again on replay.
class GNAction : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNAction";
    static constexpr std::int32_t kClassID = GNMessageId::kGNAction;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    // Performs the action on the current game; only the simulation thread calls it.
    virtual void Apply() = 0;
    const NetClass& GetClass() const override;
};
