/*
 * Serializes a machine's end-of-minute report after the base message: random state, object count,
 * event count and time, an order that writer and reader must share.
 */
#include "net/GNStartingNextMinuteMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNStartingNextMinuteMessage> kGNStartingNextMinuteMessageClass;
} // namespace

const NetClass& GNStartingNextMinuteMessage::GetClass() const
{
    return kGNStartingNextMinuteMessageClass;
}

void GNStartingNextMinuteMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_randomState);
    archive.SerializeInt32(m_objectCount);
    archive.SerializeInt32(m_eventCount);
    archive.SerializeStorable(m_time);
}
