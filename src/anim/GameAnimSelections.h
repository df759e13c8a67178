#pragma once

#include "anim/GameAnimObject.h"

#include <vector>

class GameAnimForceHandler;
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
    void Animate() override {}
    void Reset() override {}

private:
    std::vector<GameAnimForceHandler*> m_unitHandlers;
    GameAnimGameTaskHandler* m_orders;
};
