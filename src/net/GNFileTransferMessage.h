/*
 * Shared base of the file messages: it holds the transfer ID that lets a receiver tell one
 * transfer's messages from another's.
 */
#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// A message of one file transfer. Body: the transfer ID (int32).
class GNFileTransferMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNFileTransferMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNFileTransferMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNFileTransferMessage() = default;
    explicit GNFileTransferMessage(std::int32_t transferId) : m_transferId(transferId) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetTransferId() const noexcept { return m_transferId; }

private:
    // Stays 0 in a default-constructed message until Serialize loads the ID; there is no setter.
    std::int32_t m_transferId = 0;
};
