#pragma once

#include "net/GNMessage.h"

#include <cstdint>
#include <string>

// A line of chat. Body: the sender's user ID (int32; -1 the server itself);
// the recipient (int32; -2 everyone, as the server relays it); the text
// (string, at most kMaxTextLength bytes).
class GNChatMessage : public GNMessage
{
public:
    static constexpr const char* kClassName = "GNChatMessage";
    static constexpr std::int32_t kClassID = GNMessageId::kGNChatMessage;
    static constexpr std::int32_t kParentClassID = GNMessageId::kGNMessage;
    static constexpr std::int32_t kNoSender = -1;
    static constexpr std::int32_t kEveryone = -2;
    // A typed line; longer ones are neither sent nor taken.
    static constexpr std::int32_t kMaxTextLength = 512;

    GNChatMessage() = default;
    GNChatMessage(std::int32_t sender, std::int32_t recipient, std::string text)
        : m_sender(sender), m_recipient(recipient), m_text(std::move(text))
    {
    }

    const NetClass& GetClass() const override;
    void Serialize(CPodArchive& archive) override;

    std::int32_t GetSender() const noexcept { return m_sender; }
    std::int32_t GetRecipient() const noexcept { return m_recipient; }
    const std::string& GetText() const noexcept { return m_text; }

private:
    std::int32_t m_sender = kNoSender;
    std::int32_t m_recipient = kEveryone;
    std::string m_text;
};
