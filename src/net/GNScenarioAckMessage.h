#pragma once

#include "net/GNMessage.h"

#include <cstdint>

// The joiner's answer to the scenario details. Body: details serial (int32);
// whether it holds the file (byte).
class GNScenarioAckMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNScenarioAckMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNScenarioAckMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNScenarioAckMessage() = default;
    GNScenarioAckMessage(std::int32_t serial, bool hasFile) : m_serial(serial), m_hasFile(hasFile) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetSerial() const noexcept { return m_serial; }
    bool HasFile() const noexcept { return m_hasFile; }

private:
    std::int32_t m_serial = 0;
    bool m_hasFile = false;
};
