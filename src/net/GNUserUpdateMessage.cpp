/*
 * Registers the class descriptor during start-up and moves the fields between object and archive;
 * one method serves both directions, so the call order is the wire order.
 */
#include "net/GNUserUpdateMessage.h"

#include "net/GNUser.h"
#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNUserUpdateMessage> kGNUserUpdateMessageClass;
} // namespace

const NetClass& GNUserUpdateMessage::GetClass() const
{
    return kGNUserUpdateMessageClass;
}

void GNUserUpdateMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_userId);
    // When storing, the check comes before the state is narrowed to a byte; when loading, it has
    // to wait until the value has been read.
    if (archive.IsStoring())
        NetFieldLimits::CheckRange(m_state, GNUser::kLoggingIn, GNUser::kGone);
    archive.SerializeIntAsByte(m_state);
    if (archive.IsLoading())
        NetFieldLimits::CheckRange(m_state, GNUser::kLoggingIn, GNUser::kGone);
    NetFieldLimits::SerializeString(archive, m_name, NetFieldLimits::kMaxNameLength);
}
