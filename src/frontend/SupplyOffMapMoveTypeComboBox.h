#pragma once

#include "frontend/EnumComboBoxCtrl.h"

// How an entry point's supplies move off the map.
class SupplyOffMapMoveTypeComboBox final : public EnumComboBoxCtrl
{
public:
    explicit SupplyOffMapMoveTypeComboBox(QWidget* parent = nullptr);
    static std::span<const EnumComboEntry> GetEntries();
};
