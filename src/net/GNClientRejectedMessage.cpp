/*
 * Carries the reason for a refusal; one Serialize both reads and writes it, after the base
 * message's part, with its length held to kMaxTitleLength.
 */
#include "net/GNClientRejectedMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNClientRejectedMessage> kGNClientRejectedMessageClass;
} // namespace

const NetClass& GNClientRejectedMessage::GetClass() const
{
    return kGNClientRejectedMessageClass;
}

void GNClientRejectedMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    NetFieldLimits::SerializeString(archive, m_reason, NetFieldLimits::kMaxTitleLength);
}
