/*
 * Fills a command's set-up entry from the scenario and stores or loads it in a fixed field order,
 * which both machines must share.
 */
#include "net/GNCommandDescription.h"

#include "scenario/ScenCommand.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

void GNCommandDescription::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, name, NetFieldLimits::kMaxNameLength);
    archive.SerializeInt32(commandID);
    archive.SerializeStorable(color1);
    archive.SerializeStorable(color2);
    archive.SerializeByte(available);
    archive.SerializeInt32(depth);
    // A command cannot sit deeper than there are commands above it.
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(depth, 0, GNSetupLimits::kMaxCommandsPerSide);
}

// The depth comes from the caller, since it is not read from the command. The entry starts out
// available, and its earlier contents are overwritten.
void GNCommandDescription::ReadFromCommand(const ScenCommand& command, std::int32_t commandDepth)
{
    name = command.GetForceName();
    commandID = command.GetObjectID();
    color1 = command.GetPrimaryColour();
    color2 = command.GetSecondaryColour();
    available = 1;
    depth = commandDepth;
}
