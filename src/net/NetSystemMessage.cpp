/*
 * Gives these messages their class record and an empty body, so serializing one leaves the archive
 * untouched.
 */
#include "net/NetSystemMessage.h"

#include "net/NetClassImp.h"

namespace
{
const NetClassImp<NetSystemMessage, false> kNetSystemMessageClass;
} // namespace

const NetClass& NetSystemMessage::GetClass() const
{
    return kNetSystemMessageClass;
}

void NetSystemMessage::Serialize(CPodArchive&)
{
}
