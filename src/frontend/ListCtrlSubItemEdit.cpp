/*
 * Runs one reusable edit box over a list's cells. Begin places and opens it; while it is open each
 * key press goes to the list's HandleEditKey first, then to the Enter and Escape handling, then to
 * OnCharacter. End closes it from a key or from the loss of focus, and m_open lets the second of
 * two such calls do nothing.
 */
#include "frontend/ListCtrlSubItemEdit.h"

#include "frontend/EditListCtrl.h"

#include <QKeyEvent>

ListCtrlSubItemEdit::ListCtrlSubItemEdit()
{
    setFrame(true);
    hide();
}

ListCtrlSubItemEdit::~ListCtrlSubItemEdit() = default;

bool ListCtrlSubItemEdit::Begin(const QRect& rect, const QString& text, EditListCtrl& list)
{
    m_list = &list;
    // The rectangle is in the viewport's coordinates. A box that already has a parent keeps it.
    if (parentWidget() == nullptr)
        setParent(list.viewport());
    setGeometry(rect.adjusted(4, 0, 0, 0));
    setFont(list.font());
    setText(text);
    selectAll();
    m_open = true;
    // Committing is the default; Escape clears this before it calls End.
    m_commit = true;
    show();
    setFocus();
    return true;
}

void ListCtrlSubItemEdit::End()
{
    if (!m_open)
        return;
    // Closed before the commit runs, so a commit that moves the focus
    // cannot end the same edit twice.
    m_open = false;
    if (m_commit && m_list != nullptr)
        m_list->CommitEdit();
    // Hiding a focused box brings focusOutEvent and End again, which returns at once as m_open is
    // already false.
    hide();
}

bool ListCtrlSubItemEdit::event(QEvent* event)
{
    // Every key comes here, Tab and Shift+Tab included, instead of moving the
    // focus through the dialog.
    if (event->type() == QEvent::KeyPress && m_open) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool backTab = key->key() == Qt::Key_Backtab;
        // Shift+Tab arrives as Key_Backtab and becomes a tab with shift set. Keys without text,
        // such as the arrows, become 0 and are not offered to the list.
        const int character = key->key() == Qt::Key_Tab || backTab           ? '\t'
                              : key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? '\r'
                              : key->key() == Qt::Key_Escape                                ? 27
                              : key->text().isEmpty()                                        ? 0
                                                                                             : key->text().at(0).unicode();
        const bool shift = backTab || (key->modifiers() & Qt::ShiftModifier) != 0;
        if (character != 0 && m_list != nullptr && m_list->HandleEditKey(character, shift))
            return true;
        if (character == '\r' || character == 27) {
            m_commit = character == '\r';
            End();
            return true;
        }
        OnCharacter(key);
        return true;
    }
    return QLineEdit::event(event);
}

void ListCtrlSubItemEdit::OnCharacter(QKeyEvent* event)
{
    // Calls the key handler directly, since going through event would come back here.
    QLineEdit::keyPressEvent(event);
}

void ListCtrlSubItemEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Leaving the box by a click elsewhere commits.
    End();
}
