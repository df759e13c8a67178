#pragma once

#include "net/GNFileTransferMessage.h"

#include <cstdint>
#include <vector>

// A piece of a file being transferred. Body: transfer ID (int32); the bytes
// (int32 count, at most kMaxChunkBytes, then the bytes).
class GNFileChunkMessage : public GNFileTransferMessage
{
public:
    static constexpr const char* kClassName = "GNFileChunkMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNFileChunkMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNFileTransferMessage;
    static constexpr std::int32_t kMaxChunkBytes = 64 * 1024;

    GNFileChunkMessage() = default;
    GNFileChunkMessage(std::int32_t transferId, std::vector<std::uint8_t> bytes)
        : GNFileTransferMessage(transferId), m_bytes(std::move(bytes))
    {
    }

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    const std::vector<std::uint8_t>& GetBytes() const noexcept { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
