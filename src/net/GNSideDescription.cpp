#include "net/GNSideDescription.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"

void GNSideDescription::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, name, NetFieldLimits::kMaxNameLength);
    NetFieldLimits::SerializeStringVector(archive, reinforcementScheduleNames, GNSetupLimits::kMaxScheduleKinds,
                                          NetFieldLimits::kMaxNameLength);
    NetFieldLimits::SerializeVector(archive, commands, GNSetupLimits::kMaxCommandsPerSide);
}
