/*
 * Ties the message to the one class object that GetClass returns, and adds no field to the base
 * body.
 */
#include "net/GNDownloadOrDieMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNDownloadOrDieMessage> kGNDownloadOrDieMessageClass;
} // namespace

const NetClass& GNDownloadOrDieMessage::GetClass() const
{
    return kGNDownloadOrDieMessageClass;
}

void GNDownloadOrDieMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
}
