#pragma once

#include "frontend/EnumComboBoxCtrl.h"

// The deployment states of a unit, 0 "Undeployed" to 5 "Fortified".
class DeploymentCtrl final : public EnumComboBoxCtrl
{
public:
    explicit DeploymentCtrl(QWidget* parent = nullptr);
    static std::span<const EnumComboEntry> GetEntries();
};
