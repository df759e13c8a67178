#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// A user's requested game speed. Body: user ID (int32); speed (int as byte,
// 0 paused, 1 to 4 running).
class GNChangeGameSpeedMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNChangeGameSpeedMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNChangeGameSpeedMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNChangeGameSpeedMessage() = default;
    GNChangeGameSpeedMessage(std::int32_t userId, std::int32_t speed) : m_userId(userId), m_speed(speed) {}

    const NetClass& GetClass() const override;
    // Values outside their ranges are refused in both directions.
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetUserId() const noexcept { return m_userId; }
    std::int32_t GetSpeed() const noexcept { return m_speed; }

private:
    std::int32_t m_userId = 0;
    std::int32_t m_speed = 0;
};
