#pragma once

#include "net/GNFileSpec.h"
#include "net/GNMessage.h"
#include "net/GNScenarioDetails.h"
#include "net/GNScenarioOptions.h"

#include <cstdint>

// The scenario or saved game the host offers. Body: the file's identity; the
// saved-game flag (int as byte, 0 or 1); the details serial (int32); the
// scenario's details; the options chosen for it.
class GNScenarioDetailsMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNScenarioDetailsMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNScenarioDetailsMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    GNFileSpec fileSpec;
    std::int32_t savedGame = 0;
    std::int32_t serial = 0;
    GNScenarioDetails details;
    GNScenarioOptions options;
};
