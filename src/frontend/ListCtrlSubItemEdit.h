#pragma once

#include <QLineEdit>

class EditListCtrl;

// The edit box an EditListCtrl opens over a cell. It takes every key (Enter,
// Escape and Tab included) and offers each to its list first.
class ListCtrlSubItemEdit : public QLineEdit
{
public:
    ListCtrlSubItemEdit();
    ~ListCtrlSubItemEdit() override;

    // Opens the box over the rectangle (its left edge moved 4 pixels right)
    // in the list, with the text all selected.
    bool Begin(const QRect& rect, const QString& text, EditListCtrl& list);
    // Closes the box; commits first when the commit flag is set.
    void End();
    bool IsOpen() const noexcept { return m_open; }
    bool GetCommitFlag() const noexcept { return m_commit; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // A character typed into the box that the list did not take.
    virtual void OnCharacter(QKeyEvent* event);

    EditListCtrl* m_list = nullptr;

private:
    bool m_commit = false;
    bool m_open = false;
};
