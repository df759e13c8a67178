/*
 * Stores and loads a player's password hash through one routine, so the order of the fields is the
 * same in both directions.
 */
#include "net/GNNewPasswordMessage.h"

#include "net/GNPasswordHash.h"
#include "net/NetClassImp.h"
#include "net/NetDataErrorException.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"
#include "scenario/ScenClassIds.h"

namespace
{
const NetClassImp<GNNewPasswordMessage> kGNNewPasswordMessageClass;
} // namespace

const NetClass& GNNewPasswordMessage::GetClass() const
{
    return kGNNewPasswordMessageClass;
}

void GNNewPasswordMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    // Loading overwrites this value with the one from the archive, which is then compared with the
    // same constant.
    std::int32_t classID = ScenClassId::kScenHumanPlayer;
    if (archive.IsStoring() && !GNPasswordHash::IsWellFormed(m_passwordHash))
        throw NetDataErrorException();
    archive.SerializeInt32(classID);
    archive.SerializeInt32(m_playerId);
    NetFieldLimits::SerializeString(archive, m_passwordHash,
                                    static_cast<std::int32_t>(GNPasswordHash::kMaxTextLength));
    // Checked once all three fields are read. An empty hash passes, as it stands for no password.
    if (archive.IsLoading() && (classID != ScenClassId::kScenHumanPlayer || m_playerId < 0 ||
                                !GNPasswordHash::IsWellFormed(m_passwordHash)))
        throw NetDataErrorException();
}
