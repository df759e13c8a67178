#include "net/GNSideOptions.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenSide.h"

void GNSideOptions::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(reinforcementSchedule);
    archive.SerializeIntAsByte(supplySchedule);
    // Both index tables of the set-up and the scenario.
    if (archive.IsLoading()) {
        NetFieldLimits::CheckRange(reinforcementSchedule, 0, GNSetupLimits::kMaxScheduleKinds - 1);
        NetFieldLimits::CheckRange(supplySchedule, 0, GNSetupLimits::kMaxSupplySchedule);
    }
}

std::vector<std::int32_t> GNSideOptions::AvailableReinforcementKinds(const ScenSide& side)
{
    std::vector<std::int32_t> kinds;
    side.GetReinforcementOptions(kinds);
    return kinds;
}

void GNSideOptions::ReadFromSide(const ScenSide& side)
{
    supplySchedule = side.GetSupplyLevel();
    const std::int32_t current = side.GetReinforcementKind();
    const std::vector<std::int32_t> kinds = AvailableReinforcementKinds(side);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        if (kinds[i] == current) {
            reinforcementSchedule = static_cast<std::int32_t>(i);
            break;
        }
    }
}

void GNSideOptions::ApplyToSide(ScenSide& side) const
{
    const std::vector<std::int32_t> kinds = AvailableReinforcementKinds(side);
    // Keeping the kind in force keeps the scenario's own schedule: choosing
    // again would draw a schedule, and a game started with the default
    // options would not be the game the scenario holds.
    if (reinforcementSchedule >= 0 && static_cast<std::size_t>(reinforcementSchedule) < kinds.size()) {
        const std::int32_t kind = kinds[static_cast<std::size_t>(reinforcementSchedule)];
        if (kind != side.GetReinforcementKind())
            side.ChooseReinforcementSchedule(kind);
    }
    side.SetSupplyLevel(supplySchedule);
}
