#pragma once

#include "net/GNMessage.h"

#include <string>

// The server has refused a client's hello and is about to drop it. Body: the
// reason (string, at most 4096 bytes).
class GNClientRejectedMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNClientRejectedMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNClientRejectedMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNClientRejectedMessage() = default;
    explicit GNClientRejectedMessage(std::string reason) : m_reason(std::move(reason)) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    const std::string& GetReason() const noexcept { return m_reason; }

private:
    std::string m_reason;
};
