#include "net/GNSideOptions.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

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
