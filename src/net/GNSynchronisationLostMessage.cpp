/*
 * Serializes the minute's time and the tick of a lost synchronisation.
 */
#include "net/GNSynchronisationLostMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNSynchronisationLostMessage> kGNSynchronisationLostMessageClass;
} // namespace

const NetClass& GNSynchronisationLostMessage::GetClass() const
{
    return kGNSynchronisationLostMessageClass;
}

void GNSynchronisationLostMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeStorable(m_time);
    // Stops a bad tick from being stored; when loading it sees the value already held, and the
    // second check tests the one just read.
    NetFieldLimits::CheckRange(m_tick, 1, kMaxTick);
    archive.SerializeInt32(m_tick);
    NetFieldLimits::CheckRange(m_tick, 1, kMaxTick);
}
