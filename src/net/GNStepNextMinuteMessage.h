#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The host lets every machine start one more minute. No body.
class GNStepNextMinuteMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNStepNextMinuteMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNStepNextMinuteMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNStepNextMinuteMessage() = default;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
};
