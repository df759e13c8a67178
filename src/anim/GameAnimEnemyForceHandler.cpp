/*
 * Keeps one map object for each enemy picture in the side's list and draws them as a layer.
 * FollowModelList compares m_units with that list, drops the objects whose picture has gone and
 * adds hidden ones for new pictures. Populate runs it and then SyncAll, which shows them; Animate
 * runs it again before it steps the objects. m_units owns the objects, so a pointer from
 * FindObject lasts no longer than its entry there.
 */
#include "anim/GameAnimEnemyForceHandler.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimRefreshVisitor.h"
#include "anim/GameAnimStateLock.h"
#include "anim/Win32GameAnimForce.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/ScenIntelEnemyForce.h"

#include <algorithm>

GameAnimEnemyForceHandler::GameAnimEnemyForceHandler(ScenSide* side, int32_t viewCode, std::mutex* stateLock,
                                                     const GameAnimForceData::Context& context)
    : GameAnimUnitHandler(side, viewCode, stateLock, context)
{
}

GameAnimEnemyForceHandler::~GameAnimEnemyForceHandler() = default;

void GameAnimEnemyForceHandler::ForEachObject(const std::function<void(GameAnimForceObject&)>& action) const
{
    for (const auto& unit : m_units)
        action(*unit);
}

GameAnimForceObject* GameAnimEnemyForceHandler::FindObject(const ScenBaseForce* unit) const
{
    for (const auto& object : m_units)
        if (object->GetForce() == unit)
            return object.get();
    return nullptr;
}

void GameAnimEnemyForceHandler::Populate()
{
    {
        GameAnimStateLock lock(m_stateLock);
        FollowModelList();
    }
    // New objects were hidden by FollowModelList, so this call is what puts them on the map. It
    // runs after the lock's scope has closed.
    SyncAll(true);
}

void GameAnimEnemyForceHandler::FollowModelList()
{
    // A list that cannot be read leaves the objects as they are. Taking it for an empty list would
    // forget them all.
    std::vector<ScenBaseForce*> list;
    if (!ReadModelList(list))
        return;
    // Collected first and forgotten afterwards, because Forget erases from m_units and would
    // invalidate the iterators of this loop.
    std::vector<GameAnimForceObject*> gone;
    for (const auto& unit : m_units)
        if (std::find(list.begin(), list.end(), unit->GetForce()) == list.end())
            gone.push_back(unit.get());
    for (GameAnimForceObject* object : gone)
        Forget(object);
    for (ScenBaseForce* picture : list) {
        if (FindObject(picture) != nullptr)
            continue;
        std::unique_ptr<GameAnimForceObject> object(CreateGameAnimForce(picture, GetManager(), m_stateLock, m_context));
        object->Hide();
        Adopt(*object);
        m_units.push_back(std::move(object));
    }
}

void GameAnimEnemyForceHandler::Forget(GameAnimForceObject* object)
{
    // Release needs the living object, and the erase destroys it: the caller's pointer is dead
    // once this returns.
    Release(*object);
    std::erase_if(m_units, [object](const std::unique_ptr<GameAnimForceObject>& unit) { return unit.get() == object; });
}

void GameAnimEnemyForceHandler::SyncAll(bool forced)
{
    GameAnimUnitHandler::SyncAll(forced);
    for (const auto& unit : m_units)
        if (unit->GetData().GetStatus() != GameAnimForceObject::kShownWhenSelected)
            unit->Show();
}

void GameAnimEnemyForceHandler::ShowTruePositions()
{
    GameAnimStateLock lock(m_stateLock);
    for (const auto& unit : m_units) {
        const auto* picture = dynamic_cast<const ScenIntelEnemyForce*>(unit->GetForce());
        ScenRealForce* real = picture != nullptr ? picture->GetRealForce() : nullptr;
        if (real == nullptr)
            continue;
        const int32_t status = real->GetStatus();
        if (status != GameAnimForceData::kOnMap && status != GameAnimForceData::kDestroyed)
            continue;
        unit->GetData().CopyFromUnit(*real, m_context, true);
        unit->ShowAt(real->GetLocation());
    }
}

void GameAnimEnemyForceHandler::Animate()
{
    GameAnimStateLock lock(m_stateLock);
    FollowModelList();
    for (auto it = m_units.rbegin(); it != m_units.rend(); ++it)
        (*it)->AnimateLocked();
}

void GameAnimEnemyForceHandler::Reset()
{
    GameAnimStateLock lock(m_stateLock);
    // Only the pictures that changed (or whose age the clock changes now).
    RefreshChangedLocked();
}

void GameAnimEnemyForceHandler::Accept(GameAnimObjectVisitor& visitor, bool reverse)
{
    if (!visitor.Enter(*this))
        return;
    const auto visitAll = [this, &visitor, reverse] {
        // The predicate releases as well as tests, which works because erase_if applies it once to
        // each element. If the picture of an object erased here is still listed, the next
        // FollowModelList makes a new object for it.
        std::erase_if(m_units, [this](const std::unique_ptr<GameAnimForceObject>& unit) {
            if (!unit->IsFinished())
                return false;
            Release(*unit);
            return true;
        });
        if (reverse) {
            for (const auto& unit : m_units)
                unit->Accept(visitor, true);
        } else {
            for (auto it = m_units.rbegin(); it != m_units.rend(); ++it)
                (*it)->Accept(visitor, false);
        }
    };
    // Old sightings first, as markers, while the view draws them so.
    const auto* drawing = dynamic_cast<const GameAnimRefreshVisitor*>(&visitor);
    // A visitor that does not draw, or a view without options, gets the single normal pass.
    const FPMapViewOptions* options = drawing != nullptr ? drawing->GetContext()->GetOptions() : nullptr;
    const int32_t filter = options != nullptr ? options->GetIntelFilter() : 0;
    if (drawing != nullptr && (filter == 1 || filter == 2)) {
        GameAnimForceObject::SetDrawingPass(1);
        visitAll();
    }
    // The pass is static state shared by the objects, so it must go back to 0 before the normal
    // symbols; that also leaves it at 0 for the next visitor.
    GameAnimForceObject::SetDrawingPass(0);
    visitAll();
}
