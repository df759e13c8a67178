#pragma once

#include "anim/GameAnimForceData.h"

#include <mutex>

class GameAnimEnemyForceHandler;
class GameAnimGameTaskHandler;
class GameAnimManager;
class GameAnimRealForceHandler;
class GameAnimSelections;
class ScenSide;

// Fills the animation manager with the long-lived layers of a game, once at
// its start: crossing points, supply entry points, the routes of the
// player's orders and objectives, the selections, both sides' units and
// each side's pictures of the other's, and the destroyed units under every
// living one. Interface thread.
class GameAnimObjectBuilder
{
public:
    // The side whose player is at this machine; stateLock null when no game
    // runs. The context's plan, when set, gets the routes of its orders.
    GameAnimObjectBuilder(ScenSide* playerSide, std::mutex* stateLock, const GameAnimForceData::Context& context);

    void Build(GameAnimManager& manager);

    // What Build made (owned by the manager; null before Build or when the
    // game has no such side or plan).
    GameAnimRealForceHandler* GetPlayerForces() const { return m_playerForces; }
    GameAnimEnemyForceHandler* GetPlayerPictures() const { return m_playerPictures; }
    GameAnimRealForceHandler* GetOtherForces() const { return m_otherForces; }
    GameAnimEnemyForceHandler* GetOtherPictures() const { return m_otherPictures; }
    GameAnimGameTaskHandler* GetOrders() const { return m_orders; }
    GameAnimSelections* GetSelections() const { return m_selections; }

private:
    ScenSide* m_playerSide;
    std::mutex* m_stateLock;
    GameAnimForceData::Context m_context;
    GameAnimRealForceHandler* m_playerForces = nullptr;
    GameAnimEnemyForceHandler* m_playerPictures = nullptr;
    GameAnimRealForceHandler* m_otherForces = nullptr;
    GameAnimEnemyForceHandler* m_otherPictures = nullptr;
    GameAnimGameTaskHandler* m_orders = nullptr;
    GameAnimSelections* m_selections = nullptr;
};
