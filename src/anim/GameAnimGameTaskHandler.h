#pragma once

#include "anim/GameAnimObject.h"
#include "anim/GameAnimTask.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class GamePlan;
class ScenBaseForce;

// The routes of the player's orders and of the victory objectives of the
// player's side. Orders: one route per order of the document's plan, sorted
// latest start first. The routes know their orders by number, so an order the
// plan drops never leaves a route pointing at it; the handler notices any
// change of the plan's orders (added, removed, moved waypoints, new times or
// type) when it is next visited or animated, and lays its routes out again
// under the simulation's state lock (the orders' forces are the simulation's).
// Objectives: one marker-only route per objective task of the side that is
// still worth points, known by the task's object ID and rebuilt from copies
// at every minute's end, since the simulation may delete or change those
// tasks at any time. Interface thread only.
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
    // Objective routes for the side's objectives worth points, in the order
    // of the side's victory conditions; none for any other task.
    void RebuildObjectives();
    // The player's routes of the unit whose orders are pending: legs, then markers.
    void DrawTasksOfForce(const ScenBaseForce* unit, GameAnimRefreshContext& context);
    // What DrawTasksOfForce draws for the unit, as values appended to
    // `out`; answers how many waypoints those routes have.
    std::size_t AppendTasksOfForce(const ScenBaseForce* unit, std::vector<int32_t>& out) const;
    // Every objective route (markers only).
    void DrawObjectives(GameAnimRefreshContext& context);
    const GameAnimTask::Routes& GetRoutes() const { return m_routes; }
    const GameAnimTask::Routes& GetObjectiveRoutes() const { return m_objectives; }

    bool Draw(GameAnimRefreshContext& context) override;
    // Follows the plan between minutes.
    void Animate() override;
    // The minute's end: objectives rebuilt, orders laid out afresh (the
    // units have moved on).
    void Reset() override;
    void Accept(GameAnimObjectVisitor& visitor, bool reverse) override;

private:
    // What of the plan's orders the routes show, to notice a change cheaply.
    std::vector<int32_t> ReadSignature() const;
    void SyncIfChanged();

    GamePlan* m_plan;
    std::mutex* m_stateLock;
    GameAnimTask::Routes m_routes;
    GameAnimTask::Routes m_objectives;
    std::vector<int32_t> m_signature;
};
