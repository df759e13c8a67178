#pragma once

#include "anim/GameAnimObject.h"
#include "anim/GameAnimWayPointData.h"

class GameAnimTask;

// One waypoint of a route: its marker and the legs that lead into it. Its
// route owns it and outlives it; the waypoint draws only from its own copy
// of the points.
class GameAnimWayPoint final : public GameAnimObject {
public:
    explicit GameAnimWayPoint(const GameAnimTask* route) : m_route(route) {}
    ~GameAnimWayPoint() override;

    // A waypoint draws through its route (legs, then markers).
    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override {}
    void Reset() override {}

    // The legs into the waypoint: white for an order, grey for a unit's own
    // task, none for an objective; nothing while the route is hidden, the
    // first leg has fewer than two points, or the waypoint is selected.
    void DrawLeg(GameAnimRefreshContext& context);
    // The marker, centred on the location (selected: the highlighted one).
    void DrawMarker(GameAnimRefreshContext& context);

    const GameAnimTask* GetRoute() const { return m_route; }
    GameAnimWayPointData& GetData() { return m_data; }
    const GameAnimWayPointData& GetData() const { return m_data; }

private:
    const GameAnimTask* m_route;
    GameAnimWayPointData m_data;
};
