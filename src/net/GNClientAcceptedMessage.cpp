/*
 * Serializes the user ID given to an accepted client.
 */
#include "net/GNClientAcceptedMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

#include <limits>

namespace
{
const NetClassImp<GNClientAcceptedMessage> kGNClientAcceptedMessageClass;
} // namespace

const NetClass& GNClientAcceptedMessage::GetClass() const
{
    return kGNClientAcceptedMessageClass;
}

void GNClientAcceptedMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_userId);
    // Runs in both directions, so a negative ID, such as the -1 a client holds before it is
    // accepted, is refused when stored and when loaded.
    NetFieldLimits::CheckRange(m_userId, 0, std::numeric_limits<std::int32_t>::max());
}
