/*
 * Keeps one route for each order of the plan and one for each scoring objective of the side, and
 * brings both lists in line with the model. A flat signature of the orders is compared on each
 * visit or tick; when it differs, Sync matches routes to orders by number and Relayout refreshes,
 * sorts and rebuilds them. Objectives follow a separate path and change only in RebuildObjectives,
 * which Reset runs before an unconditional Sync. The drawing and appending methods only read the
 * lists as they were last laid out.
 */
#include "anim/GameAnimGameTaskHandler.h"

#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRefreshVisitor.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <algorithm>

GameAnimGameTaskHandler::GameAnimGameTaskHandler(GamePlan* plan, std::mutex* stateLock)
    : m_plan(plan), m_stateLock(stateLock)
{
}

GameAnimGameTaskHandler::~GameAnimGameTaskHandler() = default;

// Flattens each order into a run of integers, so that comparing two vectors finds any difference.
// An order with two waypoints gives eleven values: six leading ones, four coordinates and the
// force's ID. A property that is not pushed here cannot trigger a new layout between minutes.
std::vector<int32_t> GameAnimGameTaskHandler::ReadSignature() const
{
    std::vector<int32_t> signature;
    if (m_plan == nullptr)
        return signature;
    for (const auto& order : m_plan->GetTasks()) {
        signature.push_back(order->GetNumber());
        signature.push_back(order->GetType());
        signature.push_back(order->GetStatus());
        signature.push_back(static_cast<int32_t>(order->GetStartTime().GetMinutes()));
        signature.push_back(static_cast<int32_t>(order->GetEndTime().GetMinutes()));
        signature.push_back(order->GetWaypointCount());
        for (const auto& point : order->GetWaypoints()) {
            signature.push_back(point.x);
            signature.push_back(point.y);
        }
        const ScenRealForce* force = order->GetForce();
        signature.push_back(force != nullptr ? force->GetObjectID() : 0);
    }
    return signature;
}

void GameAnimGameTaskHandler::SyncIfChanged()
{
    std::vector<int32_t> signature = ReadSignature();
    if (signature == m_signature)
        return;
    Sync();
}

void GameAnimGameTaskHandler::Sync()
{
    // Stored before the routes are touched, so the next SyncIfChanged compares with the plan as it
    // was read here.
    m_signature = ReadSignature();
    // Existing routes are carried over by number and so keep their serial and other state. With
    // routes 3, 5 and 7 and orders 5, 7 and 9, routes 5 and 7 are reused, 9 is created and 3 is
    // let go by the move below. Without a plan the list ends up empty.
    GameAnimTask::Routes kept;
    if (m_plan != nullptr) {
        for (const auto& order : m_plan->GetTasks()) {
            const int32_t number = order->GetNumber();
            auto found = std::find_if(m_routes.begin(), m_routes.end(), [number](const auto& route) {
                return route->GetTaskKey() == number;
            });
            if (found != m_routes.end()) {
                kept.push_back(*found);
            } else {
                kept.push_back(std::make_shared<GameAnimTask>(GameAnimTask::kOrderMode, number));
                // The manager is null until the handler itself has been added to one; routes
                // created before that get no serial.
                if (GetManager() != nullptr)
                    kept.back()->AttachToManager(GetManager());
            }
        }
    }
    m_routes = std::move(kept);
    Relayout();
}

void GameAnimGameTaskHandler::Relayout()
{
    if (m_plan == nullptr)
        return;
    // Owns no mutex until one is assigned, so its destructor does nothing when no game runs. The
    // state lock is a plain std::mutex, so the caller must not already hold it on this thread.
    std::unique_lock<std::mutex> lock;
    if (m_stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*m_stateLock);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const bool gameOver = scenario != nullptr && scenario->IsGameOver();
    // A route whose order has gone since the last sync is dropped here.
    std::erase_if(m_routes, [this](const auto& route) { return m_plan->FindTaskByNumber(route->GetTaskKey()) == nullptr; });
    for (const auto& route : m_routes) {
        // The lookup can be dereferenced because the erase above has kept only routes whose order
        // is found, and the lock is held throughout.
        route->RefreshData(*m_plan->FindTaskByNumber(route->GetTaskKey()));
        route->SetClock(now, gameOver);
    }
    // Sorted only after every route has its order's current data. The sort is stable, so after a
    // Sync routes that compare equal stay in the plan's order.
    std::stable_sort(m_routes.begin(), m_routes.end(),
                     [](const auto& a, const auto& b) { return GameAnimTask::StartsLater(*a, *b); });
    for (const auto& route : m_routes) {
        const GameTask* order = m_plan->FindTaskByNumber(route->GetTaskKey());
        route->RebuildWaypoints(*order, m_plan->FindScenTask(*order));
    }
}

void GameAnimGameTaskHandler::RebuildObjectives()
{
    // Held to the end of the method, because the candidates are plain pointers to the simulation's
    // tasks and are read again in the last loop. Reset calls Sync only after this lock is
    // released, since Relayout takes the same mutex.
    std::unique_lock<std::mutex> lock;
    if (m_stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*m_stateLock);
    ScenSide* side = m_plan != nullptr ? m_plan->GetSide() : nullptr;
    // The objectives are the tasks of the side's victory conditions: the
    // player's orders never stand among them, so the side's conditions are
    // where the player's objectives are found.
    std::vector<const ScenTask*> candidates;
    if (side != nullptr) {
        for (const CPodIDPtr<ScenVictoryCondition>& entry : side->GetVictoryConditions()) {
            ScenVictoryCondition* condition = entry.Get();
            const ScenTask* task = condition != nullptr ? condition->GetObjective().Get() : nullptr;
            // Two conditions that name the same task give one candidate, at the place of the
            // first.
            if (task == nullptr || std::find(candidates.begin(), candidates.end(), task) != candidates.end())
                continue;
            if (side->IsScoringObjective(task))
                candidates.push_back(task);
        }
    }
    GameAnimTask::Routes kept;
    for (const ScenTask* task : candidates) {
        const int32_t key = task->GetObjectID();
        auto found = std::find_if(m_objectives.begin(), m_objectives.end(),
                                  [key](const auto& route) { return route->GetTaskKey() == key; });
        if (found != m_objectives.end()) {
            kept.push_back(*found);
        } else {
            kept.push_back(std::make_shared<GameAnimTask>(GameAnimTask::kObjectiveMode, key));
            if (GetManager() != nullptr)
                kept.back()->AttachToManager(GetManager());
        }
    }
    m_objectives = std::move(kept);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
    const bool gameOver = scenario != nullptr && scenario->IsGameOver();
    // The lists can be paired by index: the loop above pushed exactly one route for each
    // candidate, in the same order.
    for (std::size_t i = 0; i < m_objectives.size(); ++i) {
        m_objectives[i]->RefreshData(*candidates[i]);
        m_objectives[i]->GetData().CopyObjective(*candidates[i], side);
        m_objectives[i]->SetClock(now, gameOver);
        m_objectives[i]->RebuildWaypoints(*candidates[i], GameAnimTask::kStraightLegs, nullptr);
    }
}

void GameAnimGameTaskHandler::DrawObjectives(GameAnimRefreshContext& context)
{
    for (const auto& route : m_objectives)
        route->Draw(context);
}

namespace
{
// The player's routes drawn with a selected unit: its pending orders.
bool TaskHandlerDrawsForForce(const GameAnimTask& route, int32_t id)
{
    return route.GetData().GetForceID() == id && route.IsPending();
}
} // namespace

void GameAnimGameTaskHandler::DrawTasksOfForce(const ScenBaseForce* unit, GameAnimRefreshContext& context)
{
    if (unit == nullptr)
        return;
    const int32_t id = unit->GetObjectID();
    for (const auto& route : m_routes) {
        if (!TaskHandlerDrawsForForce(*route, id))
            continue;
        // Each route is finished before the next one starts, so the legs of a later route can
        // cover the markers of an earlier one.
        route->DrawLegs(context);
        route->DrawMarkers(context);
    }
}

std::size_t GameAnimGameTaskHandler::AppendTasksOfForce(const ScenBaseForce* unit, std::vector<int32_t>& out) const
{
    // Remembers the slot of the route count by index, since appending may reallocate the vector.
    // If `out` already holds three values and two routes match, with four and three waypoints,
    // out[3] becomes 2 and the result is 7. A null unit still leaves a count of 0.
    const std::size_t countAt = out.size();
    out.push_back(0);
    if (unit == nullptr)
        return 0;
    const int32_t id = unit->GetObjectID();
    std::size_t waypoints = 0;
    for (const auto& route : m_routes)
        if (TaskHandlerDrawsForForce(*route, id)) {
            ++out[countAt];
            route->AppendLegsAndMarkers(out);
            waypoints += route->GetWaypoints().size();
        }
    return waypoints;
}

bool GameAnimGameTaskHandler::Draw(GameAnimRefreshContext& /*context*/)
{
    // Nothing is drawn for the handler itself; its routes reach a visitor one by one through
    // Accept.
    return false;
}

void GameAnimGameTaskHandler::Animate()
{
    SyncIfChanged();
}

void GameAnimGameTaskHandler::Reset()
{
    // Sync runs without comparing signatures, because the signature holds only a force's ID and
    // would not show that the force has moved.
    RebuildObjectives();
    Sync();
}

void GameAnimGameTaskHandler::Accept(GameAnimObjectVisitor& visitor, bool reverse)
{
    if (!visitor.Enter(*this))
        return;
    // Orders composed while the game stands still show at once.
    SyncIfChanged();
    // The player's routes, then the objectives. A drawing pass leaves the
    // objectives to the selections layer, which shows them only while the
    // view shows victory objectives.
    const bool drawing = dynamic_cast<const GameAnimRefreshVisitor*>(&visitor) != nullptr;
    // The player's routes come first in both directions; `reverse` only turns the order within
    // each list.
    for (GameAnimTask::Routes* routes : {&m_routes, &m_objectives}) {
        // Done before the drawing test, so a drawing pass also drops finished objectives. The
        // signature is unaffected, so a route removed here comes back only at the next Sync, if
        // its order is still in the plan.
        std::erase_if(*routes, [](const auto& route) { return route->IsFinished(); });
        if (drawing && routes == &m_objectives)
            continue;
        if (reverse) {
            for (auto it = routes->rbegin(); it != routes->rend(); ++it)
                visitor.Visit(**it);
        } else {
            for (const auto& route : *routes)
                visitor.Visit(*route);
        }
    }
}
