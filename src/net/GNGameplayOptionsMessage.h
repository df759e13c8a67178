#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The host's gameplay options that the simulation reads, sent to every
// machine just before the game starts, so that both fire alike whatever
// each machine's own profile says. Body: the flags (int as byte, 0 to 3:
// GameDocument's gameplay flags).
class GNGameplayOptionsMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNGameplayOptionsMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNGameplayOptionsMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;
    static constexpr std::int32_t kMaxFlags = 3;

    GNGameplayOptionsMessage() = default;
    explicit GNGameplayOptionsMessage(std::uint8_t flags) : m_flags(flags) {}

    const NetClass& GetClass() const override;
    // Flags outside their range are refused in both directions.
    void Serialize(CPodArchive& archive) override;

    std::uint8_t GetFlags() const noexcept { return static_cast<std::uint8_t>(m_flags); }

private:
    std::int32_t m_flags = 0;
};
