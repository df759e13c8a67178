#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPColor.h"
#include "foundation/FPPoint.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CPodDatabase;
class ScenSide;

// The supply entry points of the player's side on the map. Which points the
// player knows of is settled once, on the first refresh, from the side's own
// list of entry points; the points' locations and states are copied under
// the simulation's state lock then and at the end of every minute, and the
// layer draws from that copy.
class GameAnimSupplyEntryPoint : public GameAnimObject {
public:
    // A base the entry point serves: where it stands and how well it is
    // supplied (0 well, 1 short, 2 out).
    struct ServedBase {
        FPPoint<int32_t> location;
        int32_t supplyState = 0;
    };
    struct EntryPoint {
        int32_t objectID = 0;
        FPPoint<int32_t> location;
        int32_t state = 0;
        bool known = false;
        std::vector<ServedBase> bases;
    };
    // The display lines choice that shows supply lines (the views' "Sup").
    static constexpr int32_t kSupplyLines = 1;

    // database: the scenario's; playerSide: the side whose player looks at
    // the map (neither owned); stateLock: null when no game runs.
    GameAnimSupplyEntryPoint(CPodDatabase* database, ScenSide* playerSide, std::mutex* stateLock);
    ~GameAnimSupplyEntryPoint() override;

    void Refresh();
    const std::vector<EntryPoint>& GetEntryPoints() const { return m_points; }

    // The symbols of the points the player knows, centred on their
    // locations; with supply lines shown, the selected point's lines to the
    // bases it serves, coloured by each base's supply.
    bool Draw(GameAnimRefreshContext& context) override;
    // The entry point the map tools have selected (its object ID; 0 none).
    static void SetSelectedEntryPoint(int32_t objectID);
    static int32_t GetSelectedEntryPoint();
    // The colour of a base's supply line: green, orange or red.
    static FPColor GetSupplyLineColour(int32_t supplyState);
    void Animate() override {}
    void Reset() override { Refresh(); }

protected:
    virtual void DrawEntryPoint(GameAnimRefreshContext& context, const EntryPoint& point) = 0;

private:
    CPodDatabase* m_database;
    ScenSide* m_playerSide;
    std::mutex* m_stateLock;
    bool m_firstRefresh = true;
    // The object IDs of the points the player knows, sorted.
    std::vector<int32_t> m_known;
    std::vector<EntryPoint> m_points;
};
