#include "net/GNPlayerSettings.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

#include <limits>

void GNPlayerSettings::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, name, NetFieldLimits::kMaxNameLength);
    archive.SerializeInt32(commandID);
    archive.SerializeIntAsByte(skillLevel);
    archive.SerializeIntAsByte(staffSupport);
    archive.SerializeStorable(preferences);
    if (archive.IsLoading()) {
        NetFieldLimits::CheckRange(commandID, kNoCommand, std::numeric_limits<std::int32_t>::max());
        NetFieldLimits::CheckRange(skillLevel, 0, GNSetupLimits::kMaxSkillLevel);
        NetFieldLimits::CheckRange(staffSupport, 0, GNSetupLimits::kMaxStaffSupport);
    }
}
