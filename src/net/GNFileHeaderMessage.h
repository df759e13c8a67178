#pragma once

#include "net/GNFileTransferMessage.h"

#include <cstdint>
#include <string>

// The start or end of a file transfer. Body: transfer ID (int32); kind (int as
// byte: 0 begin, 1 end, 2 end with success); a byte no reader uses; the file
// name (string).
class GNFileHeaderMessage : public GNFileTransferMessage
{
public:
    static constexpr const char* kClassName = "GNFileHeaderMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNFileHeaderMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNFileTransferMessage;

    static constexpr std::int32_t kBegin = 0;
    static constexpr std::int32_t kEnd = 1;
    static constexpr std::int32_t kEndWithSuccess = 2;

    GNFileHeaderMessage() = default;
    GNFileHeaderMessage(std::int32_t transferId, std::int32_t kind, std::string fileName)
        : GNFileTransferMessage(transferId), m_kind(kind), m_fileName(std::move(fileName))
    {
    }

    const NetClass& GetClass() const override;
    // A kind outside 0 to 2 is refused in both directions.
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetKind() const noexcept { return m_kind; }
    const std::string& GetFileName() const noexcept { return m_fileName; }

private:
    std::int32_t m_kind = kBegin;
    std::int32_t m_unused = 0;
    std::string m_fileName;
};
