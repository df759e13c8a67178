#pragma once

#include "net/GNFileTransferMessage.h"

// A joiner has written a chunk of the transfer. Body: the transfer ID (int32).
class GNFileAckMessage : public GNFileTransferMessage
{
public:
    static constexpr const char* kClassName = "GNFileAckMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNFileAckMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNFileTransferMessage;

    using GNFileTransferMessage::GNFileTransferMessage;

    const NetClass& GetClass() const override;
};
