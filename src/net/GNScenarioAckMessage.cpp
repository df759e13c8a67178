/*
 * Carries the joiner's yes or no about the file, together with the serial of the details it
 * answers.
 */
#include "net/GNScenarioAckMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNScenarioAckMessage> kGNScenarioAckMessageClass;
} // namespace

const NetClass& GNScenarioAckMessage::GetClass() const
{
    return kGNScenarioAckMessageClass;
}

void GNScenarioAckMessage::Serialize(CPodArchive& archive)
{
    // The base part goes first, in both directions.
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_serial);
    archive.SerializeByte(m_hasFile);
}
