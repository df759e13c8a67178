#pragma once

#include "frontend/EditListCtrl.h"
#include "mapview/ForceEditRecord.h"

#include <vector>

class DataExchange;

// A unit's equipment: type, name and count per row. Read-only as made; an
// editable one takes a typed count.
class UnitEquipmentListCtrl final : public EditListCtrl
{
public:
    explicit UnitEquipmentListCtrl(QWidget* parent = nullptr);

    void FillEquipment(const std::vector<ForceEditRecord::EquipmentEntry>& equipment);
    void SaveEquipment(std::vector<ForceEditRecord::EquipmentEntry>& equipment) const;
    bool IsReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    ListCtrlSubItemEdit* CreateEditor() override;
    bool CanEditCell(int row, int column) const override;
    bool CommitCell(const std::string& text) override;

private:
    std::vector<ForceEditRecord::EquipmentEntry> m_rows;
    bool m_readOnly = true;
};

void DDX_EquipmentList(DataExchange& exchange, std::int32_t id,
                       std::vector<ForceEditRecord::EquipmentEntry>& equipment);
