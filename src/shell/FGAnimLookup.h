#pragma once

#include <cstdint>

class GameAnimForceObject;
class GameAnimGameTaskHandler;
class GameAnimTask;
class GameAnimWayPoint;

// Where the information tabs find the map's objects again. Their rows keep
// only model identities (a task's key, a unit's object ID): the map's
// objects come and go with the battle, so each click looks its object up
// afresh and finds nothing once it has gone. Interface thread only; never
// called with the simulation's state lock held (the map takes its own lock
// first).
class FGAnimLookup
{
public:
    // The routes of the player's orders and objectives; null outside a game.
    static GameAnimGameTaskHandler* FindTaskHandler();
    // An objective's route by its task's object ID, an order's by its number.
    static GameAnimTask* FindObjectiveRoute(std::int32_t taskKey);
    static GameAnimTask* FindOrderRoute(std::int32_t taskKey);
    // A real unit's map object by its object ID.
    static GameAnimForceObject* FindRealForce(std::int32_t objectID);
    // A route's first and last waypoint markers (null without any).
    static GameAnimWayPoint* FirstWayPoint(const GameAnimTask* route);
    static GameAnimWayPoint* LastWayPoint(const GameAnimTask* route);
};
