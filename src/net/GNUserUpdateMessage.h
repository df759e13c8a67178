#pragma once

#include "net/GNMessage.h"

#include <cstdint>
#include <string>

// A user of the server has come, logged in or gone. Body: user ID (int32);
// state (int as byte: 0 logging in, 1 logged in, 2 gone); name (string).
class GNUserUpdateMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNUserUpdateMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNUserUpdateMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNUserUpdateMessage() = default;
    GNUserUpdateMessage(std::int32_t userId, std::int32_t state, std::string name)
        : m_userId(userId), m_state(state), m_name(std::move(name))
    {
    }

    const NetClass& GetClass() const override;
    // A state outside 0 to 2 is refused in both directions.
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetUserId() const noexcept { return m_userId; }
    std::int32_t GetState() const noexcept { return m_state; }
    const std::string& GetName() const noexcept { return m_name; }

private:
    std::int32_t m_userId = -1;
    std::int32_t m_state = 0;
    std::string m_name;
};
