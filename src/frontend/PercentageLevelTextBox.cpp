/*
 * Edits the percentage in place: it starts from the owner's rounded level and writes a valid
 * number back when Enter is pressed or the focus is lost.
 */
#include "frontend/PercentageLevelTextBox.h"

#include "frontend/DataExchange.h"
#include "frontend/PercentageLevelCtrl.h"

#include <QKeyEvent>

PercentageLevelTextBox::PercentageLevelTextBox(PercentageLevelCtrl& owner) : QLineEdit(&owner), m_owner(owner)
{
    if (owner.parentWidget() != nullptr)
        setFont(owner.parentWidget()->font());
    setFrame(true);
    setText(QString::number((owner.GetValue() * 100 + CPodFloat(0.5)).ToInt()));
    selectAll();
}

bool PercentageLevelTextBox::event(QEvent* event)
{
    // The field takes every key, Tab included, while it is open.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            EndEdit();
            return true;
        }
        // Called directly, because the base event handler would use Tab to move the focus.
        keyPressEvent(key);
        return true;
    }
    return QLineEdit::event(event);
}

void PercentageLevelTextBox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    EndEdit();
}

void PercentageLevelTextBox::EndEdit()
{
    if (m_ended)
        return;
    // Set before hide(), which can take the focus away and so call this method again.
    m_ended = true;
    const std::int32_t percent = ReadLeadingInteger(text().toStdString());
    if (percent >= 0 && percent <= 100)
        m_owner.SetValue(CPodFloat::FromRatio(percent, 100));
    hide();
    // Deletion waits for the event loop, since this runs inside the field's own event handlers.
    deleteLater();
}
