/*
 * Edits table cells in place with a single editor widget that is reused for every cell. A click or
 * Tab leads to BeginEdit, which records the row and column and places the editor; CommitEdit later
 * writes to that recorded cell. Subclasses steer this through CanEditCell, CommitCell and
 * CreateEditor.
 */
#include "frontend/EditListCtrl.h"

#include "foundation/FPSystem.h"
#include "frontend/ListCtrlSubItemEdit.h"

#include <QHeaderView>
#include <QMouseEvent>

EditListCtrl::EditListCtrl(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
}

EditListCtrl::~EditListCtrl() = default;

ListCtrlSubItemEdit* EditListCtrl::CreateEditor()
{
    return new ListCtrlSubItemEdit();
}

bool EditListCtrl::CanEditCell(int, int) const
{
    return true;
}

bool EditListCtrl::CommitCell(const std::string&)
{
    return true;
}

// The editor object outlives each edit, so a non-null pointer alone does not mean that a cell is
// being edited.
ListCtrlSubItemEdit* EditListCtrl::GetOpenEditor() const
{
    return m_editor != nullptr && m_editor->IsOpen() ? m_editor : nullptr;
}

int EditListCtrl::ColumnAtX(int x) const
{
    // With widths 100 and 50, x 99 is column 0, x 100 is column 1 and x 150 gives -1.
    int right = 0;
    for (int column = 0; column < columnCount(); ++column) {
        right += columnWidth(column);
        if (x < right)
            return column;
    }
    return -1;
}

void EditListCtrl::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QPoint point = event->position().toPoint();
    // The row is found in the first column, whatever column was clicked.
    const int row = rowAt(point.y());
    // A row without an item at its left edge ignores the click.
    if (row < 0 || itemAt(QPoint(5, point.y())) == nullptr)
        return;
    const int column = ColumnAtX(point.x());
    if (column >= 0 && CanEditCell(row, column))
        BeginEdit(row, column);
    else
        QTableWidget::mousePressEvent(event);
}

void EditListCtrl::BeginEdit(int row, int column)
{
    // Must come before m_editRow and m_editColumn change, or the old text would be committed into
    // the new cell.
    if (ListCtrlSubItemEdit* open = GetOpenEditor())
        open->End();
    setFocus();
    selectRow(row);
    setCurrentCell(row, column);
    const QTableWidgetItem* cell = item(row, column);
    const QString text = cell != nullptr ? cell->text() : QString();
    m_editRow = row;
    m_editColumn = column;
    int left = 0;
    for (int before = 0; before < column; ++before)
        left += columnWidth(before);
    const QRect cellRect(left, rowViewportPosition(row), columnWidth(column), rowHeight(row));
    // Made on first use, when the virtual CreateEditor can reach a subclass. The viewport as
    // parent gives the editor the same coordinates as cellRect.
    if (m_editor == nullptr) {
        m_editor = CreateEditor();
        m_editor->setParent(viewport());
    }
    m_editor->Begin(cellRect, text, *this);
}

bool EditListCtrl::CommitEdit()
{
    if (m_editor == nullptr || m_editRow < 0 || m_editColumn < 0)
        return false;
    const QString text = m_editor->text();
    // A refusal leaves the cell's old text in place.
    if (!CommitCell(text.toStdString()))
        return false;
    QTableWidgetItem* cell = item(m_editRow, m_editColumn);
    if (cell == nullptr) {
        cell = new QTableWidgetItem();
        setItem(m_editRow, m_editColumn, cell);
    }
    cell->setText(text);
    return true;
}

bool EditListCtrl::HandleEditKey(int character, bool shiftHeld)
{
    if (character != '\t')
        return false;
    const int target = m_editRow + (shiftHeld ? -1 : 1);
    // At either end the key still counts as handled and the current edit stays open.
    if (target < 0 || target >= rowCount())
        FPBeep();
    else
        BeginEdit(target, m_editColumn);
    return true;
}
