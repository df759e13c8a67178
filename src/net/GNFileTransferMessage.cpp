/*
 * Puts the transfer ID straight after the base part, so derived messages that call this Serialize
 * first add their fields behind it.
 */
#include "net/GNFileTransferMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNFileTransferMessage> kGNFileTransferMessageClass;
} // namespace

const NetClass& GNFileTransferMessage::GetClass() const
{
    return kGNFileTransferMessageClass;
}

void GNFileTransferMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_transferId);
}
