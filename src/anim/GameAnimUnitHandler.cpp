/*
 * Keeps the display objects of a side's units, or of its pictures of enemy units, in step with the
 * model. Objects enter the change list through Adopt; RefreshChangedLocked takes the due ones off
 * it, copies them and passes them to AfterCopy, which watches and schedules them again. SyncAll
 * does the same for every object regardless of the list, and takes the state lock itself, whereas
 * RefreshChangedLocked expects it to be held. ReadModelList and ReadPlanChanged compare the model
 * with what they last saw, so that a caller can leave unchanged lists alone.
 */
#include "anim/GameAnimUnitHandler.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimStateLock.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

GameAnimUnitHandler::GameAnimUnitHandler(ScenSide* side, int32_t viewCode, std::mutex* stateLock,
                                         const GameAnimForceData::Context& context)
    : m_side(side), m_viewCode(viewCode), m_stateLock(stateLock), m_context(context)
{
}

GameAnimUnitHandler::~GameAnimUnitHandler() = default;

bool GameAnimUnitHandler::IsShownIn(const FPMapViewOptions& options) const
{
    if (!options.GetSwitch(FPMapViewOptions::kUnitsShownSwitch))
        return false;
    const int32_t perspective = options.GetPerspective();
    // With view code 2, own units show under perspectives 1 and 2, but pictures of the enemy under
    // 2 alone.
    if (!IsEnemyPictures())
        return perspective == 1 || perspective == m_viewCode;
    return perspective == m_viewCode;
}

void GameAnimUnitHandler::CollectSelected(std::vector<GameAnimForceObject*>& out) const
{
    ForEachObject([&out](GameAnimForceObject& object) {
        if (object.IsSelected())
            out.push_back(&object);
    });
}

void GameAnimUnitHandler::DrawDestroyedUnits(GameAnimRefreshContext& context)
{
    ForEachObject([&context](GameAnimForceObject& object) {
        if (object.GetData().GetStatus() == GameAnimForceObject::kShownDestroyed)
            object.DrawAtModelLocation(context, object.IsSelected());
    });
}

void GameAnimUnitHandler::SyncAll(bool forced)
{
    // Held until the loop ends, so all objects are copied from the same state of the model. The
    // caller must not hold the lock already, since a std::mutex cannot be locked twice by one
    // thread.
    GameAnimStateLock lock(m_stateLock);
    ForEachObject([this, forced](GameAnimForceObject& object) {
        if (ScenBaseForce* unit = object.GetForce())
            unit->SetAnimRefreshPending(true);
        object.SyncFromModelLocked(forced);
        AfterCopy(object);
    });
}

void GameAnimUnitHandler::Adopt(GameAnimForceObject& object)
{
    // The object is given the address of this handler's own list, so it must not use that list
    // after the handler is gone.
    object.SetChangeList(&m_changes);
    m_changes.Note(object);
    if (ScenBaseForce* unit = object.GetForce())
        unit->WatchDisplayChanges();
}

void GameAnimUnitHandler::AfterCopy(GameAnimForceObject& object)
{
    ScenBaseForce* unit = object.GetForce();
    if (unit == nullptr)
        return;
    unit->WatchDisplayChanges();
    // The next clock change is worked out from the record just copied, which is why this method
    // has to run after the sync and not before it.
    m_changes.Schedule(object, object.GetData().GetNextClockChange(*unit));
    // A selected unit's routes follow its tasks, which change without it;
    // once unselected it is copied once more, and its routes go.
    // A record a window holds is copied every minute likewise.
    if (object.IsSelected() || object.IsHeldForWindow() || !object.GetTaskRoutes().IsEmpty())
        m_changes.Note(object);
}

bool GameAnimUnitHandler::RefreshChangedLocked()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    // The due objects go into m_refreshed, a list apart from m_changes. AfterCopy can therefore
    // note an object again during the loop below without disturbing the walk; it then waits for
    // the next refresh.
    m_changes.Take(now, m_refreshed);
    bool linksChanged = false;
    for (GameAnimForceObject* object : m_refreshed) {
        object->SyncFromModelLocked(false, true);
        // The call stands left of the || so that it is made for each object. The other way round,
        // the first true would short-circuit it and later objects would keep their mark.
        linksChanged = object->GetData().TakeLinksChanged() || linksChanged;
        AfterCopy(*object);
    }
    return linksChanged;
}

bool GameAnimUnitHandler::Draw(GameAnimRefreshContext& /*context*/)
{
    return false;
}

bool GameAnimUnitHandler::ReadModelList(std::vector<ScenBaseForce*>& units)
{
    // Emptied before the checks, so a false return leaves no units in the vector. The caller must
    // go by the return value and not take an empty vector for an empty side.
    units.clear();
    if (m_side == nullptr)
        return false;
    // The IDs alone first: an unchanged list (nearly every tick) costs no
    // object reads.
    std::vector<int32_t> ids;
    if (IsEnemyPictures()) {
        for (const auto& entry : m_side->GetKnownEnemies())
            ids.push_back(entry.GetObjectID());
    } else {
        for (const auto& entry : m_side->GetForces())
            ids.push_back(entry.GetObjectID());
    }
    // Vectors compare element by element, so a mere change of order counts as a change too.
    // m_listRead makes the first reading count even when the side's list is empty.
    if (m_listRead && ids == m_listIDs)
        return false;
    m_listIDs = std::move(ids);
    m_listRead = true;
    // Entries that yield no object are left out, so units can be shorter than m_listIDs.
    if (IsEnemyPictures()) {
        for (const auto& entry : m_side->GetKnownEnemies())
            if (ScenIntelEnemyForce* picture = entry.Get())
                units.push_back(picture);
    } else {
        for (const auto& entry : m_side->GetForces())
            if (ScenRealForce* unit = entry.Get())
                units.push_back(unit);
    }
    return true;
}

bool GameAnimUnitHandler::ReadPlanChanged()
{
    const GamePlan* plan = m_context.plan;
    if (plan == nullptr)
        return false;
    // Two counts for the forces, then three numbers per task: a plan with two tasks gives 2 + 2 *
    // 3 = 8 numbers. A task without a force puts 0 in its place, which keeps the later numbers
    // aligned.
    std::vector<int32_t> signature{plan->GetTaskedForces().GetModificationCount(),
                                   plan->GetUntaskedForces().GetModificationCount()};
    for (const auto& task : plan->GetTasks()) {
        const ScenRealForce* force = task->GetForce();
        signature.push_back(task->GetNumber());
        signature.push_back(force != nullptr ? force->GetObjectID() : 0);
        signature.push_back(task->GetForceGroup().GetModificationCount());
    }
    if (m_planRead && signature == m_planSignature)
        return false;
    m_planSignature = std::move(signature);
    m_planRead = true;
    return true;
}
