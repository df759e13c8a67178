#pragma once

#include "frontend/EnumComboBoxCtrl.h"

// The road class an entry point's supplies come in by.
class SupplyRoadTypeComboBox final : public EnumComboBoxCtrl
{
public:
    explicit SupplyRoadTypeComboBox(QWidget* parent = nullptr);
    static std::span<const EnumComboEntry> GetEntries();
};
