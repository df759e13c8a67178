/*
 * Lays out the strength page, exchanges its values with the window's record, and shows the bridge
 * row only for some units. BuildControls gives the value controls numeric ids, and DoDataExchange
 * and RefreshPage reach them through those ids, so an id has to stay the same in all of these
 * places. The page keeps no values of its own.
 */
#include "tools/ForceDataPageStrength.h"

#include "mapview/ForceEditRecord.h"

#include "estab/EstabForce.h"
#include "frontend/DataExchange.h"
#include "frontend/DialogItem.h"
#include "tools/ForceDataExchange.h"
#include "tools/UnitEquipmentListCtrl.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace
{
constexpr std::int32_t kStrengthBridgeCountId = 1677;
constexpr std::int32_t kStrengthBridgeLabelId = 1858;
} // namespace

ForceDataPageStrength::ForceDataPageStrength(ForceDataWindow& window) : ForceDataPage("Strength", 1998, window) {}

void ForceDataPageStrength::BuildControls(QGridLayout& grid, int row)
{
    grid.addWidget(AddLabel("Personnel"), row, 0);
    grid.addWidget(AddNumberEdit(this, 6716, true), row, 1);
    grid.addWidget(AddLabel("% of Estab"), row, 2);
    grid.addWidget(AddNumberEdit(this, 6718, true), row, 3);
    auto* list = new UnitEquipmentListCtrl(this);
    SetDialogItemId(list, 1613);
    grid.addWidget(list, row + 1, 0, 1, 4);
    grid.setRowStretch(row + 1, 1);
    // The label carries an id, unlike the other labels here, so that RefreshPage can hide it
    // together with its edit.
    grid.addWidget(AddLabel("Bridge Count", kStrengthBridgeLabelId), row + 2, 0);
    grid.addWidget(AddNumberEdit(this, kStrengthBridgeCountId, false), row + 2, 1);
    grid.setColumnStretch(1, 1);
    grid.setColumnStretch(3, 1);
}

void ForceDataPageStrength::DoDataExchange(DataExchange& exchange)
{
    ForceDataPage::DoDataExchange(exchange);
    ForceEditRecord& record = GetRecord();
    DDX_Text(exchange, 6716, record.personnel);
    DDX_Percent(exchange, 6718, record.percentOfEstab);
    DDX_EquipmentList(exchange, 1613, record.equipment);
    DDX_Text(exchange, kStrengthBridgeCountId, record.bridgeCount);
}

void ForceDataPageStrength::RefreshPage()
{
    ForceDataPage::RefreshPage();
    const EstabForce* estab = GetRecord().GetEstab();
    // A unit without an establishment counts as having no bridges. An engineer value of 0 hides
    // the row, 1 or more shows it.
    const bool bridges = estab != nullptr && estab->GetEngineerValue() >= 1;
    for (const std::int32_t id : {kStrengthBridgeCountId, kStrengthBridgeLabelId})
        if (QWidget* control = GetDialogItem(this, id))
            control->setVisible(bridges);
}
