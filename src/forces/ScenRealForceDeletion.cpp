// The complete removal of a unit from the scenario database.

#include "forces/ScenRealForce.h"

#include "events/ScenEvent.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenUnitDetachment.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Every group of the class in the database, by ascending object ID, held
// while the caller changes them.
template <class T>
std::vector<CPtr<T>> ScenDeletionGroupsOf(CPodDatabase& database)
{
    std::vector<std::int32_t> ids;
    for (const auto& [objectID, entry] : database.GetClassIndex(T::GetStaticClassID()))
        ids.push_back(objectID);
    std::vector<CPtr<T>> groups;
    groups.reserve(ids.size());
    for (const std::int32_t objectID : ids)
        if (T* group = dynamic_cast<T*>(database.GetObject(T::GetStaticClassID(), objectID)))
            groups.emplace_back(group);
    return groups;
}

// The unit's node leaves the group; its children move up to the node's
// parent. The head's node has no parent: its most senior child becomes the
// head, and a head alone leaves the group headless.
template <class T>
void ScenDeletionRemoveFromGroups(CPodDatabase& database, const ScenRealForce& unit)
{
    for (const CPtr<T>& group : ScenDeletionGroupsOf<T>(database))
        if (group->ContainsForce(&unit))
            group->RemoveForce(const_cast<ScenRealForce*>(&unit));
}
} // namespace

void ScenRealForce::Delete()
{
    if (m_deleting)
        return;
    // The whole subtree is gathered first, each unit once, so that looping
    // links in damaged data end and no unit is deleted twice. The counted
    // pointers keep each unit alive until its own turn.
    const std::vector<ScenRealForce*> subtree = CollectSubtree();
    const std::vector<CPtr<ScenRealForce>> held(subtree.begin(), subtree.end());
    const CPtr<ScenRealForce> keepAlive(this);
    m_deleting = true;
    for (ScenRealForce* subordinate : subtree)
        subordinate->m_deleting = true;
    // The players are found through the units' commands, and a command goes
    // with the headquarters that heads it, before its subordinates' turn:
    // every report about the tree goes first.
    for (ScenRealForce* unit : subtree)
        if (ScenHumanPlayer* player = FindCommandingHumanPlayer(*unit))
            player->DeleteReportsAbout(unit);
    DeleteOne(&subtree);
}

void ScenRealForce::DeleteOne(const std::vector<ScenRealForce*>* subtree)
{
    const CPtr<ScenRealForce> keepAlive(this);
    ScenSide* side = GetSide();
    const CPtr<ScenSide> sideHeld(side);
    CPodDatabase* database = GetDatabase();

    if (side != nullptr) {
        side->RemoveForce(this);
        // A side without an enemy side of its own leaves the picture with
        // the side that owns it.
        ScenIntelEnemyForce* picture = GetEnemyPicture();
        ScenSide* enemy = side->GetEnemySide();
        if (enemy == nullptr && picture != nullptr)
            enemy = picture->GetOwnerSide();
        if (enemy != nullptr)
            enemy->RemoveKnownEnemy(this);
        for (const CPodIDPtr<ScenReinforcementSchedule>& entry : side->GetReinforcementSchedules())
            if (ScenReinforcementSchedule* schedule = entry.Get())
                schedule->DeleteFirstReinforcementOf(this);
    }
    // Reports go to whoever plays the commands above a unit whose own
    // command has no player.
    if (ScenHumanPlayer* player = FindCommandingHumanPlayer(*this))
        player->DeleteReportsAbout(this);
    if (ScenCommander* commander = GetCommander()) {
        m_commander.SetNull();
        commander->Delete();
    }
    // Only the unit the side names as its top loses the side that name: any
    // other unit's deletion leaves it be.
    if (side != nullptr && side->GetTopForce() == this)
        side->SetTopForce(nullptr);
    if (ScenOpPlan* plan = GetOpPlan()) {
        const CPtr<ScenOpPlan> planHeld(plan);
        m_opPlan.SetNull();
        plan->Delete();
    }
    if (ScenEvent* event = GetCurrentEvent()) {
        const CPtr<ScenEvent> eventHeld(event);
        m_currentEvent.SetNull();
        event->Cancel();
    }
    CancelQueuedEvents();
    if (ScenCommand* command = GetCommand()) {
        const CPtr<ScenCommand> commandHeld(command);
        SetCommand(nullptr);
        if (command->GetForce() == this)
            command->Delete();
    }
    if (ScenRealForce* superior = GetSuperior()) {
        // The superior's list may name the unit too: no entry may be left.
        superior->m_subordinates.erase(
            std::remove(superior->m_subordinates.begin(), superior->m_subordinates.end(), this),
            superior->m_subordinates.end());
        superior->MarkModified();
    }
    SetSuperior(nullptr);
    if (ScenRealForce* secondSuperior = GetSecondSuperior())
        secondSuperior->RemoveSubordinate(this);
    if (IsBase())
        m_depot.ShutDown();
    if (ScenRealForce* base = GetBase()) {
        ScenDepot& depot = base->GetDepot();
        depot.CancelUnitRequests(this);
        if (depot.HasDrawingUnit(this)) {
            depot.RemoveDrawingUnit(this);
            base->MarkModified();
        }
        SetBase(nullptr);
    }
    if (ScenSupplyEntryPoint* entryPoint = GetSupplyEntryPoint()) {
        if (entryPoint->HasBase(this))
            entryPoint->RemoveBase(this);
        SetSupplyEntryPoint(nullptr);
    }
    if (!m_unitAhead.IsNull())
        SetUnitAhead(nullptr);

    // The subtree was gathered once, in list order level by level; each of
    // its units runs these steps for itself alone.
    m_subordinates.clear();
    if (subtree != nullptr)
        for (ScenRealForce* subordinate : *subtree)
            subordinate->DeleteOne(nullptr);

    if (ScenIntelEnemyForce* picture = GetEnemyPicture()) {
        m_enemyPicture.SetNull();
        picture->Delete();
    }
    ClearEquipment();
    ClearAmmunition();
    m_resupplyRecords.clear();
    if (database != nullptr) {
        ScenDeletionRemoveFromGroups<ScenForceGroup>(*database, *this);
        ScenDeletionRemoveFromGroups<ScenFormationSubGroup>(*database, *this);
    }
    SetSide(nullptr);
    ScenBaseForce::Delete();
}

void ScenRealForce::ClearEquipment()
{
    m_equipment.clear();
    MarkModified();
}

void ScenRealForce::ClearAmmunition()
{
    m_ammo.clear();
    MarkModified();
}
