/*
 * Creates a game's animation objects in dependency order and hands each to the manager, which owns
 * them from then on; the builder keeps plain pointers for its getters. Handlers are created before
 * the selections that refer to them, and are filled only after they have been added. Drawing order
 * comes from the layer keys, not from the order of the steps here.
 */
#include "anim/GameAnimObjectBuilder.h"

#include "anim/GameAnimEliminatedUnitsHandler.h"
#include "anim/GameAnimEnemyForceHandler.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/GameAnimSelections.h"
#include "anim/GameAnimStateLock.h"
#include "anim/Win32GameAnimCrossingPoints.h"
#include "anim/Win32GameAnimSEPoints.h"
#include "pod/CPodDatabase.h"

#include "scenario/ScenSide.h"

#include <memory>

GameAnimObjectBuilder::GameAnimObjectBuilder(ScenSide* playerSide, std::mutex* stateLock,
                                             const GameAnimForceData::Context& context)
    : m_playerSide(playerSide), m_stateLock(stateLock), m_context(context)
{
    // Overrides whatever side the caller's context carried, so the handlers given the context see
    // the same side as the builder.
    m_context.playerSide = playerSide;
}

void GameAnimObjectBuilder::Build(GameAnimManager& manager)
{
    // Held for the whole build, so no pass on another thread sees a partly filled set of layers;
    // Add takes it again. The state lock is taken inside it, and the task handler does the same
    // during a visit, so code that needs both must keep this order.
    std::lock_guard guard(manager.GetLock());
    CPodDatabase* database = m_playerSide != nullptr ? m_playerSide->GetDatabase() : nullptr;
    // 1 and 2: the crossing points and the supply entry points.
    auto crossings = std::make_unique<Win32GameAnimCrossingPoints>(database, m_stateLock);
    crossings->Refresh();
    manager.Add(crossings.release(), GameAnimManager::kCrossingPointsLayer);
    auto entryPoints = std::make_unique<Win32GameAnimSEPoints>(database, m_playerSide, m_stateLock);
    entryPoints->Refresh();
    manager.Add(entryPoints.release(), GameAnimManager::kSupplyEntryPointsLayer);
    // 3. The player's orders and objectives.
    if (m_context.plan != nullptr) {
        m_orders = new GameAnimGameTaskHandler(m_context.plan, m_stateLock);
        manager.Add(m_orders, GameAnimManager::kGameTasksLayer);
        // Must follow Add, which sets the manager that new routes are attached to. It must also
        // run without the state lock, because the handler locks that mutex itself.
        m_orders->Reset();
    }
    ScenSide* otherSide = nullptr;
    if (m_playerSide != nullptr) {
        // The lock covers only this read and is released before the handlers that share the mutex
        // are built.
        GameAnimStateLock lock(m_stateLock);
        otherSide = m_playerSide->GetEnemySide();
    }
    // The handlers first, so the selections know them; each is populated
    // once it belongs to the manager, whose objects its units become.
    auto playerForces = std::make_unique<GameAnimRealForceHandler>(m_playerSide, GameAnimRealForceHandler::kPlayerSideView,
                                                                   m_stateLock, m_context);
    auto playerPictures = std::make_unique<GameAnimEnemyForceHandler>(
        m_playerSide, GameAnimEnemyForceHandler::kPlayerSideView, m_stateLock, m_context);
    std::unique_ptr<GameAnimRealForceHandler> otherForces;
    std::unique_ptr<GameAnimEnemyForceHandler> otherPictures;
    if (otherSide != nullptr) {
        otherForces = std::make_unique<GameAnimRealForceHandler>(otherSide, GameAnimRealForceHandler::kOtherSideView,
                                                                 m_stateLock, m_context);
        otherPictures = std::make_unique<GameAnimEnemyForceHandler>(
            otherSide, GameAnimEnemyForceHandler::kOtherSideView, m_stateLock, m_context);
    }
    // Plain pointers are taken while the unique_ptrs still own the handlers; release() below
    // empties those.
    m_playerForces = playerForces.get();
    m_playerPictures = playerPictures.get();
    m_otherForces = otherForces.get();
    m_otherPictures = otherPictures.get();
    // 4. The selections.
    std::vector<GameAnimUnitHandler*> handlers{m_playerForces, m_playerPictures};
    // Both handlers of the other side are made together, so testing one covers the other. The
    // selections get two handlers or four.
    if (m_otherForces != nullptr) {
        handlers.push_back(m_otherForces);
        handlers.push_back(m_otherPictures);
    }
    // m_orders is still null here when the context has no plan.
    m_selections = new GameAnimSelections(handlers, m_orders, m_context.game);
    manager.Add(m_selections, GameAnimManager::kSelectionsLayer);
    // 5 and 6: the player's side.
    manager.Add(playerForces.release(), GameAnimManager::kPlayerForcesLayer);
    manager.Add(playerPictures.release(), GameAnimManager::kEnemyPicturesLayer);
    if (m_playerSide != nullptr) {
        // The side receives plain pointers while the manager keeps ownership. The block ends
        // before Populate, whose handlers were given the same mutex.
        GameAnimStateLock lock(m_stateLock);
        m_playerSide->SetRealForceAnimHandler(m_playerForces);
        m_playerSide->SetEnemyForceAnimHandler(m_playerPictures);
    }
    m_playerForces->Populate();
    m_playerPictures->Populate();
    // 7. The other side.
    if (otherSide != nullptr) {
        manager.Add(otherForces.release(), GameAnimManager::kOtherSideForcesLayer);
        // Shares its key with the player's pictures, which were added first and are therefore
        // visited first in a forward pass.
        manager.Add(otherPictures.release(), GameAnimManager::kEnemyPicturesLayer);
        {
            GameAnimStateLock lock(m_stateLock);
            otherSide->SetRealForceAnimHandler(m_otherForces);
            otherSide->SetEnemyForceAnimHandler(m_otherPictures);
        }
        m_otherForces->Populate();
        m_otherPictures->Populate();
    }
    // 8. The destroyed units, under every living one.
    manager.Add(new GameAnimEliminatedUnitsHandler(m_playerForces, m_playerPictures),
                GameAnimManager::kEliminatedUnitsLayer);
    // The displayed tree: each unit in the layer of its depth.
    m_playerForces->RefreshLayers(false);
    if (m_otherForces != nullptr)
        m_otherForces->RefreshLayers(false);
}
