#pragma once

#include "anim/GameAnimObject.h"
#include "anim/GameAnimTask.h"

#include <cstdint>
#include <mutex>
#include <vector>

class GamePlan;
class ScenBaseForce;

// The routes of the player's orders: one route per order of the document's
// plan, sorted latest start first. The routes know their orders by number,
// so an order the plan drops never leaves a route pointing at it; the
// handler notices any change of the plan's orders (added, removed, moved
// waypoints, new times or type) when it is next visited or animated, and
// lays its routes out again under the simulation's state lock (the orders'
// forces are the simulation's). Interface thread only.
class GameAnimGameTaskHandler final : public GameAnimObject {
public:
    // plan: the document's (not owned, outlives the handler); stateLock:
    // null when no game runs.
    GameAnimGameTaskHandler(GamePlan* plan, std::mutex* stateLock);
    ~GameAnimGameTaskHandler() override;

    // Routes for new orders, none for dropped ones, every route refreshed.
    void Sync();
    // Every route refreshed from its order, sorted, waypoints rebuilt.
    void Relayout();
    // The player's routes of the unit whose orders are pending: legs, then markers.
    void DrawTasksOfForce(const ScenBaseForce* unit, GameAnimRefreshContext& context);
    const GameAnimTask::Routes& GetRoutes() const { return m_routes; }

    bool Draw(GameAnimRefreshContext& context) override;
    // Follows the plan between minutes.
    void Animate() override;
    // The minute's end: laid out afresh (the units have moved on).
    void Reset() override;
    void Accept(GameAnimObjectVisitor& visitor, bool reverse) override;

private:
    // What of the plan's orders the routes show, to notice a change cheaply.
    std::vector<int32_t> ReadSignature() const;
    void SyncIfChanged();

    GamePlan* m_plan;
    std::mutex* m_stateLock;
    GameAnimTask::Routes m_routes;
    std::vector<int32_t> m_signature;
};
