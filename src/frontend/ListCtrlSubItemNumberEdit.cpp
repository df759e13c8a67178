/*
 * Keeps a cell edit box to digits in two stages: OnCharacter drops typed characters, and
 * OnTextChanged checks the whole text after any change, pasting included.
 */
#include "frontend/ListCtrlSubItemNumberEdit.h"

#include "foundation/FPSystem.h"

#include <QKeyEvent>

ListCtrlSubItemNumberEdit::ListCtrlSubItemNumberEdit()
{
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { OnTextChanged(text); });
}

void ListCtrlSubItemNumberEdit::OnCharacter(QKeyEvent* event)
{
    const QString text = event->text();
    // Backspace is not printable and the arrows carry no text, so both pass.
    if (text.size() == 1 && text.at(0).isPrint() && !text.at(0).isDigit())
        return;
    ListCtrlSubItemEdit::OnCharacter(event);
}

void ListCtrlSubItemNumberEdit::OnTextChanged(const QString& text)
{
    // Putting the old text back emits textChanged again; the flag stops that inner call.
    if (m_restoring)
        return;
    bool digitsOnly = true;
    for (const QChar character : text)
        digitsOnly = digitsOnly && character >= QLatin1Char('0') && character <= QLatin1Char('9');
    // An empty text passes, so the box can be cleared.
    if (digitsOnly) {
        m_lastValid = text;
        return;
    }
    FPBeep();
    m_restoring = true;
    setText(m_lastValid);
    m_restoring = false;
}
