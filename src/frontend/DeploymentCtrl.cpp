/*
 * Supplies the enumeration combo box with one entry per deployment state, the state number serving
 * as the value.
 */
#include "frontend/DeploymentCtrl.h"

#include "forces/ScenForceTypes.h"

#include <vector>

DeploymentCtrl::DeploymentCtrl(QWidget* parent) : EnumComboBoxCtrl(GetEntries(), parent) {}

std::span<const EnumComboEntry> DeploymentCtrl::GetEntries()
{
    // Built on first use and kept until exit, because the base control holds only a span of it.
    static const std::vector<EnumComboEntry> entries = [] {
        std::vector<EnumComboEntry> table;
        for (std::int32_t state = 0; state < kScenDeploymentCount; ++state)
            table.push_back({state, GetDeploymentName(state)});
        return table;
    }();
    return entries;
}
