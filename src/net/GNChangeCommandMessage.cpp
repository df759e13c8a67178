/*
 * Uses one Serialize for both directions, so the order of its calls is the message's layout: base
 * part, serial, user ID.
 */
#include "net/GNChangeCommandMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNChangeCommandMessage> kGNChangeCommandMessageClass;
} // namespace

const NetClass& GNChangeCommandMessage::GetClass() const
{
    return kGNChangeCommandMessageClass;
}

void GNChangeCommandMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_serial);
    archive.SerializeInt32(m_userId);
}
