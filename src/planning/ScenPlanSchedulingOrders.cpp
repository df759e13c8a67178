// The receipt of orders: gathering new orders from their source, bringing
// the headquarters' mission plans in line with them and the upkeep of the
// plans' statuses.

#include "planning/ScenPlanScheduling.h"
#include "planning/EnsureOpPlan.h"

#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/UnitActionHistory.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// The lead given to mission starts in UpdateMissionStatuses, both when a future plan comes due and
// when an abandoned one is taken up again; the two places must use the same lead to agree on what
// counts as current.
constexpr FPDuration kOrdersOneMinute = FPDuration::FromMinutes(1);
// The action a unit's history records when it acts on a player's orders.
constexpr std::int32_t kOrdersPlayerOrdersAction = 12;
// This hold type, the no-formation value and the player orders action above share a number but are
// compared with different fields, so changing one must not change the others.
constexpr std::int32_t kOrdersHoldType = 12;
constexpr std::int32_t kOrdersNoFormation = 12;
constexpr std::int32_t kOrdersSecureCrossingType = 5;
constexpr std::int32_t kOrdersDenyCrossingType = 25;
// Tasks of these two classes end the climb in IsStaffOwnedTaskChain, and
// CollectOrdersForSubordinate lets orders of these classes override another headquarters' task.
constexpr std::int32_t kOrdersPlayerTaskClass = 3;
constexpr std::int32_t kOrdersSideTaskClass = 4;
// No real chain of boss tasks is this deep: a deeper one loops.
constexpr int kOrdersChainDepthLimit = 99;
// An abandoned plan that has lost its forces.
constexpr std::int32_t kOrdersNoBossTaskReason = 29;

// Without a current scenario this yields a default time, so callers can compare times without a
// null check of their own.
FPDateTime OrdersNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// Live means current or future. The status alone does not show that a task has run out, so callers
// also compare its end time with now.
bool OrdersIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// Keeps the order in which tasks were first met. The search is linear, which suits short order
// lists.
void OrdersAppendOnce(std::vector<ScenTask*>& out, ScenTask* task)
{
    if (std::find(out.begin(), out.end(), task) == out.end())
        out.push_back(task);
}

// Erases, deletes and reports every plan of the unit's op plan the test
// picks; the walk goes on with the plan that followed.
template <class Test>
void OrdersDropPlans(ScenRealForce& unit, Test&& test)
{
    ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return;
    // The plans are picked in one pass and removed in a second, because removal changes the list
    // being walked. Each plan leaves the op plan before it is deleted, so the list does not keep
    // an entry for a deleted plan.
    std::vector<CPtr<ScenMissionPlan>> doomed;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (ScenMissionPlan* plan = entry.Get(); plan != nullptr && test(*plan))
            doomed.emplace_back(plan);
    for (const CPtr<ScenMissionPlan>& plan : doomed) {
        opPlan->RemoveMissionPlan(plan.Get());
        opPlan->MarkModified();
        plan->Delete();
    }
}

} // namespace

// Runs in a fixed order: snapshot the current missions, gather tasks from the source, retime or
// reconcile the plans, update statuses, drop completed plans, then compare with the snapshot to
// decide how much to plan again. A retiming that touches no plan ends the call before any status
// is updated.
void ScenPlanScheduling::PlanForNewOrders(int source, const BossTaskVersions* versions, ScenRealForce* sender,
                                          int retimeOnly, int withOrdersDelay, ScenHumanPlayer* player)
{
    if (m_owner == nullptr)
        return;
    const FPDateTime now = OrdersNow();
    // Every unit plans through a staff of its own; a game saved before units
    // all had one gives it one here.
    ScenOpPlan* opPlan = EnsureOpPlan(*m_owner);
    // Taken before anything is altered, since the comparison further down needs the missions as
    // they stood before the orders. The held boss tasks are gathered here too, so that a superior
    // can weigh them against its new orders.
    MissionList missionsBefore;
    CollectCurrentMissions(missionsBefore);
    std::vector<ScenTask*> heldBossTasks;
    if (opPlan != nullptr)
        opPlan->CollectBossTasks(heldBossTasks);

    std::vector<ScenTask*> newTasks;
    switch (source) {
    case kOrdersFromSide:
        CollectSideTasks(newTasks);
        break;
    case kOrdersFromPlayer:
        if (const ScenPlayerPlan* plan = player != nullptr ? player->GetPlayerPlan() : nullptr)
            plan->ListTasksFor(m_owner, newTasks);
        break;
    case kOrdersFromSuperior:
        // Orders with no one to send them, or that the sender will not hand
        // over, change nothing.
        if (sender == nullptr ||
            !sender->GetPlanScheduling().CollectOrdersForSubordinate(m_owner, heldBossTasks, newTasks))
            return;
        break;
    default:
        break;
    }

    bool commandGroupChanged = false;
    bool planAgain = false;
    bool retimed = false;
    int revision = kNoRevision;
    MissionList missionsToPlan;
    // In a retiming, planAgain and commandGroupChanged stay false and revision stays kNoRevision.
    // If no mission is left to plan, retimed is cleared, so the statuses are still updated below
    // and a full build depends on whether the current missions changed.
    if (retimeOnly == 1) {
        retimed = RetimeMissions(sender, versions, newTasks, missionsToPlan);
        if (!retimed)
            return;
        if (missionsToPlan.empty())
            retimed = false;
    } else {
        revision = ReconcileMissionPlans(sender, versions, newTasks, withOrdersDelay, commandGroupChanged, planAgain,
                                         retimed, missionsToPlan);
        if (AddMissionsForNewTasks(newTasks))
            planAgain = true;
    }
    // Statuses come first, so that plans they mark completed are dropped next and the collection
    // after that sees what remains. A retiming with missions to plan skips the status update.
    if (!retimed)
        UpdateMissionStatuses(false, sender);
    DropCompletedMissions(*m_owner);
    MissionList missionsAfter;
    CollectCurrentMissions(missionsAfter, &missionsToPlan);

    // No current mission: the headquarters holds where it stands until the
    // next one is due, its command gathered for that one.
    if (missionsAfter.empty()) {
        if (opPlan != nullptr) {
            MissionList next;
            opPlan->CollectDueFuturePlans(next);
            if (!next.empty())
                BuildCommandGroup(next);
        }
        PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, kOrdersHoldType, FPNullPoint);
        Replan(0, withOrdersDelay, false);
        return;
    }

    // With no missions before, or with planAgain set, this stays true. A non-empty missionsToPlan
    // also narrows missionsAfter: with A and B current before and only A to plan, the lists differ
    // and the operation plan is built again.
    bool changed = true;
    if (!missionsBefore.empty() && !planAgain)
        changed = missionsAfter != missionsBefore;
    if (planAgain || changed || retimed) {
        // The level is 0 for a retiming, 1 for orders without delay and 2 for orders with delay.
        // The player orders action is recorded only if Replan reports that the plan was not
        // abandoned.
        const int level = retimed ? 0 : (withOrdersDelay == 0 ? 1 : 2);
        BuildOperationPlan(retimed, level, sender, nullptr, &missionsToPlan);
        const std::int32_t result = Replan(0, withOrdersDelay, false);
        if (result == AbandonReason::kNotAbandoned && source == kOrdersFromPlayer)
            m_owner->GetActionHistory().RecordAction(now, kOrdersPlayerOrdersAction);
        return;
    }
    // Reached when the current missions are the same and nothing asked for a new plan. The full
    // build above returns first, so a changed command group has to be gathered here.
    if (commandGroupChanged)
        BuildCommandGroup(missionsAfter);
    // After a revision in place only what was stamped this minute goes down.
    if (revision != kNoRevision)
        Replan(0, 0, revision == kRevised);
}

// Plans again without taking in new orders. Plans with no boss task are dropped before the status
// update, which would otherwise end each of them with the no-boss reason. The operation plan is
// then rebuilt even if the missions are unchanged, or a standing hold is planned if none is
// current.
void ScenPlanScheduling::RevisePlan(int planLevel, ScenRealForce* sender)
{
    if (m_owner == nullptr)
        return;
    m_owner->SetReactionStatus(kScenReactionNone);
    DropMissionsWithoutBossTask(*m_owner);
    UpdateMissionStatuses(false, sender);
    if (ScenOpPlan* opPlan = m_owner->GetOpPlan()) {
        opPlan->UnlinkPlanChains();
        while (!opPlan->GetDeferredPlans().empty()) {
            // The entry is copied because removing it takes it off the front of the list. An entry
            // that no longer resolves to a plan ends the loop, since removing a null plan may not
            // shorten the list and the loop could then run forever.
            const CPodIDPtr<ScenMissionPlan> first = opPlan->GetDeferredPlans().front();
            opPlan->RemoveDeferredPlan(first.Get());
            if (first.Get() == nullptr)
                break;
        }
    }
    DropCompletedMissions(*m_owner);
    MissionList current;
    CollectCurrentMissions(current);
    if (current.empty())
        PlanStandingMission(1, 1, 0, nullptr, FPZeroDateTime, kOrdersHoldType, FPNullPoint);
    else
        BuildOperationPlan(false, planLevel, sender, nullptr, nullptr);
}

// Besides collecting, this writes a new status to abandoned side tasks. For a task from 10:00 to
// 12:00, 09:00 gives future, 11:00 gives current and 12:00 gives completed, which leaves it out of
// the result.
void ScenPlanScheduling::CollectSideTasks(std::vector<ScenTask*>& out) const
{
    out.clear();
    ScenSide* side = m_owner != nullptr ? m_owner->GetSide() : nullptr;
    if (side == nullptr)
        return;
    const FPDateTime now = OrdersNow();
    for (const CPodIDPtr<ScenTask>& entry : side->GetSideTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        std::int32_t status = task->GetStatus();
        // A side task given up is taken up again as its times stand.
        if (status == TaskStatus::kAbandoned) {
            if (task->GetStartTime() > now)
                status = TaskStatus::kFuture;
            else if (task->GetEndTime() <= now)
                status = TaskStatus::kCompleted;
            else
                status = TaskStatus::kCurrent;
            task->SetStatus(status);
        }
        // The end time is tested as well, because a task may still be marked current after its
        // time has run out.
        if ((status == TaskStatus::kCurrent || status == TaskStatus::kFuture) && task->GetEndTime() > now)
            out.push_back(task);
    }
}

// Returns false when the subordinate should keep what it holds; out may be filled even then, so
// the caller must check the result first. True with an empty out means there is nothing to hand
// over, and the caller still reconciles its plans against that empty list.
bool ScenPlanScheduling::CollectOrdersForSubordinate(ScenRealForce* subordinate,
                                                     const std::vector<ScenTask*>& subBossTasks,
                                                     std::vector<ScenTask*>& out)
{
    out.clear();
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr || subordinate == nullptr)
        return true;
    const FPDateTime now = OrdersNow();
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        for (const CPodIDPtr<ScenTask>& taskEntry : plan->GetPlanTasks()) {
            ScenTask* task = taskEntry.Get();
            if (task == nullptr || !OrdersIsLive(*task) || task->GetEndTime() <= now)
                continue;
            // An order reaches the subordinate in one of three ways: the task names it as its
            // force, or the task is this unit's own and the subordinate is in its force group, or
            // it heads one of the formation's subgroups.
            const ScenRealForce* force = task->GetForce();
            if (force == subordinate) {
                out.push_back(task);
            } else if (force == m_owner) {
                if (task->GetFormationType() == kOrdersNoFormation) {
                    // Through a plain force group only a current task is passed on. A task naming
                    // the subordinate directly, or giving it a subgroup, may also be a future one.
                    const ScenForceGroup* group = task->GetForceGroup();
                    if (group != nullptr && group->ContainsForce(subordinate) &&
                        task->GetStatus() == TaskStatus::kCurrent)
                        out.push_back(task);
                } else if (const ScenForceFormation* formation = task->GetForceFormation()) {
                    for (const CPodIDPtr<ScenFormationSubGroup>& sub : formation->GetSubGroupIterator())
                        if (sub.Get() != nullptr && sub.Get()->GetHead() == subordinate) {
                            OrdersAppendOnce(out, task);
                            break;
                        }
                }
            }
        }
    }
    if (out.empty())
        return true;

    const bool subPlayer = subordinate->GetPlayerOrdersFlag();
    ScenPlanScheduling& subPlanner = subordinate->GetPlanScheduling();
    // Each unexpired task the subordinate holds from someone else is tested against the new
    // orders. Tasks this unit gave earlier are skipped, as the new orders take their place.
    for (ScenTask* held : subBossTasks) {
        if (held == nullptr || held->GetAssigner() == m_owner || held->GetEndTime() <= now)
            continue;
        ScenTask* conflicting = nullptr;
        if (!subPlanner.FindConflictingOrder(conflicting, *held, out, m_owner, true) || conflicting == nullptr)
            continue;
        // A held task without an assigner blocks the new orders in two cases: it is a side task
        // and the subordinate is its side's on-map root force, or it is of another class and the
        // subordinate has its player orders flag set. Otherwise it gives way.
        if (held->GetAssigner() == nullptr) {
            if (held->GetTaskClass() == kOrdersSideTaskClass) {
                const ScenSide* side = subordinate->GetSide();
                if (side != nullptr && side->GetOnMapRootForce() == subordinate)
                    return false;
            } else if (subPlayer) {
                return false;
            }
            continue;
        }
        // Against another headquarters' task the new order goes through if the subordinate has its
        // player orders flag set or the order is itself a side or player task.
        // IsStaffOwnedTaskChain looks only at the tasks above the order, so the order's own class
        // must be tested here.
        const std::int32_t conflictClass = conflicting->GetTaskClass();
        if (subPlayer || conflictClass == kOrdersSideTaskClass || conflictClass == kOrdersPlayerTaskClass)
            continue;
        if (IsStaffOwnedTaskChain(*conflicting))
            return false;
        // The new order was planned from the very task the subordinate holds, but at an older
        // revision than the one committed since. Planned at revision 3 against a committed 4, it
        // is out of date and refused; at 4 it passes.
        const ScenMissionPlan* plan = conflicting->GetMissionPlan();
        if (plan != nullptr && plan->GetBossTask() == held &&
            plan->GetPlanningRevision() < held->GetCommittedRevision())
            return false;
    }
    return true;
}

// Two tasks conflict when their assigners differ and their times overlap, with both ends included:
// one ending at 10:00 conflicts with one starting at 10:00. With spareOwnHolds, a hold this unit
// gave itself is passed over unless the sender assigned either task. When false is returned,
// conflicting is left as it was.
bool ScenPlanScheduling::FindConflictingOrder(ScenTask*& conflicting, const ScenTask& held,
                                              const std::vector<ScenTask*>& newTasks, const ScenRealForce* sender,
                                              bool spareOwnHolds) const
{
    const bool heldIsOwnHold = held.GetAssigner() == m_owner && held.GetType() == kOrdersHoldType;
    for (ScenTask* task : newTasks) {
        if (task == nullptr)
            continue;
        const bool newIsOwnHold = task->GetAssigner() == m_owner && task->GetType() == kOrdersHoldType;
        if (held.GetAssigner() == task->GetAssigner())
            continue;
        if (held.GetStartTime() > task->GetEndTime() || held.GetEndTime() < task->GetStartTime())
            continue;
        if (!spareOwnHolds || (!heldIsOwnHold && !newIsOwnHold) ||
            (sender != nullptr && (held.GetAssigner() == sender || task->GetAssigner() == sender))) {
            conflicting = task;
            return true;
        }
    }
    return false;
}

// Climbs from a task to its mission plan and on to that plan's boss task. A boss of player or side
// class gives false; a missing plan or boss, a lost formation subgroup or reaching the depth limit
// gives true.
bool ScenPlanScheduling::IsStaffOwnedTaskChain(const ScenTask& task)
{
    const ScenTask* link = &task;
    for (int depth = 0; depth < kOrdersChainDepthLimit; ++depth) {
        if (link->HasFormationSubGroup() && link->GetFormationSubGroup() == nullptr)
            return true;
        const ScenMissionPlan* plan = link->GetMissionPlan();
        const ScenTask* boss = plan != nullptr ? plan->GetBossTask() : nullptr;
        if (boss == nullptr)
            return true;
        if (boss->GetTaskClass() == kOrdersPlayerTaskClass || boss->GetTaskClass() == kOrdersSideTaskClass)
            return false;
        link = boss;
    }
    return true;
}

// Returns true if at least one plan was retimed; false makes PlanForNewOrders stop. Removal waits
// until RetimeMissionPlan has returned, and the follow-up waits until all plans are done, so that
// it happens once.
bool ScenPlanScheduling::RetimeMissions(ScenRealForce* sender, const BossTaskVersions* versions,
                                        const std::vector<ScenTask*>& newTasks, MissionList& missionsToPlan)
{
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (newTasks.empty() || opPlan == nullptr)
        return false;
    bool any = false;
    bool anyReopened = false;
    bool anyReplan = false;
    // A snapshot: a retimed plan may be erased from the list.
    MissionList plans;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (entry.Get() != nullptr)
            plans.emplace_back(entry.Get());
    for (const CPtr<ScenMissionPlan>& plan : plans) {
        bool remove = false;
        bool reopened = false;
        bool replan = false;
        if (RetimeMissionPlan(*plan, sender, versions, newTasks, missionsToPlan, remove, reopened, replan))
            any = true;
        anyReopened = anyReopened || reopened;
        anyReplan = anyReplan || replan;
        if (remove) {
            opPlan->RemoveMissionPlan(plan.Get());
            opPlan->MarkModified();
            plan->Delete();
        }
    }
    // Reopened plans take precedence: when one plan was reopened and another asks for replanning,
    // the unit's own current plans are dropped and no Replan is run here.
    if (anyReopened)
        opPlan->DropOwnCurrentPlans();
    else if (anyReplan)
        Replan(1, 0, false);
    return any;
}

// A task that already has a mission plan is skipped, so receiving the same orders again adds no
// second plan. Plans without a boss task are cleared out only once a new mission has been made.
bool ScenPlanScheduling::AddMissionsForNewTasks(const std::vector<ScenTask*>& newTasks)
{
    bool made = false;
    for (ScenTask* task : newTasks)
        if (task != nullptr && !HasMissionForBossTask(task) && CreateMissionForTask(task) != nullptr)
            made = true;
    if (made && m_owner != nullptr)
        DropMissionsWithoutBossTask(*m_owner);
    return made;
}

bool ScenPlanScheduling::HasMissionForBossTask(const ScenTask* task) const
{
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    return opPlan != nullptr && task != nullptr && opPlan->FindMissionPlanByBossTask(task) != nullptr;
}

// A null filter and an empty one both mean no filter. PlanForNewOrders relies on this: with
// nothing in missionsToPlan it gets every current mission, not an empty list.
void ScenPlanScheduling::CollectCurrentMissions(MissionList& out, const MissionList* filter) const
{
    out.clear();
    const ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return;
    const bool filtered = filter != nullptr && !filter->empty();
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetStatus() != ScenMissionPlan::kStatusCurrent)
            continue;
        if (filtered && std::find(filter->begin(), filter->end(), CPtr<ScenMissionPlan>(plan)) == filter->end())
            continue;
        out.emplace_back(plan);
    }
}

void ScenPlanScheduling::DropCompletedMissions(ScenRealForce& unit)
{
    OrdersDropPlans(unit,
                    [](const ScenMissionPlan& plan) { return plan.GetStatus() == ScenMissionPlan::kStatusCompleted; });
}

// This also removes plans whose objective the unit assigned to itself; DropOrphanMissions spares
// those.
void ScenPlanScheduling::DropMissionsWithoutBossTask(ScenRealForce& unit)
{
    OrdersDropPlans(unit, [](const ScenMissionPlan& plan) { return plan.GetBossTask() == nullptr; });
}

void ScenPlanScheduling::DropOrphanMissions()
{
    if (m_owner == nullptr)
        return;
    OrdersDropPlans(*m_owner, [](const ScenMissionPlan& plan) {
        return plan.GetBossTask() == nullptr && !plan.IsObjectiveSelfAssigned();
    });
}

// Works in two passes: the first ends plans that lost their boss task or ran out of time and
// starts those that are due; the second takes up abandoned plans again. With keepPlans the second
// pass is skipped and self-assigned objectives may stand without a boss task.
void ScenPlanScheduling::UpdateMissionStatuses(bool keepPlans, ScenRealForce* sender)
{
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return;
    const FPDateTime now = OrdersNow();
    MissionList noBoss;
    MissionList ended;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr)
            continue;
        const std::int32_t status = plan->GetStatus();
        const ScenTask* objective = plan->GetObjectiveTask();
        // The missing boss task is tested first, so a plan that has also expired is ended with the
        // no-boss reason. Plans are gathered here and ended after the walk, so that ending one
        // cannot disturb the list being walked.
        if (plan->GetBossTask() == nullptr && !(keepPlans && plan->IsObjectiveSelfAssigned())) {
            noBoss.emplace_back(plan);
        } else if (objective == nullptr) {
            // A plan without objective has no times to end or start by.
            continue;
        } else if (status != ScenMissionPlan::kStatusCompleted && objective->GetEndTime() <= now) {
            // With the one-minute lead, a plan starting at 10:01 becomes current at 10:00, while
            // one starting at 10:02 stays future.
            ended.emplace_back(plan);
        } else if (status == ScenMissionPlan::kStatusFuture && objective->GetStartTime() <= now + kOrdersOneMinute) {
            plan->SetStatus(ScenMissionPlan::kStatusCurrent);
        }
    }
    for (const CPtr<ScenMissionPlan>& plan : noBoss)
        EndMissionPlan(plan.Get(), kOrdersNoBossTaskReason, sender);
    for (const CPtr<ScenMissionPlan>& plan : ended)
        EndMissionPlan(plan.Get(), 0, sender);
    if (keepPlans)
        return;

    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        ScenMissionPlan* plan = entry.Get();
        if (plan == nullptr || plan->GetBossTask() == nullptr ||
            plan->GetStatus() != ScenMissionPlan::kStatusAbandoned)
            continue;
        ScenTask* objective = plan->GetObjectiveTask();
        if (objective == nullptr) {
            plan->SetStatus(ScenMissionPlan::kStatusFuture);
        } else {
            const std::int32_t type = objective->GetType();
            if (type == kOrdersSecureCrossingType || type == kOrdersDenyCrossingType) {
                // A crossing of class 0 is gone: nothing to secure or deny;
                // a missing crossing point is taken as gone too.
                const ScenCrossingPoint* crossing = objective->GetCrossingPoint();
                // The plan stays abandoned, and skipping the rest of the loop body also leaves its
                // force groups as they are.
                if (crossing == nullptr || crossing->GetCrossingClass() == 0)
                    continue;
            }
            const bool future = objective->GetStartTime() > now + kOrdersOneMinute;
            plan->SetStatus(future ? ScenMissionPlan::kStatusFuture : ScenMissionPlan::kStatusCurrent);
            objective->SetStatus(future ? TaskStatus::kFuture : TaskStatus::kCurrent);
            // The objective takes over the forces its boss task has now, which may have changed
            // while the plan was abandoned. The two tasks may share one group, which must not be
            // copied onto itself.
            const ScenForceGroup* bossGroup = plan->GetBossTask()->GetForceGroup();
            ScenForceGroup* objectiveGroup = objective->GetForceGroup();
            if (bossGroup != nullptr && objectiveGroup != nullptr && bossGroup != objectiveGroup)
                bossGroup->CopyTo(*objectiveGroup);
        }
        // A plan taken up again starts with these three groups empty, so forces from before it was
        // abandoned do not count as still allotted to it.
        for (ScenForceGroup* group : {plan->GetTotalForceGroup(), plan->GetCoreForceGroup(), plan->GetMainForceGroup()})
            if (group != nullptr)
                group->Clear();
    }
}

// Rebuilds the group from nothing, so the missions passed in must be all those the command should
// cover. For the side's on-map root force, without a player or with total staff support, the whole
// on-map group is used and the missions are not looked at.
void ScenPlanScheduling::BuildCommandGroup(const MissionList& missions)
{
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    ScenForceGroup* command = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    if (command == nullptr)
        return;
    command->Clear();
    ScenSide* side = m_owner->GetSide();
    if (side != nullptr && side->GetOnMapRootForce() == m_owner) {
        const ScenHumanPlayer* player = m_owner->GetHumanPlayer();
        if (player == nullptr || player->GetStaffSupport() == ScenHumanPlayer::kTotalStaffSupport) {
            if (const ScenForceGroup* onMap = side->GetOnMapForceGroup().Get())
                onMap->CopyTo(*command);
            return;
        }
    }
    for (const CPtr<ScenMissionPlan>& plan : missions) {
        const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
        if (objective == nullptr)
            continue;
        const ScenRealForce* force = objective->GetForce();
        const ScenRealForce* assigner = objective->GetAssigner();
        const ScenForceGroup* group = objective->GetForceGroup();
        // A task this unit carries out itself, assigned to itself or has from no assigner counts
        // with its whole group. For a superior's task only this unit's share is taken, by
        // extraction from the group or from the subgroup it heads.
        if (force == m_owner || assigner == nullptr || assigner == m_owner) {
            if (group != nullptr)
                command->AddGroup(*group);
        } else if (objective->GetFormationType() == kOrdersNoFormation) {
            if (group != nullptr) {
                ScenForceGroup part;
                group->ExtractSubGroup(m_owner, part);
                command->AddGroup(part);
            }
        } else {
            const ScenFormationSubGroup* own = nullptr;
            if (const ScenForceFormation* formation = objective->GetForceFormation())
                for (const CPodIDPtr<ScenFormationSubGroup>& sub : formation->GetSubGroupIterator())
                    if (sub.Get() != nullptr && sub.Get()->GetHead() == m_owner) {
                        own = sub.Get();
                        break;
                    }
            // If the unit heads no subgroup of the formation, it becomes the root force itself,
            // but only while the command group has no head, so that a head set by an earlier
            // mission is kept.
            if (own != nullptr)
                static_cast<const ScenForceGroup*>(own)->CopyTo(*command);
            else if (!command->HasHead())
                command->SetRootForce(m_owner);
        }
    }
}
