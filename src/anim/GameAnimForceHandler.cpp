/*
 * Mirrors one side's units, or its pictures of enemy units, as map objects, and assembles the
 * map's layers from several such mirrors. Each tick Animate first lets Populate compare the
 * objects with the side's list, which is read under the state lock, and then moves them. Drawing
 * takes another path: a visitor enters through Accept and is handed the objects one by one.
 * BuildGameAnimLayers sets this up under the manager's lock and adds each handler to the manager
 * before populating it, because Populate passes its manager on to the objects it creates.
 */
#include "anim/GameAnimForceHandler.h"

#include "anim/GameAnimEliminatedUnitsHandler.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimSelections.h"
#include "anim/Win32GameAnimCrossingPoints.h"
#include "anim/Win32GameAnimForce.h"
#include "anim/Win32GameAnimSEPoints.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPtr.h"
#include "scenario/ScenSide.h"

#include <algorithm>

GameAnimForceHandler::GameAnimForceHandler(ScenSide* side, Kind kind, std::mutex* stateLock,
                                           const ScenSide* playerSide)
    : m_side(side), m_kind(kind), m_stateLock(stateLock), m_playerSide(playerSide)
{
}

GameAnimForceHandler::~GameAnimForceHandler() = default;

bool GameAnimForceHandler::IsShownIn(const FPMapViewOptions& options) const
{
    if (!options.GetSwitch(FPMapViewOptions::kUnitsShownSwitch))
        return false;
    const int32_t perspective = options.GetPerspective();
    // With view code 0, own units appear in perspectives 0 and 1; with view code 2, in 1 and 2.
    // Perspective 1 therefore shows the real units of both sides and no pictures.
    if (m_kind == Kind::OwnUnits)
        return perspective == 1 || perspective == m_viewCode;
    return perspective == m_viewCode;
}

void GameAnimForceHandler::DrawDestroyedUnits(GameAnimRefreshContext& context)
{
    for (const auto& object : m_objects)
        if (object->GetData().GetStatus() == GameAnimForceObject::kShownDestroyed)
            object->DrawAtModelLocation(context, object->IsSelected());
}

std::vector<ScenBaseForce*> GameAnimForceHandler::ReadModelList() const
{
    // An empty unique_lock owns nothing, so without a state lock the list is read unguarded.
    // Otherwise the lock is held until the function returns.
    std::unique_lock<std::mutex> lock;
    if (m_stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*m_stateLock);
    std::vector<ScenBaseForce*> list;
    if (m_side == nullptr)
        return list;
    if (m_kind == Kind::OwnUnits) {
        for (auto& unit : m_side->GetForces())
            if (ScenRealForce* force = unit.Get())
                list.push_back(force);
    } else {
        for (auto& picture : m_side->GetKnownEnemies())
            if (ScenIntelEnemyForce* enemy = picture.Get())
                list.push_back(enemy);
    }
    return list;
}

void GameAnimForceHandler::Populate()
{
    // Held while the objects are made: the list's units must outlive the
    // moment the lock is given up.
    std::vector<CPtr<ScenBaseForce>> held;
    for (ScenBaseForce* unit : ReadModelList())
        held.emplace_back(unit);
    // Drop the objects of units deleted or no longer in the list.
    std::erase_if(m_objects, [&held](const std::unique_ptr<GameAnimForceObject>& object) {
        // A finished object goes even when its unit is still listed; the loop below then makes a
        // new one for that unit.
        return object->IsFinished() || std::none_of(held.begin(), held.end(),
                            [&object](const CPtr<ScenBaseForce>& unit) { return unit.Get() == object->GetForce(); });
    });
    // The search covers objects added in this same loop, so a unit listed twice still gets one
    // object. New objects go to the end, so the order here can differ from the side's list.
    for (const CPtr<ScenBaseForce>& unit : held) {
        if (FindObject(unit.Get()) != nullptr)
            continue;
        m_objects.emplace_back(CreateGameAnimForce(unit.Get(), GetManager(), m_stateLock, m_playerSide));
    }
}

GameAnimForceObject* GameAnimForceHandler::FindObject(const ScenBaseForce* unit) const
{
    for (const auto& object : m_objects)
        if (object->GetForce() == unit)
            return object.get();
    return nullptr;
}

void GameAnimForceHandler::CollectSelected(std::vector<GameAnimForceObject*>& out) const
{
    for (const auto& object : m_objects)
        if (object->IsSelected())
            out.push_back(object.get());
}

void GameAnimForceHandler::Animate()
{
    // Comes first so that a new unit is animated in its first tick and a removed one is not
    // animated again.
    Populate();
    for (const auto& object : m_objects)
        object->Animate();
}

void GameAnimForceHandler::Reset()
{
    for (const auto& object : m_objects)
        object->Reset();
}

bool GameAnimForceHandler::Draw(GameAnimRefreshContext& /*context*/)
{
    return false;
}

void GameAnimForceHandler::Accept(GameAnimObjectVisitor& visitor, bool reverse)
{
    if (!visitor.Enter(*this))
        return;
    const auto visitAll = [this, &visitor, reverse] {
        if (reverse) {
            for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
                visitor.Visit(**it);
        } else {
            for (const auto& object : m_objects)
                visitor.Visit(*object);
        }
    };
    if (m_kind == Kind::EnemyPictures) {
        // In pass 1 the objects draw old sightings only, in pass 0 everything else. The visitor
        // therefore meets each picture twice. The pass is shared by all unit objects, so leaving
        // it at 1 would suppress every normal symbol on the map.
        GameAnimForceObject::SetDrawingPass(1);
        visitAll();
        GameAnimForceObject::SetDrawingPass(0);
    }
    visitAll();
}

void BuildGameAnimLayers(GameAnimManager& manager, ScenSide* playerSide, std::mutex* stateLock, GamePlan* plan)
{
    // Held for the whole build. The state lock is taken inside it, in Populate and below, and that
    // order must stay.
    std::lock_guard guard(manager.GetLock());
    CPodDatabase* database = playerSide != nullptr ? playerSide->GetDatabase() : nullptr;
    auto crossings = std::make_unique<Win32GameAnimCrossingPoints>(database, stateLock);
    crossings->Refresh();
    manager.Add(crossings.release(), GameAnimManager::kCrossingPointsLayer);
    auto entryPoints = std::make_unique<Win32GameAnimSEPoints>(database, playerSide, stateLock);
    entryPoints->Refresh();
    manager.Add(entryPoints.release(), GameAnimManager::kSupplyEntryPointsLayer);
    GameAnimGameTaskHandler* orders = nullptr;
    if (plan != nullptr) {
        auto handler = std::make_unique<GameAnimGameTaskHandler>(plan, stateLock);
        orders = handler.get();
        manager.Add(handler.release(), GameAnimManager::kGameTasksLayer);
        orders->Reset();
    }
    auto own = std::make_unique<GameAnimForceHandler>(playerSide, GameAnimForceHandler::Kind::OwnUnits, stateLock,
                                                      playerSide);
    auto pictures = std::make_unique<GameAnimForceHandler>(playerSide, GameAnimForceHandler::Kind::EnemyPictures,
                                                           stateLock, playerSide);
    // Plain pointers are kept because release() empties the unique_ptrs, while the handlers are
    // still needed for the selections, for Populate and for the eliminated units.
    GameAnimForceHandler* ownHandler = own.get();
    GameAnimForceHandler* pictureHandler = pictures.get();
    manager.Add(new GameAnimSelections({ownHandler, pictureHandler}, orders), GameAnimManager::kSelectionsLayer);
    manager.Add(own.release(), GameAnimManager::kPlayerForcesLayer);
    manager.Add(pictures.release(), GameAnimManager::kEnemyPicturesLayer);
    ownHandler->Populate();
    pictureHandler->Populate();
    // The other side's units and its pictures of the player's units, for the
    // perspectives that show them; the destroyed under every living unit.
    ScenSide* otherSide = nullptr;
    if (playerSide != nullptr) {
        // The block gives the state lock back before Populate runs: Populate takes the same
        // std::mutex, which a thread must not lock twice.
        std::unique_lock<std::mutex> lock;
        if (stateLock != nullptr)
            lock = std::unique_lock<std::mutex>(*stateLock);
        otherSide = playerSide->GetEnemySide();
    }
    if (otherSide != nullptr) {
        for (const auto kind : {GameAnimForceHandler::Kind::OwnUnits, GameAnimForceHandler::Kind::EnemyPictures}) {
            auto other = std::make_unique<GameAnimForceHandler>(otherSide, kind, stateLock, playerSide);
            // The other side's pictures share a layer number with the player's own, so it is the
            // view code that tells them apart in IsShownIn.
            other->SetViewCode(GameAnimForceHandler::kOtherSideView);
            GameAnimForceHandler* handler = other.get();
            manager.Add(other.release(), kind == GameAnimForceHandler::Kind::OwnUnits
                                             ? GameAnimManager::kOtherSideForcesLayer
                                             : GameAnimManager::kEnemyPicturesLayer);
            handler->Populate();
        }
    }
    manager.Add(new GameAnimEliminatedUnitsHandler(ownHandler, pictureHandler), GameAnimManager::kEliminatedUnitsLayer);
}
