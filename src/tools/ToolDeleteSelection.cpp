#include "tools/ToolDeleteSelection.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolForceFinder.h"
#include "tools/ToolSelections.h"
#include "tools/ToolState.h"
#include "tools/ToolView.h"

#include <QApplication>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace K = ToolSelectionKind;

namespace
{
std::int32_t g_editorsOpen = 0;

struct OrderPoint
{
    std::int32_t number;
    std::int32_t index;
};
} // namespace

void SetMapKeysEnabled(bool enabled)
{
    g_editorsOpen += enabled ? -1 : 1;
    if (g_editorsOpen < 0)
        g_editorsOpen = 0;
}

bool AreMapKeysEnabled()
{
    return g_editorsOpen == 0;
}

bool IsOrderUnderWay(const GameTask* order)
{
    // Sent to the game (no change waits for sending), begun, and not over.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return order != nullptr && scenario != nullptr && !order->IsDirty() && order->IsLive() &&
           !(scenario->GetCurrentTime() < order->GetStartAtTime());
}

void DeleteSelection(const ToolEvent& event)
{
    if (!AreMapKeysEnabled()) {
        QApplication::beep();
        return;
    }
    auto* game = event.view != nullptr ? dynamic_cast<GameDocument*>(event.view->GetDocument()) : nullptr;
    if (game == nullptr)
        return;
    ToolSelections& selections = GetToolSelections();
    std::unique_lock<std::mutex> state;
    const auto lock = [&] {
        if (GameEventThread* thread = game->GetEventThread())
            state = std::unique_lock(thread->GetStateLock());
    };
    GamePlan& plan = game->GetGamePlan();
    if (selections.HasSelection(K::kForce) && !selections.HasSelection(K::kPlanWayPoint)) {
        std::vector<ScenRealForce*> units;
        for (const auto& entry : selections.GetSelectedForces()) {
            const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
            if (force != nullptr && force->GetAnimForce() != nullptr)
                if (auto* unit = dynamic_cast<ScenRealForce*>(force->GetAnimForce()->GetForce()))
                    units.push_back(unit);
        }
        lock();
        std::vector<std::string> halted;
        for (ScenRealForce* unit : units) {
            if (event.shift) {
                plan.RemoveTasksOfForceTree(unit);
                continue;
            }
            // An order the unit has begun is no longer the plan's alone:
            // dropping it would leave the unit carrying it out. It stops
            // where it stands instead, holding there until ordered again.
            if (IsOrderUnderWay(plan.FindTaskForForce(unit)) &&
                plan.HaltForce(unit) != nullptr) {
                halted.push_back(unit->GetName());
                continue;
            }
            plan.RemoveTasksOfForce(unit);
        }
        state = {};
        if (halted.size() == 1)
            ShowToolStatus("Order of " + halted.front() + " cancelled: it halts and holds where it stands.");
        else if (!halted.empty())
            ShowToolStatus("Orders of " + std::to_string(halted.size()) +
                           " units cancelled: they halt and hold where they stand.");
        game->NotifyPlanChanged();
        ToolView::InvalidateAllViews();
        return;
    }
    if (!selections.HasSelection(K::kPlanWayPoint))
        return;
    // A snapshot of what is selected, by order number and index, taken
    // before anything changes: deleting a waypoint lays the route out
    // again, and the selection is cleared explicitly, so the loop always ends.
    std::vector<OrderPoint> points;
    for (const auto& entry : selections.GetSelectedWayPoints()) {
        const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(entry.get());
        const GameAnimWayPoint* waypoint = selected != nullptr ? selected->GetWayPoint() : nullptr;
        if (waypoint != nullptr && waypoint->GetRoute() != nullptr && waypoint->GetRoute()->HasGameTask())
            points.push_back({waypoint->GetRoute()->GetTaskKey(), waypoint->GetData().index});
    }
    const bool single = points.size() == 1;
    selections.ClearSelection(K::kWayPoints);
    // Highest index first, so the indices of the rest still hold.
    std::stable_sort(points.begin(), points.end(), [](const OrderPoint& a, const OrderPoint& b) {
        return a.number != b.number ? a.number < b.number : a.index > b.index;
    });
    std::int32_t reselectNumber = -1;
    std::int32_t reselectIndex = -1;
    lock();
    for (const OrderPoint& point : points) {
        GameTask* task = plan.FindTaskByNumber(point.number);
        if (task == nullptr || point.index < 0 || point.index >= task->GetWaypointCount())
            continue;
        const std::int32_t before = task->GetWaypointCount();
        if (before > 1) {
            plan.RemoveWaypoint(task, point.index);
        } else if (ScenRealForce* unit = task->GetForce(); unit != nullptr && IsOrderUnderWay(task)) {
            // The last point of an order under way: the unit halts there
            // and then, as when its order is deleted.
            const std::string name = unit->GetName();
            if (plan.HaltForce(unit) != nullptr)
                ShowToolStatus("Order of " + name + " cancelled: it halts and holds where it stands.");
            continue;
        } else {
            // A task without a place goes in a game.
            plan.RemoveTask(task, false, true);
        }
        if (single && before >= 2) {
            reselectNumber = point.number;
            reselectIndex = std::max(point.index - 1, 0);
        }
    }
    state = {};
    if (reselectNumber >= 0 && event.view != nullptr)
        if (GameAnimWayPoint* waypoint = ToolFindOrderWayPoint(*event.view, reselectNumber, reselectIndex))
            selections.Select(ToolSelectedWayPoint(waypoint, K::kPlanWayPoint));
    game->NotifyPlanChanged();
    ToolView::InvalidateAllViews();
}
