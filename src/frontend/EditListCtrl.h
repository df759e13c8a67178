#pragma once

#include <QTableWidget>

#include <string>

class ListCtrlSubItemEdit;

// A report list whose cells can be edited in place: a click on a cell that
// may be edited opens a small edit box over it; Enter or leaving the box
// commits, Escape cancels, Tab moves to the next row (Shift+Tab to the one
// before), beeping at either end.
class EditListCtrl : public QTableWidget
{
public:
    explicit EditListCtrl(QWidget* parent = nullptr);
    ~EditListCtrl() override;

    // Starts editing the cell; an open edit ends first (committing).
    void BeginEdit(int row, int column);
    // Writes the editor's text into the edited cell when CommitCell takes it.
    bool CommitEdit();
    // The column whose span holds the x position (from the first column's
    // left edge); -1 beyond the last.
    int ColumnAtX(int x) const;

    int GetEditRow() const noexcept { return m_editRow; }
    int GetEditColumn() const noexcept { return m_editColumn; }
    // The editor while a cell is being edited, else null.
    ListCtrlSubItemEdit* GetOpenEditor() const;

    virtual ListCtrlSubItemEdit* CreateEditor();
    virtual bool CanEditCell(int row, int column) const;
    // Offered each key typed into the editor first; true when handled.
    virtual bool HandleEditKey(int character, bool shiftHeld);
    // Accepts or refuses the edited text.
    virtual bool CommitCell(const std::string& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    ListCtrlSubItemEdit* m_editor = nullptr;
    int m_editRow = -1;
    int m_editColumn = -1;
};
