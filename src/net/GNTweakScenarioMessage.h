/*
 * Declares the message that carries a full set of scenario options, not just the changed ones. The
 * constructor copies the options, so later changes by the sender do not reach the message;
 * GetOptions returns a reference that lives only as long as the message.
 */
#pragma once

#include "net/GNMessage.h"
#include "net/GNScenarioOptions.h"

#include <cstdint>

// The host changed the scenario's options. Body: the options.
class GNTweakScenarioMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNTweakScenarioMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNTweakScenarioMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;

    GNTweakScenarioMessage() = default;
    explicit GNTweakScenarioMessage(const GNScenarioOptions& options) : m_options(options) {}

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    const GNScenarioOptions& GetOptions() const noexcept { return m_options; }

private:
    GNScenarioOptions m_options;
};
