#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CPodDatabase;

// The crossing points of the scenario on the map: bridges, ferries and
// crossing sites with their class and whether a bridge over them is more
// than half built. The crossings are the simulation's (engineers build and
// blow them), so the layer draws from its own copy, taken under the
// simulation's state lock when it is made and at the end of every minute.
class GameAnimCrossingPoints : public GameAnimObject {
public:
    struct Crossing {
        int32_t objectID = 0;
        FPPoint<int32_t> location;
        int32_t crossingClass = 0;
        bool halfBuilt = false;
    };

    // database: the scenario's (not owned); stateLock: null when no game runs.
    GameAnimCrossingPoints(CPodDatabase* database, std::mutex* stateLock);
    ~GameAnimCrossingPoints() override;

    // Copies every crossing point of the database.
    void Refresh();
    const std::vector<Crossing>& GetCrossings() const { return m_crossings; }

    // Each crossing's symbol, centred on its location.
    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override {}
    void Reset() override { Refresh(); }

protected:
    virtual void DrawCrossingPoint(GameAnimRefreshContext& context, const Crossing& crossing) = 0;

private:
    CPodDatabase* m_database;
    std::mutex* m_stateLock;
    std::vector<Crossing> m_crossings;
};
