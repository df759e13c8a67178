#pragma once

#include "anim/GameAnimObject.h"

#include <cstdint>
#include <vector>

class GameAnimForceHandler;
class GameAnimForceObject;
class GameAnimGameTaskHandler;

// The layer of what the player has selected, above units, routes and supply
// entry points: the side's victory objectives while the view shows them, the
// selected units themselves (their handlers skip them), then the routes of
// their tasks and of the player's orders for them. The
// handlers it reads are its siblings in the same manager (not owned).
class GameAnimSelections final : public GameAnimObject {
public:
    GameAnimSelections(std::vector<GameAnimForceHandler*> unitHandlers, GameAnimGameTaskHandler* orders);
    ~GameAnimSelections() override;

    bool Draw(GameAnimRefreshContext& context) override;

    // While the map tools drag the selected waypoints: how far, in map metres.
    static void SetWayPointDrag(bool dragging, int32_t dx, int32_t dy);
    void Animate() override {}
    void Reset() override {}

private:
    // The selected waypoints' legs highlighted, their markers, and the
    // outline of each where it is being dragged to.
    bool DrawSelectedWayPoints(GameAnimRefreshContext& context, const std::vector<GameAnimForceObject*>& selected);

    std::vector<GameAnimForceHandler*> m_unitHandlers;
    GameAnimGameTaskHandler* m_orders;
};
