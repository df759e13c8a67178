#pragma once

#include "frontend/EnumComboBoxCtrl.h"

// How supplies arrive at an entry point.
class SupplyArrivalTypeComboBox final : public EnumComboBoxCtrl
{
public:
    explicit SupplyArrivalTypeComboBox(QWidget* parent = nullptr);
    static std::span<const EnumComboEntry> GetEntries();
};
