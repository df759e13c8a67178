/*
 * Hands the base combo box a static three-row table whose values, 1, 5 and 6, differ from the row
 * positions.
 */
#include "frontend/SupplyOffMapMoveTypeComboBox.h"

#include <array>

SupplyOffMapMoveTypeComboBox::SupplyOffMapMoveTypeComboBox(QWidget* parent) : EnumComboBoxCtrl(GetEntries(), parent) {}

std::span<const EnumComboEntry> SupplyOffMapMoveTypeComboBox::GetEntries()
{
    static const std::array entries{EnumComboEntry{1, "Foot"}, EnumComboEntry{5, "Wheeled"}, EnumComboEntry{6, "Air"}};
    return entries;
}
