/*
 * Hands the base combo box a fixed three-row table; being static, it keeps the returned span
 * valid.
 */
#include "frontend/SupplyArrivalTypeComboBox.h"

#include <array>

SupplyArrivalTypeComboBox::SupplyArrivalTypeComboBox(QWidget* parent) : EnumComboBoxCtrl(GetEntries(), parent) {}

std::span<const EnumComboEntry> SupplyArrivalTypeComboBox::GetEntries()
{
    static const std::array entries{EnumComboEntry{0, "Ground"}, EnumComboEntry{1, "Air Drop"}, EnumComboEntry{2, "Air Landing"}};
    return entries;
}
