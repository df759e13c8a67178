#pragma once

#include "frontend/EditListCtrl.h"
#include "mapview/ForceEditRecord.h"

#include <vector>

class DataExchange;

// A unit's ammunition: name and quantity per row. Read-only as made; an
// editable one takes a typed quantity.
class UnitAmmoListCtrl final : public EditListCtrl
{
public:
    explicit UnitAmmoListCtrl(QWidget* parent = nullptr);

    void FillAmmo(const std::vector<ForceEditRecord::AmmoEntry>& ammo);
    void SaveAmmo(std::vector<ForceEditRecord::AmmoEntry>& ammo) const;
    bool IsReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

    ListCtrlSubItemEdit* CreateEditor() override;
    bool CanEditCell(int row, int column) const override;
    bool CommitCell(const std::string& text) override;

private:
    std::vector<ForceEditRecord::AmmoEntry> m_rows;
    bool m_readOnly = true;
};

void DDX_AmmoList(DataExchange& exchange, std::int32_t id, std::vector<ForceEditRecord::AmmoEntry>& ammo);
