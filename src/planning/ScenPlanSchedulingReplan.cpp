// Passing the plan down the chain of command: one receive-orders event per
// subordinate, then the headquarters' own task.

#include "planning/ScenPlanScheduling.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr FPDuration kReplanOneMinute = FPDuration::FromMinutes(1);
// The start-at lead of a waiting Hold at an orders-delay factor of 1.0.
constexpr FPDuration kReplanHoldLead = FPDuration::FromMinutes(5);
constexpr std::int32_t kReplanHoldType = 12;
constexpr std::int32_t kReplanPlanTaskClass = 0;
constexpr std::int32_t kReplanAvoidanceRoute = 2;

// Completed and abandoned tasks are not live and are not passed down.
bool ReplanIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// A Hold in place for the headquarters, in In-Situ formation where it stands,
// listed among the plan's tasks so that the next replan finds it.
ScenTask* ReplanMakeHold(ScenPlanScheduling& planner, ScenRealForce& hq, ScenMissionPlan* plan)
{
    ScenTask* hold = planner.CreateTask(&hq, kReplanHoldType, plan, kReplanPlanTaskClass);
    if (hold == nullptr)
        return nullptr;
    // Without a plan the Hold is still made, but it is listed nowhere and keeps the route type it
    // was created with.
    if (plan != nullptr) {
        plan->AddPlanTask(hold);
        hold->SetRouteType(kReplanAvoidanceRoute);
    }
    hold->SetFormationType(kScenFormationInSitu);
    hold->SetLocation(hq.GetLocation());
    if (ScenForceGroup* group = hold->GetForceGroup())
        group->SetRootForce(&hq);
    return hold;
}
} // namespace

// Orders go to the subordinates first, and the events posted for them are kept so that the
// headquarters' own formation can add to them. Then the headquarters takes up its own task, by
// laying out its formation or by processing the task, and the op plan's force groups are rebuilt
// last. The result is the abandon reason from that own task.
std::int32_t ScenPlanScheduling::Replan(int retimeOnly, int withOrdersDelay, bool stampedNowOnly)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    MissionList missions;
    CollectCurrentMissions(missions);
    // With no mission left at exactly the scenario's end time, a standing Hold is planned and the
    // missions are collected again, so the steps below have something to work on.
    if (missions.empty() && now == scenario->GetEndTime()) {
        DropOrphanMissions();
        PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, kReplanHoldType, FPNullPoint);
        CollectCurrentMissions(missions);
    }
    OrderEvents events;
    PassOrdersToSubordinates(events, missions, retimeOnly, withOrdersDelay, stampedNowOnly);

    std::int32_t result = AbandonReason::kNotAbandoned;
    // With neither a task of its own nor a mission of its own the
    // headquarters has nothing to take up itself.
    if (ScenTask* own = ChooseOwnTask(missions)) {
        // The formation is planned on a full replan of a task stamped now, or whenever the chosen
        // task is not the one the headquarters is on. Otherwise the running task is carried on
        // with the formation it has.
        if ((retimeOnly == 0 && own->GetTimestamp() == now) || own != m_owner->GetTask()) {
            result = PlanFormation(*own, events, retimeOnly, withOrdersDelay);
            // A reason to abandon ends the replan here, before the force groups are rebuilt.
            if (result != AbandonReason::kNotAbandoned)
                return result;
        } else {
            if (!stampedNowOnly || own->GetTimestamp() == now) {
                // A formation laid out for a mission that neither a superior
                // nor the headquarters itself still orders goes.
                const ScenMissionPlan* plan = own->GetMissionPlan();
                if (ScenForceFormation* formation = own->GetForceFormation();
                    formation != nullptr && plan != nullptr && !plan->IsObjectiveSelfAssigned() &&
                    plan->GetBossTask() == nullptr) {
                    // Detached from the task before deletion, so the task is not left with a
                    // pointer to a deleted formation.
                    own->SetForceFormation(nullptr);
                    formation->Delete();
                }
                if (const ScenForceFormation* formation = own->GetForceFormation()) {
                    // The heads of the formation's sub-groups need orders too, even if no plan
                    // task names them. One who already has an event from this replan gets the own
                    // task added to it instead of a second event.
                    for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator()) {
                        const ScenFormationSubGroup* sub = entry.Get();
                        ScenRealForce* unit = sub != nullptr ? sub->GetHead() : nullptr;
                        if (unit == nullptr)
                            continue;
                        ScenReceiveOrdersEvent* orders = FindPendingOrdersFor(unit, events);
                        if (orders == nullptr) {
                            orders = ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, m_owner,
                                                                  *unit, retimeOnly, withOrdersDelay, own);
                            if (orders == nullptr)
                                continue;
                            events.emplace_back(orders);
                        }
                        orders->AddBossTask(own);
                    }
                }
            }
            for (const CPtr<ScenReceiveOrdersEvent>& orders : events)
                orders->SetRetimeOnly(retimeOnly);
            result = ProcessTask(own, false);
        }
    }
    // After the unit is destroyed its op plan is left untouched.
    if (result != AbandonReason::kUnitDestroyed)
        if (ScenOpPlan* opPlan = m_owner->GetOpPlan())
            opPlan->RebuildForceGroups();
    return result;
}

// Gathers the live tasks of all the missions into one event per unit: a unit with three such tasks
// gets a single event carrying three boss tasks. Events from an earlier call are cleared out of
// the list first.
void ScenPlanScheduling::PassOrdersToSubordinates(OrderEvents& events, const MissionList& missions, int retimeOnly,
                                                  int withOrdersDelay, bool stampedNowOnly)
{
    events.clear();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    for (const CPtr<ScenMissionPlan>& plan : missions) {
        if (plan == nullptr)
            continue;
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            ScenTask* task = entry.Get();
            // With stampedNowOnly set, tasks that did not change at this time are skipped, so
            // units whose orders stayed the same hear nothing.
            if (task == nullptr || !ReplanIsLive(*task) || (stampedNowOnly && task->GetTimestamp() != now))
                continue;
            ScenRealForce* force = task->GetForce();
            // The headquarters gets no orders from itself; Replan deals with its own task
            // afterwards.
            if (force == nullptr || force == m_owner)
                continue;
            ScenReceiveOrdersEvent* orders = FindPendingOrdersFor(force, events);
            if (orders == nullptr) {
                orders = ScenReceiveOrdersEvent::Post(ScenReceiveOrdersEvent::kSourceSuperiorHQ, m_owner, *force,
                                                      retimeOnly, withOrdersDelay, task);
                // If no event could be posted, this task is skipped, but a later task of the same
                // unit tries again.
                if (orders == nullptr)
                    continue;
                events.emplace_back(orders);
            }
            orders->AddBossTask(task);
        }
    }
}

// Runs through the whole list and returns the last match. PassOrdersToSubordinates and Replan both
// ask here before posting, which keeps the list to one event per unit.
ScenReceiveOrdersEvent* ScenPlanScheduling::FindPendingOrdersFor(const ScenRealForce* unit, const OrderEvents& events)
{
    ScenReceiveOrdersEvent* found = nullptr;
    for (const CPtr<ScenReceiveOrdersEvent>& orders : events)
        if (orders != nullptr && orders->GetRecipient() == unit)
            found = orders.Get();
    return found;
}

// Picks the next task from the owner's missions if it is about to start, or else makes a Hold to
// fill the time. With no next task, a Hold covers what is left of the mission task; without a
// mission task there is nothing to do and the answer is null.
ScenTask* ScenPlanScheduling::ChooseOwnTask(const MissionList& missions)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (m_owner == nullptr || scenario == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    // The Hold's start-at lead grows with the scenario's orders delay.
    const FPDuration lead = kReplanHoldLead * scenario->GetOrdersDelay();
    if (ScenTask* next = FindNextOwnTask(missions)) {
        // At 12:00 a task starting at 12:01 is taken up directly, while one starting at 12:02 or
        // later is preceded by a Hold.
        if (!(next->GetStartTime() > now + kReplanOneMinute))
            return next;
        // The headquarters waits where it stands until its task starts.
        ScenTask* hold = ReplanMakeHold(*this, *m_owner, next->GetMissionPlan());
        if (hold == nullptr)
            return next;
        // The Hold ends a minute before the task starts. At 12:00, with the task at 12:30 and a
        // delay factor of 1.0, it runs from 12:01 to 12:29 with a start-at of 12:06. For a task at
        // 12:02 both ends fall on 12:01, which is why the start is capped by the end.
        const FPDateTime end = next->GetStartTime() - kReplanOneMinute;
        const FPDateTime start = std::min(end, now + kReplanOneMinute);
        hold->SetStartTimeAfter(start);
        hold->SetEndTimeAfter(end);
        hold->SetHHourClamped(start);
        hold->SetStartAtClamped(start + lead);
        return hold;
    }
    // If several missions have the headquarters as their subject, the last one listed is used.
    ScenMissionPlan* ownPlan = nullptr;
    for (const CPtr<ScenMissionPlan>& plan : missions)
        if (plan != nullptr && plan->GetPlanSubject() == m_owner)
            ownPlan = plan.Get();
    const ScenTask* missionTask = ownPlan != nullptr ? ownPlan->GetMissionTask() : nullptr;
    if (missionTask == nullptr)
        return nullptr;
    ScenTask* hold = ReplanMakeHold(*this, *m_owner, ownPlan);
    if (hold == nullptr)
        return nullptr;
    // Now, kept within the mission task's own span: for a mission from 10:00 to 14:00 the Hold
    // starts at 10:00 if it is 09:00, at 12:00 if it is 12:00, and at 14:00 if it is 15:00.
    FPDateTime start = std::max(missionTask->GetStartTime(), now);
    start = std::min(start, missionTask->GetEndTime());
    hold->SetStartTimeAfter(start);
    hold->SetEndTimeAfter(missionTask->GetEndTime());
    hold->SetHHourClamped(start);
    hold->SetStartAtClamped(start + lead);
    return hold;
}

ScenTask* ScenPlanScheduling::FindNextOwnTask(const MissionList& missions) const
{
    // The earliest of each own mission's next task; of equal starts the one
    // of the mission listed first.
    ScenTask* next = nullptr;
    for (const CPtr<ScenMissionPlan>& plan : missions) {
        // Missions led by other units are passed over, since their tasks reach those units through
        // orders.
        if (plan == nullptr || plan->GetPlanSubject() != m_owner)
            continue;
        ScenTask* task = FindNextOwnPlanTask(plan.Get());
        if (task != nullptr && (next == nullptr || task->GetStartTime() < next->GetStartTime()))
            next = task;
    }
    return next;
}
