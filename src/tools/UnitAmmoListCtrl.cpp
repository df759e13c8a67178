/*
 * Shows a unit's ammunition in a two-column table and takes edits of the quantity. FillAmmo copies
 * the entries into m_rows and writes them out as cell texts, a committed edit changes m_rows, and
 * SaveAmmo hands that copy back, so the cell texts are not read when saving.
 */
#include "tools/UnitAmmoListCtrl.h"

#include "estab/Estab.h"
#include "estab/EstabAmmo.h"
#include "frontend/DataExchange.h"
#include "frontend/ListCtrlSubItemNumberEdit.h"

#include <QHeaderView>

UnitAmmoListCtrl::UnitAmmoListCtrl(QWidget* parent) : EditListCtrl(parent)
{
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Ammo Name"), QStringLiteral("Quantity")});
    setColumnWidth(0, 150);
    setColumnWidth(1, 50);
    horizontalHeader()->setStretchLastSection(true);
}

void UnitAmmoListCtrl::FillAmmo(const std::vector<ForceEditRecord::AmmoEntry>& ammo)
{
    setRowCount(0);
    m_rows = ammo;
    setRowCount(static_cast<int>(ammo.size()));
    for (std::size_t row = 0; row < ammo.size(); ++row) {
        // An entry without a type still takes a row: table row n has to stay m_rows[n], because
        // CommitCell uses the row as the index.
        const EstabAmmo* type = ammo[row].ammo;
        setItem(static_cast<int>(row), 0,
                new QTableWidgetItem(type != nullptr ? QString::fromLatin1(type->GetName()) : QStringLiteral("Undisplayed")));
        setItem(static_cast<int>(row), 1, new QTableWidgetItem(QString::number(ammo[row].count)));
    }
}

void UnitAmmoListCtrl::SaveAmmo(std::vector<ForceEditRecord::AmmoEntry>& ammo) const
{
    ammo = m_rows;
}

ListCtrlSubItemEdit* UnitAmmoListCtrl::CreateEditor()
{
    return new ListCtrlSubItemNumberEdit();
}

bool UnitAmmoListCtrl::CanEditCell(int, int column) const
{
    return column == 1 && !m_readOnly;
}

bool UnitAmmoListCtrl::CommitCell(const std::string& text)
{
    const std::int32_t count = ReadLeadingInteger(text);
    // The test for a negative row has to come before the cast, which would turn -1 into a huge
    // unsigned number.
    if (GetEditRow() >= 0 && static_cast<std::size_t>(GetEditRow()) < m_rows.size())
        m_rows[static_cast<std::size_t>(GetEditRow())].count = count;
    return true;
}

void DDX_AmmoList(DataExchange& exchange, std::int32_t id, std::vector<ForceEditRecord::AmmoEntry>& ammo)
{
    auto* list = exchange.GetControl<UnitAmmoListCtrl>(id);
    if (list == nullptr)
        return;
    if (exchange.IsSaving())
        list->SaveAmmo(ammo);
    else
        list->FillAmmo(ammo);
}
