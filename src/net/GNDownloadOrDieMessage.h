#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The host asks to start: a joiner without the file will not play. No body.
class GNDownloadOrDieMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNDownloadOrDieMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNDownloadOrDieMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNDownloadOrDieMessage() = default;

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;
};
