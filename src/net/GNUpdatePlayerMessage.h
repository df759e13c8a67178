#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// One user's side and player settings during set-up. Body: details serial
// (int32); user ID (int32); command ID (int32, -1 none); staff support (int32,
// 0 or 1); skill level (int32, 0 to 4).
class GNUpdatePlayerMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNUpdatePlayerMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNUpdatePlayerMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNUpdatePlayerMessage() = default;
    GNUpdatePlayerMessage(std::int32_t serial, std::int32_t userId, std::int32_t commandId, std::int32_t staffSupport, std::int32_t skillLevel) : m_serial(serial), m_userId(userId), m_commandId(commandId), m_staffSupport(staffSupport), m_skillLevel(skillLevel) {}

    const NetClass& GetClass() const override;
    // Values outside their ranges are refused in both directions.
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetSerial() const noexcept { return m_serial; }
    std::int32_t GetUserId() const noexcept { return m_userId; }
    std::int32_t GetCommandId() const noexcept { return m_commandId; }
    std::int32_t GetStaffSupport() const noexcept { return m_staffSupport; }
    std::int32_t GetSkillLevel() const noexcept { return m_skillLevel; }

private:
    std::int32_t m_serial = 0;
    std::int32_t m_userId = 0;
    std::int32_t m_commandId = -1;
    std::int32_t m_staffSupport = 0;
    std::int32_t m_skillLevel = 2;
};
