/*
 * Carries the host's offer, file identity, details and options in one message, with the same field
 * order for storing and loading.
 */
#include "net/GNScenarioDetailsMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNScenarioDetailsMessage> kGNScenarioDetailsMessageClass;
} // namespace

const NetClass& GNScenarioDetailsMessage::GetClass() const
{
    return kGNScenarioDetailsMessageClass;
}

void GNScenarioDetailsMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeStorable(fileSpec);
    // Checked before writing because the flag is narrowed to one byte, which cannot hold every
    // int32.
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(savedGame, 0, 1);
    archive.SerializeIntAsByte(savedGame);
    // When loading, the value exists only after the read, so the same check has to follow it.
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(savedGame, 0, 1);
    archive.SerializeInt32(serial);
    archive.SerializeStorable(details);
    archive.SerializeStorable(options);
}
