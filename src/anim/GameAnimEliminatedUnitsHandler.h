#pragma once

#include "anim/GameAnimObject.h"

class GameAnimUnitHandler;

// The player's destroyed units and destroyed enemy pictures, each as a
// location marker where it fell, drawn under every living unit while the
// view shows destroyed units. The two handlers belong to the manager.
class GameAnimEliminatedUnitsHandler final : public GameAnimObject
{
public:
    GameAnimEliminatedUnitsHandler(GameAnimUnitHandler* ownUnits, GameAnimUnitHandler* pictures);

    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override {}
    void Reset() override {}

private:
    GameAnimUnitHandler* m_ownUnits;
    GameAnimUnitHandler* m_pictures;
};
