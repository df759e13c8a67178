/*
 * Shows equipment and supply rows, with a full record of each kept in m_rows beside the list
 * items. AddRow and ClearRows change both together, and the row number is the sole link between
 * them, so sorting or removing items alone would pair them wrongly. The delegate and
 * GetSelectedRow look the record up by that number and treat the separator as a special case.
 */
#include "shell/FGForceEquipmentListControl.h"

#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace
{
// Draws a row of the equipment list: icon cell, name, count.
class EquipmentRowPainter final : public QStyledItemDelegate
{
public:
    explicit EquipmentRowPainter(const FGForceEquipmentListControl& list) : QStyledItemDelegate(nullptr), m_list(list)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const auto& rows = m_list.GetRows();
        if (index.row() < 0 || index.row() >= static_cast<int>(rows.size()))
            return;
        const EquipmentRow& row = rows[static_cast<std::size_t>(index.row())];
        painter->save();
        if ((option.state & QStyle::State_Selected) != 0 && row.count != EquipmentRow::kSeparator)
            painter->fillRect(option.rect, option.palette.highlight());
        // A count of 0 is tested first, so such a row stays grey even while it is selected.
        const QColor text = row.count == 0 ? QColor(128, 128, 128)
                                           : ((option.state & QStyle::State_Selected) != 0
                                                  ? option.palette.highlightedText().color()
                                                  : option.palette.text().color());
        painter->setPen(text);
        QRect textCell = option.rect;
        // Name and count share this one cell, aligned to opposite ends. In a row starting at x 0
        // it begins at 20, and the adjustment below keeps 3 pixels free at the right.
        textCell.setLeft(option.rect.left() + FGForceEquipmentListControl::kIconCellWidth);
        textCell.adjust(0, 0, -3, 0);
        if (row.count == EquipmentRow::kSeparator) {
            // Only the rule between the equipment and the supplies.
            painter->drawLine(option.rect.left() + 2, option.rect.center().y(), option.rect.right() - 2,
                              option.rect.center().y());
            // This early way out needs its own restore to balance the save above.
            painter->restore();
            return;
        }
        painter->drawText(textCell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(row.name));
        painter->drawText(textCell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::number(row.count));
        // The icon cell: a small badge by the row's picture number.
        const QRect icon(option.rect.left() + 3, option.rect.top() + 3, FGForceEquipmentListControl::kIconCellWidth - 6,
                         option.rect.height() - 6);
        // The named pictures are tested before the number range, so one of them keeps its own
        // colour even if its number is 3 or less. A number that matches no test keeps this first
        // colour.
        QColor badge(110, 120, 90);
        if (row.icon == EquipmentRow::kAmmunition)
            badge = QColor(170, 130, 60);
        else if (row.icon == EquipmentRow::kBasics)
            badge = QColor(120, 100, 80);
        else if (row.icon == EquipmentRow::kFuel)
            badge = QColor(70, 110, 150);
        else if (row.icon == EquipmentRow::kBridge)
            badge = QColor(140, 140, 140);
        else if (row.icon <= 3 || row.icon == 23)
            badge = QColor(90, 110, 70);
        // A factor of 180 divides the brightness by 1.8, so a green of 120 drops to about 67.
        painter->fillRect(icon, row.count == 0 ? badge.darker(180) : badge);
        painter->restore();
    }

private:
    const FGForceEquipmentListControl& m_list;
};
} // namespace

FGForceEquipmentListControl::FGForceEquipmentListControl(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new EquipmentRowPainter(*this));
    // Setting a delegate does not pass ownership; as a child it is deleted with the list.
    itemDelegate()->setParent(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void FGForceEquipmentListControl::AddRow(const EstabEquipment* item, std::int32_t icon, const std::string& name,
                                         std::int32_t count)
{
    // The record goes in before the item, so the delegate can find it as soon as the row exists.
    m_rows.push_back(EquipmentRow{item, icon, name, count});
    auto* entry = new QListWidgetItem(QString::fromStdString(name), this);
    // Without flags the separator can be neither selected nor enabled.
    if (count == EquipmentRow::kSeparator)
        entry->setFlags(Qt::NoItemFlags);
}

void FGForceEquipmentListControl::ClearRows()
{
    // Calling clear() by itself would leave the old records in m_rows, and rows added later would
    // be matched with them.
    clear();
    m_rows.clear();
}

const EquipmentRow* FGForceEquipmentListControl::GetSelectedRow() const
{
    const int index = currentRow();
    // The current row and the selection are separate in Qt: a row can be current without being
    // selected, and then it does not count.
    if (index < 0 || index >= static_cast<int>(m_rows.size()) || !item(index)->isSelected())
        return nullptr;
    const EquipmentRow& row = m_rows[static_cast<std::size_t>(index)];
    // The pointer leads into m_rows, so it holds only until the next AddRow or ClearRows.
    return row.count == EquipmentRow::kSeparator ? nullptr : &row;
}

void FGForceEquipmentListControl::SetScrollPosition(int position)
{
    verticalScrollBar()->setValue(position);
}
