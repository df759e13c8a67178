/*
 * Marks where a transfer starts and how it ends, with the kind checked on both sides of the wire.
 */
#include "net/GNFileHeaderMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNFileHeaderMessage> kGNFileHeaderMessageClass;
} // namespace

const NetClass& GNFileHeaderMessage::GetClass() const
{
    return kGNFileHeaderMessageClass;
}

void GNFileHeaderMessage::Serialize(CPodArchive& archive)
{
    GNFileTransferMessage::Serialize(archive);
    // Storing checks before the kind is narrowed to a byte; loading can check only once the byte
    // has been read.
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(m_kind, kBegin, kEndWithSuccess);
    archive.SerializeIntAsByte(m_kind);
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_kind, kBegin, kEndWithSuccess);
    archive.SerializeIntAsByte(m_unused);
    NetFieldLimits::SerializeString(archive, m_fileName, NetFieldLimits::kMaxNameLength);
}
