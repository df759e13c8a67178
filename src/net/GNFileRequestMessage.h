#pragma once

#include "net/GNMessage.h"

#include <cstdint>
#include <string>

// Asks for a file. Body: kind (int as byte); file name (string). Nothing in
// the game sends it; it is read only to be refused.
class GNFileRequestMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNFileRequestMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNFileRequestMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNFileRequestMessage() = default;
    GNFileRequestMessage(std::int32_t kind, std::string fileName) : m_kind(kind), m_fileName(std::move(fileName)) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetKind() const noexcept { return m_kind; }
    const std::string& GetFileName() const noexcept { return m_fileName; }

private:
    std::int32_t m_kind = 0;
    std::string m_fileName;
};
