#include "net/GNScenarioDetails.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

void GNScenarioDetails::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, title, NetFieldLimits::kMaxTitleLength);
    NetFieldLimits::SerializeString(archive, description, NetFieldLimits::kMaxDescriptionLength);
    archive.SerializeStorable(length);
    NetFieldLimits::SerializeVector(archive, sides, GNSetupLimits::kMaxSides);
}
