// What is pending for a unit: its queued events and the orders among them.

#include "forces/ScenRealForce.h"

#include "events/ScenEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "tasks/ScenTask.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// Calls the visitor with each queued receive-orders event addressed to the
// unit, in queue order, until it answers true; whether one did.
template <class Visitor>
bool ScenQueueAnyOrders(const CPodVector<CPodIDPtr<ScenEvent>>& events, const ScenRealForce* unit, Visitor&& visitor)
{
    for (const CPodIDPtr<ScenEvent>& entry : events) {
        // A reference names its object's own class, and no class derives
        // from the orders: the others are passed over without being read.
        if (entry.GetClassID() != ScenReceiveOrdersEvent::GetStaticClassID())
            continue;
        auto* orders = dynamic_cast<ScenReceiveOrdersEvent*>(entry.Get());
        if (orders != nullptr && orders->GetRecipient() == unit && visitor(*orders))
            return true;
    }
    return false;
}

bool ScenQueueMatchesOrders(const ScenReceiveOrdersEvent& orders, FPDateTime time, const ScenRealForce* sender)
{
    return time == FPZeroDateTime || (orders.GetTime() == time && orders.GetSender() == sender);
}
} // namespace

bool ScenRealForce::HasPendingOrders(FPDateTime time, const ScenRealForce* sender) const
{
    return ScenQueueAnyOrders(m_events, this, [time, sender](const ScenReceiveOrdersEvent& orders) {
        return ScenQueueMatchesOrders(orders, time, sender);
    });
}

bool ScenRealForce::HasPendingOrdersFromOther(const ScenRealForce* sender) const
{
    return ScenQueueAnyOrders(m_events, this,
                              [sender](const ScenReceiveOrdersEvent& orders) { return orders.GetSender() != sender; });
}

bool ScenRealForce::HasPendingBossTaskVersion(const ScenRealForce* sender, const ScenTask* bossTask,
                                              std::int32_t kind) const
{
    return ScenQueueAnyOrders(m_events, this, [sender, bossTask, kind](const ScenReceiveOrdersEvent& orders) {
        if (orders.GetSender() != sender)
            return false;
        for (const BossTaskVersion& version : orders.GetBossTaskVersions())
            if (version.bossTask == bossTask && version.changeLevel >= kind)
                return true;
        return false;
    });
}

bool ScenRealForce::HasPendingCompleteMission(const ScenRealForce* other, const ScenTask* task) const
{
    for (const CPodIDPtr<ScenEvent>& entry : m_events) {
        const auto* completion = dynamic_cast<const ScenCompleteMissionEvent*>(entry.Get());
        if (completion != nullptr && completion->GetForce() == this && completion->GetOtherForce() == other &&
            (task == nullptr || completion->GetTask() == task))
            return true;
    }
    return false;
}

namespace
{
// The first queued orders for the unit matching the time and sender (any with
// the zero time) that stand for a boss-task version newer than the unit's
// mission plan for it, or for a boss task it has no plan for; null when none.
ScenReceiveOrdersEvent* ScenQueueFindNewerOrders(ScenRealForce& unit, FPDateTime time, const ScenRealForce* sender)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    std::vector<ScenTask*> bossTasks;
    if (opPlan != nullptr)
        opPlan->CollectBossTasks(bossTasks);
    // A copy: the planners asked below may change the queue.
    const CPodVector<CPodIDPtr<ScenEvent>> events = unit.GetEvents();
    ScenReceiveOrdersEvent* found = nullptr;
    ScenQueueAnyOrders(events, &unit, [&](ScenReceiveOrdersEvent& orders) {
        if (!ScenQueueMatchesOrders(orders, time, sender))
            return false;
        std::vector<ScenTask*> tasks;
        switch (orders.GetMode()) {
        case ScenReceiveOrdersEvent::kSourceSideTasks:
            unit.GetPlanScheduling().CollectSideTasks(tasks);
            break;
        case ScenReceiveOrdersEvent::kSourcePlayerPlan:
            if (const ScenHumanPlayer* player = orders.GetPlayer())
                if (const ScenPlayerPlan* plan = player->GetPlayerPlan())
                    plan->ListTasksFor(&unit, tasks);
            break;
        case ScenReceiveOrdersEvent::kSourceSuperiorHQ:
            // A planner that refuses ends the handling of these orders.
            if (ScenRealForce* from = orders.GetSender();
                from == nullptr || !from->GetPlanScheduling().CollectOrdersForSubordinate(&unit, bossTasks, tasks))
                return false;
            break;
        default:
            break;
        }
        if (tasks.empty())
            return false;
        for (const BossTaskVersion& version : orders.GetBossTaskVersions()) {
            const ScenMissionPlan* plan =
                opPlan != nullptr ? opPlan->FindMissionPlanByBossTask(version.bossTask.Get()) : nullptr;
            if (plan == nullptr) {
                found = &orders;
                return true;
            }
            const std::int32_t planVersion =
                version.changeLevel == 1 ? plan->GetTimingRevision() : plan->GetPlanningRevision();
            if (version.revision > planVersion) {
                found = &orders;
                return true;
            }
        }
        return false;
    });
    return found;
}
} // namespace

bool ScenRealForce::HasNewerPendingOrders(FPDateTime time, const ScenRealForce* sender)
{
    return ScenQueueFindNewerOrders(*this, time, sender) != nullptr;
}

ScenReceiveOrdersEvent* ScenRealForce::FindNewerPendingOrders()
{
    return ScenQueueFindNewerOrders(*this, FPZeroDateTime, nullptr);
}

std::int32_t ScenRealForce::CancelQueuedEvents()
{
    std::size_t index = 0;
    while (index < m_events.size()) {
        const CPtr<ScenEvent> event(m_events[index].Get());
        if (event == nullptr || event->IsExecuting() != 0) {
            ++index;
            continue;
        }
        const std::int32_t eventID = event->GetObjectID();
        event->Cancel();
        // An event whose cancel does not take it off this list would be met
        // again for ever: its entry goes here.
        if (index < m_events.size() && m_events[index].GetObjectID() == eventID) {
            m_events.erase(m_events.begin() + static_cast<std::ptrdiff_t>(index));
            MarkModified();
        }
    }
    return m_events.GetSize();
}
