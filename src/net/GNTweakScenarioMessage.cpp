/*
 * Gives the options message its class object and serializes the base message, then the whole
 * options object as one storable.
 */
#include "net/GNTweakScenarioMessage.h"

#include "net/NetClassImp.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNTweakScenarioMessage> kGNTweakScenarioMessageClass;
} // namespace

const NetClass& GNTweakScenarioMessage::GetClass() const
{
    return kGNTweakScenarioMessageClass;
}

void GNTweakScenarioMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeStorable(m_options);
}
