#pragma once

#include "net/GNFileTransferMessage.h"

// A transfer is given up. Body: the transfer ID (int32).
class GNFileCancelMessage : public GNFileTransferMessage
{
public:
    static constexpr const char* kClassName = "GNFileCancelMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNFileCancelMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNFileTransferMessage;

    using GNFileTransferMessage::GNFileTransferMessage;

    const NetClass& GetClass() const override;
};
