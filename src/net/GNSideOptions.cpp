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
    // Reinforcement schedules carry no kind the side can read yet, and no
    // reinforcement can be withheld: a side offers no kind until they do.
    (void)side;
    return {};
}

void GNSideOptions::ReadFromSide(const ScenSide& side)
{
    supplySchedule = side.GetSupplyLevel();
    // The current schedule's kind is not readable yet: a side with or without
    // one counts as having none.
    const std::int32_t current = ScenSide::kNoReinforcementSchedule;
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
    if (reinforcementSchedule >= 0 && static_cast<std::size_t>(reinforcementSchedule) < kinds.size())
        side.ChooseReinforcementSchedule(kinds[static_cast<std::size_t>(reinforcementSchedule)]);
    side.SetSupplyLevel(supplySchedule);
}
