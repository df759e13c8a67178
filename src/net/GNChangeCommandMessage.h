/*
 * Holds a request's two numbers, which have no setters: they come from the constructor or from
 * Serialize when an archive is loaded.
 */
#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// A joiner asks for the next side. Body: details serial (int32); user ID (int32).
class GNChangeCommandMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNChangeCommandMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNChangeCommandMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    // Leaves both numbers 0, for an object whose values Serialize reads in afterwards.
    GNChangeCommandMessage() = default;
    GNChangeCommandMessage(std::int32_t serial, std::int32_t userId) : m_serial(serial), m_userId(userId) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetSerial() const noexcept { return m_serial; }
    std::int32_t GetUserId() const noexcept { return m_userId; }

private:
    std::int32_t m_serial = 0;
    std::int32_t m_userId = 0;
};
