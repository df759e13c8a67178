/*
 * Hands the base combo box a static table of five road values, 0 to 4, where 0 is a selectable row
 * too.
 */
#include "frontend/SupplyRoadTypeComboBox.h"

#include <array>

SupplyRoadTypeComboBox::SupplyRoadTypeComboBox(QWidget* parent) : EnumComboBoxCtrl(GetEntries(), parent) {}

std::span<const EnumComboEntry> SupplyRoadTypeComboBox::GetEntries()
{
    static const std::array entries{EnumComboEntry{0, "NULL"}, EnumComboEntry{1, "Track"}, EnumComboEntry{2, "Minor Road"}, EnumComboEntry{3, "Road"}, EnumComboEntry{4, "Highway"}};
    return entries;
}
