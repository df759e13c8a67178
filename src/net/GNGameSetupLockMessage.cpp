/*
 * Ties the message to its static class record and moves its one flag through an archive, after the
 * base class's part.
 */
#include "net/GNGameSetupLockMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNGameSetupLockMessage> kGNGameSetupLockMessageClass;
} // namespace

const NetClass& GNGameSetupLockMessage::GetClass() const
{
    return kGNGameSetupLockMessageClass;
}

void GNGameSetupLockMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeByte(m_locked);
}
