/*
 * A network message with a single flag, set by the constructor or filled in by Serialize and read
 * through IsLocked.
 */
#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The host locks or unlocks the set-up. Body: locked (byte).
class GNGameSetupLockMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNGameSetupLockMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNGameSetupLockMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNGameSetupLockMessage() = default;
    explicit GNGameSetupLockMessage(bool locked) : m_locked(locked) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    bool IsLocked() const noexcept { return m_locked; }

private:
    // A default-made message holds true until Serialize reads the real value over it.
    bool m_locked = true;
};
