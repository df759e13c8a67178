/*
 * Gives the start message its class object and serializes the base message first, then the seed,
 * in both directions.
 */
#include "net/GNStartGameMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNStartGameMessage> kGNStartGameMessageClass;
} // namespace

const NetClass& GNStartGameMessage::GetClass() const
{
    return kGNStartGameMessageClass;
}

void GNStartGameMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_seed);
}
