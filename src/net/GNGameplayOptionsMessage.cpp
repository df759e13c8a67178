/*
 * Moves the options flags through an archive as one byte, with a range check on either side.
 */
#include "net/GNGameplayOptionsMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNGameplayOptionsMessage> kGNGameplayOptionsMessageClass;
} // namespace

const NetClass& GNGameplayOptionsMessage::GetClass() const
{
    return kGNGameplayOptionsMessageClass;
}

void GNGameplayOptionsMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    // Stops a message built with flags of 4 before anything is written.
    NetFieldLimits::CheckRange(m_flags, 0, kMaxFlags);
    archive.SerializeIntAsByte(m_flags);
    // When reading, only this check sees the byte that arrived.
    NetFieldLimits::CheckRange(m_flags, 0, kMaxFlags);
}
