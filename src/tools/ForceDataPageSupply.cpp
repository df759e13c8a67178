/*
 * Lays out the supply page and exchanges its levels, quantities and ammunition list with the
 * window's record. The level fields form a small table of their own inside the page grid.
 * RefreshPage shows the depot row only for a unit whose establishment has the base role, and
 * DoDataExchange still exchanges that row's values while it is hidden.
 */
#include "tools/ForceDataPageSupply.h"

#include "mapview/ForceEditRecord.h"

#include "estab/EstabForce.h"
#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "tools/ForceDataExchange.h"
#include "tools/UnitAmmoListCtrl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{
// The controls that make up the depot row: three edits and, as 6722, their caption. A control
// added to that row needs its id here too, or it would stay visible for units that are not bases.
constexpr std::int32_t kSupplyDepotRowIds[] = {6719, 6720, 6721, 6722};
} // namespace

ForceDataPageSupply::ForceDataPageSupply(ForceDataWindow& window) : ForceDataPage("Supply", 6642, window) {}

void ForceDataPageSupply::BuildControls(QGridLayout& grid, int row)
{
    grid.addWidget(AddLabel("Personnel"), row, 0);
    grid.addWidget(AddNumberEdit(this, 6716, true), row, 1);
    grid.addWidget(AddLabel("% of Estab"), row, 2);
    grid.addWidget(AddNumberEdit(this, 6718, true), row, 3);

    // The columns run ammo, basics, fuel, but the ids do not: 6711 is fuel and 6712 is basics, and
    // in the depot row 6720 is fuel and 6721 is basics. DoDataExchange pairs ids and fields in the
    // same way, so changing one place alone would swap the two values.
    auto* levels = new QGridLayout();
    levels->addWidget(AddLabel("Ammo"), 0, 1, Qt::AlignHCenter);
    levels->addWidget(AddLabel("Basics"), 0, 2, Qt::AlignHCenter);
    levels->addWidget(AddLabel("Fuel"), 0, 3, Qt::AlignHCenter);
    levels->addWidget(AddLabel("Initial Unit Level"), 1, 0);
    levels->addWidget(AddNumberEdit(this, 6710, false), 1, 1);
    levels->addWidget(AddNumberEdit(this, 6712, false), 1, 2);
    levels->addWidget(AddNumberEdit(this, 6711, false), 1, 3);
    // This row has no ammo cell; ammunition is shown in the list below.
    levels->addWidget(AddLabel("Qty"), 2, 0);
    levels->addWidget(AddNumberEdit(this, 1673, true), 2, 2);
    levels->addWidget(AddNumberEdit(this, 1674, true), 2, 3);
    levels->addWidget(AddLabel("Initial Depot Level", 6722), 3, 0);
    levels->addWidget(AddNumberEdit(this, 6719, false), 3, 1);
    levels->addWidget(AddNumberEdit(this, 6721, false), 3, 2);
    levels->addWidget(AddNumberEdit(this, 6720, false), 3, 3);
    levels->setColumnStretch(4, 1);
    grid.addLayout(levels, row + 1, 0, 1, 4);

    auto* list = new UnitAmmoListCtrl(this);
    SetDialogItemId(list, 1675);
    grid.addWidget(list, row + 2, 0, 1, 4);
    grid.setRowStretch(row + 2, 1);
    grid.setColumnStretch(1, 1);
    grid.setColumnStretch(3, 1);
}

void ForceDataPageSupply::DoDataExchange(DataExchange& exchange)
{
    ForceDataPage::DoDataExchange(exchange);
    ForceEditRecord& record = GetRecord();
    DDX_Text(exchange, 6716, record.personnel);
    DDX_Percent(exchange, 6718, record.percentOfEstab);
    DDX_Percent(exchange, 6710, record.unitAmmoLevel);
    DDX_Percent(exchange, 6712, record.unitBasicsLevel);
    DDX_Percent(exchange, 6711, record.unitFuelLevel);
    DDX_CPodFloatAsReal(exchange, 1673, record.basicsQuantity);
    DDX_CPodFloatAsReal(exchange, 1674, record.fuelQuantity);
    DDX_Percent(exchange, 6719, record.depotAmmoLevel);
    DDX_Percent(exchange, 6721, record.depotBasicsLevel);
    DDX_Percent(exchange, 6720, record.depotFuelLevel);
    DDX_AmmoList(exchange, 1675, record.ammo);
}

void ForceDataPageSupply::RefreshPage()
{
    ForceDataPage::RefreshPage();
    const EstabForce* estab = GetRecord().GetEstab();
    // No establishment means the unit is not treated as a base, so the depot row is hidden for it.
    const bool base = estab != nullptr && estab->GetRole() == kEstabRoleBase;
    for (const std::int32_t id : kSupplyDepotRowIds)
        if (QWidget* control = GetDialogItem(this, id))
            control->setVisible(base);
}
