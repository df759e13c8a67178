/*
 * Turns a click on the map into an order for the selected units, either as a new task or as a
 * further point of one already in the plan. CreateTaskAt collects the selected waypoints and
 * units, lets the plan make or extend the task under the simulation's state lock, then reports the
 * outcome and selects the point just placed. That selection is what the next click reads, so
 * clicks with Shift held build up a route.
 */
#include "tools/ToolNewTask.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "tasks/TaskEnumerations.h"
#include "tools/ToolDeleteSelection.h"
#include "tools/ToolForceFinder.h"
#include "tools/ToolSelections.h"
#include "tools/ToolView.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace K = ToolSelectionKind;

ToolNewTask::ToolNewTask(std::int32_t taskType) : m_taskType(taskType) {}

std::int32_t ToolNewTask::GetCursorIdOfType(std::int32_t taskType)
{
    switch (taskType) {
    case TaskType::kProbe:
        return 8;
    case TaskType::kAttack:
        return 9;
    case TaskType::kSecure:
        return 10;
    case TaskType::kSecureCrossing:
        return 11;
    case TaskType::kDestroy:
        return 12;
    case TaskType::kAssault:
        return 13;
    case TaskType::kBombard:
        return 14;
    case TaskType::kOnCallSupport:
        return 15;
    case TaskType::kFire:
        return 16;
    case TaskType::kHold:
        return 17;
    case TaskType::kDefend:
        return 18;
    case TaskType::kDelay:
        return 19;
    case TaskType::kWithdraw:
        return 20;
    case TaskType::kExit:
        return 29;
    case TaskType::kRest:
        return 21;
    case TaskType::kReorg:
        return 22;
    case TaskType::kConstructBridge:
        return 24;
    case TaskType::kDenyCrossing:
        return 27;
    default:
        return 7;
    }
}

std::int32_t ToolNewTask::GetCursorId() const
{
    return IsRightDragging() ? 3 : GetCursorIdOfType(m_taskType);
}

void ToolNewTask::OnLeftClick(const ToolEvent& event)
{
    CreateTaskAt(event);
    // The result of CreateTaskAt is not looked at: the tool gives way to the arrow after a refused
    // click as well, unless it is temporary or Shift is held.
    if (!IsTemporary(this) && !event.shift)
        SelectTool(ToolId::kArrow);
}

bool ToolNewTask::OnKeyDown(const ToolEvent& event)
{
    // Both keys are taken before the base class sees them; the rest go on to ToolState.
    if (event.key == ToolKey::kBackspace || event.key == ToolKey::kDelete) {
        DeleteSelection(event);
        return true;
    }
    return ToolState::OnKeyDown(event);
}

bool ToolNewTask::CreateTaskAt(const ToolEvent& event)
{
    if (event.view == nullptr)
        return false;
    auto* game = dynamic_cast<GameDocument*>(event.view->GetDocument());
    ToolSelections& selections = GetToolSelections();
    // Orders are given in a game, for the player's own units.
    if (game == nullptr)
        return false;
    if (!(selections.HasSelection(K::kForce) || selections.HasSelection(K::kForceAdded))) {
        ShowToolStatus(std::string("No unit selected: select one of your units, then click the map to give it the ") +
                       GetTaskTypeName(m_taskType) + " order.");
        return false;
    }
    // The selected waypoints of orders: the plan continues the lead's own
    // order after the last of them.
    std::vector<GamePlan::SelectedWaypoint> waypoints;
    // Waypoints are noted as task number and index, not as pointers, so that the plan can look the
    // task up again under the lock. Those whose route has no game task are left out.
    for (const auto& entry : selections.GetSelectedWayPoints()) {
        const auto* selected = dynamic_cast<const ToolSelectedWayPoint*>(entry.get());
        const GameAnimWayPoint* waypoint = selected != nullptr ? selected->GetWayPoint() : nullptr;
        if (waypoint != nullptr && waypoint->GetRoute() != nullptr && waypoint->GetRoute()->HasGameTask())
            waypoints.push_back({waypoint->GetRoute()->GetTaskKey(), waypoint->GetData().index});
    }
    std::int32_t insertAfter = -1;
    GameTask* task = nullptr;
    std::string takerName;
    std::int32_t number = 0;
    std::int32_t count = 0;
    {
        // The lock spans the reading of the units, the lookup and the plan's change, so the
        // simulation cannot alter the state between them. What the message and selection need
        // later is copied to number, count and takerName; after the block task is only compared
        // with null.
        std::unique_lock<std::mutex> state;
        if (GameEventThread* thread = game->GetEventThread())
            state = std::unique_lock(thread->GetStateLock());
        std::vector<ScenRealForce*> forces;
        for (const auto& entry : selections.GetSelectedForces()) {
            const auto* force = dynamic_cast<const ToolSelectedForce*>(entry.get());
            GameAnimForceObject* object = force != nullptr ? force->GetAnimForce() : nullptr;
            // Selected objects that are not a ScenRealForce are passed over, so the list given to
            // the plan can be empty even though the selection check above succeeded.
            if (auto* unit = object != nullptr ? dynamic_cast<ScenRealForce*>(object->GetForce()) : nullptr)
                forces.push_back(unit);
        }
        GamePlan& plan = game->GetGamePlan();
        // When several waypoints are selected, the last one whose task is still in the plan
        // decides. Its point count must be taken before NewTask, which may add to that very task.
        const GameTask* before = nullptr;
        std::int32_t beforeCount = 0;
        for (const GamePlan::SelectedWaypoint& waypoint : waypoints)
            if (const GameTask* own = plan.FindTaskByNumber(waypoint.taskNumber)) {
                before = own;
                beforeCount = own->GetWaypointCount();
            }
        // Copied ahead of the call for the comparison after it. Say task 12 has 3 points, with
        // those at index 0 and 1 selected: if NewTask returns task 12 with 4 points, insertAfter
        // becomes 1 and the new point is looked for at index 2. A task with another number leaves
        // insertAfter at -1.
        const std::int32_t beforeNumber = before != nullptr ? before->GetNumber() : -1;
        task = plan.NewTask(m_taskType, event.GetMapPoint(), forces, waypoints, false);
        // A point that went into an order already there follows the
        // selected waypoint.
        if (task != nullptr && task->GetNumber() == beforeNumber && task->GetWaypointCount() > beforeCount)
            for (const GamePlan::SelectedWaypoint& waypoint : waypoints)
                if (waypoint.taskNumber == beforeNumber)
                    insertAfter = std::max(insertAfter, waypoint.index);
        if (task != nullptr) {
            number = task->GetNumber();
            count = task->GetWaypointCount();
            // The order goes to the one unit the plan picked from the
            // selection (its headquarters passes it down): the player is
            // told which.
            const ScenRealForce* taker = task->GetForce();
            takerName = taker != nullptr ? taker->GetName() : std::string();
        }
    }
    if (task == nullptr) {
        ShowToolStatus(std::string("No order given: none of the selected units can take the ") +
                       GetTaskTypeName(m_taskType) + " order.");
        // Fire orders whose time was up may have turned to defences meanwhile.
        game->NotifyPlanChanged();
        return false;
    }
    ShowToolStatus(std::string(GetTaskTypeName(m_taskType)) + " order (" + std::to_string(count) +
                   (count == 1 ? " point" : " points") + ") given to " +
                   (takerName.empty() ? std::string("the selected unit") : takerName) +
                   (event.shift ? "; Shift held: click again for the next point." : "."));
    // Reached only when a task came back, so a refused click does not clear the selected waypoints
    // here. The old ones must go before the new one is selected, or the next click would pass them
    // to the plan too.
    selections.ClearSelection(K::kWayPoints);
    // The point just placed becomes the selected waypoint (compared as
    // unsigned, so no index means the last), so that the next click with
    // Shift held continues the route from there.
    const std::int32_t index = static_cast<std::uint32_t>(insertAfter) < static_cast<std::uint32_t>(count - 1)
                                   ? insertAfter + 1
                                   : count - 1;
    // With 5 points, insertAfter 2 gives index 3, while 4 or -1 gives 4, the last. If the view has
    // no waypoint there, none is selected, but the order stands and the click still counts as
    // done.
    if (GameAnimWayPoint* placed = ToolFindOrderWayPoint(*event.view, number, index))
        selections.Select(ToolSelectedWayPoint(placed, K::kPlanWayPoint));
    game->NotifyPlanChanged();
    return true;
}
