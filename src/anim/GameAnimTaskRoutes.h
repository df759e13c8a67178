#pragma once

#include "anim/GameAnimTask.h"
#include "foundation/FPDateTime.h"

#include <cstdint>

class GameAnimRefreshContext;
class ScenRealForce;

// The routes of a selected unit's current and coming tasks: the tasks of the
// mission plan of its current task that are current or future, not a Hold,
// and not yet ended (a current task outside any mission plan: that task). The
// unit's map object keeps them while it is selected.
class GameAnimTaskRoutes {
public:
    // Brings the routes in step with the unit's tasks. Rebuilt when asked,
    // when there are none, or when the battle minute has moved on since the
    // last rebuild (the first leg starts where the unit stands). The caller
    // holds the simulation's state lock, or no game is running.
    void Sync(const ScenRealForce& unit, bool refresh);
    // Drops every route (the unit is no longer selected).
    void Clear();
    bool IsEmpty() const { return m_routes.empty(); }
    const GameAnimTask::Routes& GetRoutes() const { return m_routes; }

    // Every route's legs, then every route's markers.
    void DrawTaskRoutes(GameAnimRefreshContext& context) const;

private:
    void Rebuild(const ScenRealForce& unit, FPDateTime now, bool gameOver);

    GameAnimTask::Routes m_routes;
    FPDateTime m_builtAt;
    bool m_built = false;
};
