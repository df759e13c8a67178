/*
 * Serializes a speed request, with the range check placed to suit the direction of the archive.
 */
#include "net/GNChangeGameSpeedMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNChangeGameSpeedMessage> kGNChangeGameSpeedMessageClass;
} // namespace

const NetClass& GNChangeGameSpeedMessage::GetClass() const
{
    return kGNChangeGameSpeedMessageClass;
}

void GNChangeGameSpeedMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_userId);
    // Storing checks before the write, since a value such as 260 does not fit in one byte; loading
    // can check only after the read.
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(m_speed, 0, 4);
    archive.SerializeIntAsByte(m_speed);
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_speed, 0, 4);
}
