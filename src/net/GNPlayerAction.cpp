/*
 * Reads and writes an action's acting player as a pair of IDs and turns the pair back into an
 * object. Loading asks the archive's object store if it has one, otherwise the current game. When
 * the lookup finds nothing, the object ID is kept, so that ResolvePlayerAgain can repeat the
 * search once a game is open.
 */
#include "net/GNPlayerAction.h"

#include "net/GNGameContext.h"
#include "net/NetClassImp.h"
#include "net/NetDataErrorException.h"
#include "pod/CPodArchive.h"
#include "pod/CPodObjectStore.h"
#include "scenario/ScenClassIds.h"

namespace
{
const NetClassImp<GNPlayerAction, false> kGNPlayerActionClass;
} // namespace

const NetClass& GNPlayerAction::GetClass() const
{
    return kGNPlayerActionClass;
}

void GNPlayerAction::Serialize(CPodArchive& archive)
{
    GNAction::Serialize(archive);
    // These defaults are stored as they are when no player is set, and loading takes the object ID
    // -1 as that null reference.
    std::int32_t classID = CPodArchive::kNullReferenceClassID;
    std::int32_t objectID = CPodArchive::kNoObjectID;
    if (archive.IsStoring()) {
        if (m_player) {
            classID = m_player->GetClassID();
            objectID = m_player->GetObjectID();
        }
        archive.SerializeInt32(classID);
        archive.SerializeInt32(objectID);
        return;
    }
    archive.SerializeInt32(classID);
    archive.SerializeInt32(objectID);
    // Both are cleared before the early return, so an action object that is read a second time
    // does not keep its former player.
    m_player = nullptr;
    m_readPlayerID = kNoPlayerID;
    if (objectID == CPodArchive::kNoObjectID)
        return;
    // Only a human player may act; any other class is a forged or broken message.
    if (classID != ScenClassId::kScenHumanPlayer)
        throw NetDataErrorException();
    // An archive with a store settles the matter: the current game is not asked even when the
    // store lacks the object.
    if (CPodObjectStore* database = archive.GetObjectStore())
        m_player = database->GetObject(classID, objectID);
    else if (GNGameContext* context = GNGameContext::GetCurrent())
        m_player = context->ResolvePlayer(objectID);
    if (!m_player)
        m_readPlayerID = objectID;
}

bool GNPlayerAction::ResolvePlayerAgain()
{
    // Once a player is found the kept ID is dropped, so further calls do no lookup and just return
    // true.
    if (!m_player && m_readPlayerID != kNoPlayerID)
        if (GNGameContext* context = GNGameContext::GetCurrent()) {
            m_player = context->ResolvePlayer(m_readPlayerID);
            if (m_player)
                m_readPlayerID = kNoPlayerID;
        }
    return m_player.Get() != nullptr;
}

void GNPlayerAction::SetPlayerToLocal()
{
    GNGameContext* context = GNGameContext::GetCurrent();
    m_player = context != nullptr ? context->GetLocalPlayer() : nullptr;
}

bool GNPlayerAction::IsLocalPlayer() const
{
    GNGameContext* context = GNGameContext::GetCurrent();
    // Without the test of m_player, an action with no player would count as local in a game that
    // has no local player, null being equal to null.
    return context != nullptr && m_player && context->GetLocalPlayer() == m_player.Get();
}
