#pragma once

#include "frontend/KXTextFieldWidget.h"

#include <functional>
#include <string>

// The chat line of the game set-up dialog: Enter sends the line typed and
// empties it, ready for the next; once the game is starting (locked) Enter
// does nothing. Every other key is the field's.
class ChatEditControl final : public KXTextFieldWidget
{
public:
    using Sender = std::function<void(const std::string& text)>;

    ChatEditControl(KXDialog& dialog, std::int32_t id, QLineEdit* field, Sender sender);

    bool OnKey(std::uint32_t key) override;
    void SetLocked(bool locked) noexcept { m_locked = locked; }
    bool IsLocked() const noexcept { return m_locked; }

private:
    Sender m_sender;
    bool m_locked = true;
};
