#pragma once

#include "net/GNMessage.h"

#include <cstdint>
#include <string>

// A player's new game password, as its hash (GNPasswordHash; empty for none).
// Body: the player as an object reference (int32 class ID, which must be the
// human player's, int32 object ID); the hash (string).
class GNNewPasswordMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNNewPasswordMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNNewPasswordMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNNewPasswordMessage() = default;
    GNNewPasswordMessage(std::int32_t playerId, std::string passwordHash)
        : m_playerId(playerId), m_passwordHash(std::move(passwordHash))
    {
    }

    const NetClass& GetClass() const override;
    // Another class, or a hash not well formed, is refused in both directions.
    void Serialize(CPodArchive& archive) override;

    // The human player's object ID.
    std::int32_t GetPlayerId() const noexcept { return m_playerId; }
    const std::string& GetPasswordHash() const noexcept { return m_passwordHash; }

private:
    std::int32_t m_playerId = -1;
    std::string m_passwordHash;
};
