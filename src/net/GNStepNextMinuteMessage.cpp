/*
 * Gives the step message its class object and serializes nothing beyond the base message, since
 * its arrival is the signal.
 */
#include "net/GNStepNextMinuteMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNStepNextMinuteMessage> kGNStepNextMinuteMessageClass;
} // namespace

const NetClass& GNStepNextMinuteMessage::GetClass() const
{
    return kGNStepNextMinuteMessageClass;
}

void GNStepNextMinuteMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
}
