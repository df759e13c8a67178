/*
 * Serializes one user's set-up choices after the base message. Each limited field is checked
 * before it is written or after it is read, so a refused value is neither sent nor accepted
 * silently.
 */
#include "net/GNUpdatePlayerMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

#include <limits>

namespace
{
const NetClassImp<GNUpdatePlayerMessage> kGNUpdatePlayerMessageClass;
} // namespace

const NetClass& GNUpdatePlayerMessage::GetClass() const
{
    return kGNUpdatePlayerMessageClass;
}

void GNUpdatePlayerMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_serial);
    archive.SerializeInt32(m_userId);
    // The upper bound is the largest int32, so this refuses only values below -1: -1 (no command)
    // and 0 pass, -2 does not.
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(m_commandId, -1, std::numeric_limits<std::int32_t>::max());
    archive.SerializeInt32(m_commandId);
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_commandId, -1, std::numeric_limits<std::int32_t>::max());
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(m_staffSupport, 0, 1);
    archive.SerializeInt32(m_staffSupport);
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_staffSupport, 0, 1);
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(m_skillLevel, 0, 4);
    archive.SerializeInt32(m_skillLevel);
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_skillLevel, 0, 4);
}
