/*
 * Keeps a selected unit's routes in step with its tasks. Sync decides whether a rebuild is due,
 * and Rebuild works in passes over the whole set: gather the tasks, match them to routes by object
 * ID, refresh, sort, link predecessors, then build the legs. The later passes read what the
 * earlier ones stored, so their order matters. The task pointers are kept only for the length of
 * the call.
 */
#include "anim/GameAnimTaskRoutes.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>

void GameAnimTaskRoutes::Sync(const ScenRealForce& unit, bool refresh)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const bool gameOver = scenario != nullptr && scenario->IsGameOver();
    if (unit.GetTask() == nullptr) {
        Clear();
        return;
    }
    // Within one minute the routes are reused. A unit whose tasks all fail the tests in Rebuild
    // has no routes, so it is rebuilt at every call.
    if (refresh || m_routes.empty() || !m_built || m_builtAt != now)
        Rebuild(unit, now, gameOver);
}

void GameAnimTaskRoutes::Clear()
{
    m_routes.clear();
    m_built = false;
}

void GameAnimTaskRoutes::Rebuild(const ScenRealForce& unit, FPDateTime now, bool gameOver)
{
    m_built = true;
    m_builtAt = now;
    std::vector<const ScenTask*> tasks;
    const ScenTask* current = unit.GetTask();
    const ScenMissionPlan* plan = current != nullptr ? current->GetMissionPlan() : nullptr;
    const auto qualifies = [now](const ScenTask& task) {
        const int32_t status = task.GetStatus();
        return (status == GameAnimTaskData::kCurrent || status == GameAnimTaskData::kFuture) &&
               task.GetType() != kEstabTaskHold && task.GetEndTime() > now;
    };
    if (plan != nullptr) {
        for (const auto& entry : plan->GetPlanTasks())
            if (const ScenTask* task = entry.Get(); task != nullptr && qualifies(*task))
                tasks.push_back(task);
    } else if (current != nullptr && qualifies(*current)) {
        // A task given straight from an order belongs to no mission plan:
        // its own route is the unit's only one.
        tasks.push_back(current);
    }
    // Keep the routes of tasks that still qualify, add the new ones.
    GameAnimTask::Routes kept;
    // Matched routes stay the same objects, and kept follows the order of tasks, so route i
    // belongs to task i in the refresh below.
    for (const ScenTask* task : tasks) {
        const int32_t key = task->GetObjectID();
        auto found = std::find_if(m_routes.begin(), m_routes.end(),
                                  [key](const std::shared_ptr<GameAnimTask>& route) { return route->GetTaskKey() == key; });
        kept.push_back(found != m_routes.end() ? *found
                                               : std::make_shared<GameAnimTask>(GameAnimTask::kUnitTaskMode, key));
    }
    m_routes = std::move(kept);
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        m_routes[i]->RefreshData(*tasks[i]);
        m_routes[i]->SetClock(now, gameOver);
    }
    // The order of the routes decides each one's predecessors.
    std::vector<std::size_t> order(m_routes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indices are sorted instead of routes so that each task stays paired with its route: starts
    // of 08:00, 12:00 and 10:00 give 1, 2, 0.
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return GameAnimTask::StartsLater(*m_routes[a], *m_routes[b]);
    });
    GameAnimTask::Routes sorted;
    std::vector<const ScenTask*> sortedTasks;
    for (const std::size_t i : order) {
        sorted.push_back(m_routes[i]);
        sortedTasks.push_back(tasks[i]);
    }
    m_routes = std::move(sorted);
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        GameAnimTask::Routes predecessors;
        GameAnimTask::FindPredecessors(i, m_routes, predecessors);
        m_routes[i]->SetPredecessors(std::move(predecessors));
    }
    // Last, because the first leg starts at the locations of the predecessors linked above.
    for (std::size_t i = 0; i < m_routes.size(); ++i)
        m_routes[i]->RebuildWaypoints(*sortedTasks[i], GameAnimTask::kPlannedRouteLegs, nullptr);
}

void GameAnimTaskRoutes::DrawTaskRoutes(GameAnimRefreshContext& context) const
{
    // Two passes keep one route's legs from being drawn over another's markers.
    for (const auto& route : m_routes)
        route->DrawLegs(context);
    for (const auto& route : m_routes)
        route->DrawMarkers(context);
}
