#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The server has accepted a client's hello. Body: the user ID it gave the
// client (int32, 0 or more).
class GNClientAcceptedMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNClientAcceptedMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNClientAcceptedMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNClientAcceptedMessage() = default;
    explicit GNClientAcceptedMessage(std::int32_t userId) : m_userId(userId) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetUserId() const noexcept { return m_userId; }

private:
    std::int32_t m_userId = 0;
};
