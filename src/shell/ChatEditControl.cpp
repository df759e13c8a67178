/*
 * Treats Return and the keypad's Enter as one send key. While locked the key is still consumed,
 * and the typed line stays in the field.
 */
#include "shell/ChatEditControl.h"

#include <Qt>

ChatEditControl::ChatEditControl(KXDialog& dialog, std::int32_t id, QLineEdit* field, Sender sender)
    : KXTextFieldWidget(dialog, id, field), m_sender(std::move(sender))
{
}

bool ChatEditControl::OnKey(std::uint32_t key)
{
    if (key != static_cast<std::uint32_t>(Qt::Key_Return) && key != static_cast<std::uint32_t>(Qt::Key_Enter))
        return false;
    if (m_locked)
        return true;
    // Taken before clearing, so the sender still gets the line.
    const std::string text = GetControlText();
    SetControlText("");
    // A blank line says nothing to the other player.
    if (text.find_first_not_of(' ') != std::string::npos && m_sender)
        m_sender(text);
    return true;
}
