/*
 * Shows a unit's equipment in a three-column table whose last column can be edited once read-only
 * is switched off. Filling copies the entries into m_rows, a committed cell changes the count
 * there, and saving hands the whole copy back, so the item pointers pass through unchanged.
 */
#include "tools/UnitEquipmentListCtrl.h"

#include "estab/EstabEquipment.h"
#include "frontend/DataExchange.h"
#include "frontend/ListCtrlSubItemNumberEdit.h"

#include <QHeaderView>

#include <algorithm>

UnitEquipmentListCtrl::UnitEquipmentListCtrl(QWidget* parent) : EditListCtrl(parent)
{
    setColumnCount(3);
    setHorizontalHeaderLabels({QStringLiteral("Equipment Type"), QStringLiteral("Name"), QStringLiteral("Qty")});
    // Wide enough for its heading in the interface's font.
    setColumnWidth(0, std::max(100, fontMetrics().horizontalAdvance(QStringLiteral("Equipment Type")) + 16));
    setColumnWidth(1, 200);
    setColumnWidth(2, 50);
    // The last section stretches over the width left in the table, so the 50 set above does not
    // fix the quantity column's shown width.
    horizontalHeader()->setStretchLastSection(true);
}

void UnitEquipmentListCtrl::FillEquipment(const std::vector<ForceEditRecord::EquipmentEntry>& equipment)
{
    setRowCount(0);
    // The copy has the same order as the table rows. Sorting the table alone would make CommitCell
    // put a count on the wrong entry.
    m_rows = equipment;
    setRowCount(static_cast<int>(equipment.size()));
    for (std::size_t row = 0; row < equipment.size(); ++row) {
        const EstabEquipment* item = equipment[row].item;
        const int at = static_cast<int>(row);
        setItem(at, 0,
                new QTableWidgetItem(item != nullptr ? QString::fromLatin1(item->GetKindName()) : QStringLiteral("Not Displayed")));
        setItem(at, 1, new QTableWidgetItem(item != nullptr ? QString::fromLatin1(item->GetName()) : QString()));
        setItem(at, 2, new QTableWidgetItem(QString::number(equipment[row].count)));
    }
}

void UnitEquipmentListCtrl::SaveEquipment(std::vector<ForceEditRecord::EquipmentEntry>& equipment) const
{
    equipment = m_rows;
}

ListCtrlSubItemEdit* UnitEquipmentListCtrl::CreateEditor()
{
    return new ListCtrlSubItemNumberEdit();
}

bool UnitEquipmentListCtrl::CanEditCell(int, int column) const
{
    return column == 2 && !m_readOnly;
}

bool UnitEquipmentListCtrl::CommitCell(const std::string& text)
{
    const std::int32_t count = ReadLeadingInteger(text);
    if (GetEditRow() >= 0 && static_cast<std::size_t>(GetEditRow()) < m_rows.size())
        m_rows[static_cast<std::size_t>(GetEditRow())].count = count;
    return true;
}

void DDX_EquipmentList(DataExchange& exchange, std::int32_t id,
                       std::vector<ForceEditRecord::EquipmentEntry>& equipment)
{
    auto* list = exchange.GetControl<UnitEquipmentListCtrl>(id);
    // Without the control the caller's entries stay as they were, whether saving or filling.
    if (list == nullptr)
        return;
    if (exchange.IsSaving())
        list->SaveEquipment(equipment);
    else
        list->FillEquipment(equipment);
}
