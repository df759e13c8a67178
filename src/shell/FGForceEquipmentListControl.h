#pragma once

#include "shell/EquipmentRow.h"

#include <QListWidget>

#include <vector>

// The equipment list of a unit: one row per item (icon cell, name, count at
// the right), a separator, then the supplies. A row whose count is 0 (lost
// equipment of an own unit) is drawn in grey. The rows are kept beside the
// list's items, in the same order.
class FGForceEquipmentListControl : public QListWidget
{
public:
    static constexpr int kIconCellWidth = 20;

    explicit FGForceEquipmentListControl(QWidget* parent = nullptr);

    void AddRow(const EstabEquipment* item, std::int32_t icon, const std::string& name, std::int32_t count);
    void ClearRows();
    const std::vector<EquipmentRow>& GetRows() const noexcept { return m_rows; }
    // The row of the selected item; null when nothing or the separator is
    // selected.
    const EquipmentRow* GetSelectedRow() const;
    void SetScrollPosition(int position);

private:
    std::vector<EquipmentRow> m_rows;
};
