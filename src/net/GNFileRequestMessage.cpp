/*
 * Reads and writes a file request as the base part, the kind and a name of limited length, in that
 * order both ways.
 */
#include "net/GNFileRequestMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNFileRequestMessage> kGNFileRequestMessageClass;
} // namespace

const NetClass& GNFileRequestMessage::GetClass() const
{
    return kGNFileRequestMessageClass;
}

void GNFileRequestMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeIntAsByte(m_kind);
    NetFieldLimits::SerializeString(archive, m_fileName, NetFieldLimits::kMaxNameLength);
}
