// How a headquarters ends its missions and tasks, tells its superior and
// its player, and goes on once a mission has failed or ended early.

#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"

#include "allocation/GetAveFuelLevelForSupplyingDepotsFunction.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenAbandonMissionEvent.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodFloat.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// The standing procedure whose being due makes a failing headquarters
// revise its whole plan rather than keep what it has.
constexpr std::int32_t kEndingProcedureRevise = 14;
constexpr int kEndingReviseLevel = 2;
// Priorities are divided by this and capped at 1, so a failed objective of priority 5 or more has
// full weight in ReplanMission.
constexpr CPodFloat kEndingPriorityMax = CPodFloat(5.0);
// A won attack is abandoned, yet reported to the player as done.
constexpr std::int32_t kEndingCompletedAttack = 36;
constexpr FPDuration kEndingReportBase = FPDuration::FromMinutes(10);
constexpr CPodFloat kEndingFuelGood = CPodFloat(0.5);
constexpr CPodFloat kEndingDepotFuelGood = CPodFloat(0.25);

FPDateTime EndingNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

bool EndingIsLive(std::int32_t status)
{
    return status == ScenMissionPlan::kStatusCurrent || status == ScenMissionPlan::kStatusFuture;
}

bool EndingTaskIsOver(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCompleted || task.GetStatus() == TaskStatus::kAbandoned;
}

// A task type without a doctrine has nothing to judge it by and counts as not achieved.
bool EndingIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrine(task.GetType());
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

// A unit sitting on a Hold it gave itself outside any order tells its
// player nothing of the tasks it ends.
bool EndingIsOnOwnStandingHold(const ScenRealForce& unit)
{
    const ScenTask* task = unit.GetTask();
    if (task == nullptr || task->GetType() != TaskType::kHold || task->GetAssigner() != &unit)
        return false;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    // A hold without a plan, or in a plan that no boss task stands behind, answers to no order.
    return plan == nullptr || plan->GetBossTask() == nullptr;
}

// The task lets go of its formation, which goes with it.
void EndingReleaseFormation(ScenTask& task)
{
    // Fetched before the task's pointer is cleared, because afterwards the task no longer leads to
    // the formation that has to be deleted.
    const CPtr<ScenForceFormation> formation(task.GetForceFormation());
    if (formation == nullptr)
        return;
    task.SetForceFormation(nullptr);
    if (formation->GetDatabase() != nullptr)
        formation->Delete();
}

// The rating as a factor of 0.5 (a rating of 1) to 1.5 (a rating of 0).
CPodFloat EndingRatingFactor(CPodFloat rating)
{
    return CPodFloatLerp(rating, CPodFloat(0.5), CPodFloat(1.5), 1);
}
} // namespace

FPDuration ScenPlanScheduling::GetAbandonReportDelay(const ScenRealForce& reportingHQ)
{
    const ScenCommander* commander = reportingHQ.GetCommander();
    const CPodFloat aggression = commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
    const CPodFloat efficiency = commander != nullptr ? commander->GetEfficiency() : CPodFloat(0.5);
    // Both ratings shorten the delay as they rise. Ratings of 1 in both give 10 * 0.5 * 0.5 = 2.5
    // minutes, ratings of 0 give 10 * 1.5 * 1.5 = 22.5 minutes. A headquarters without a commander
    // is rated 0.5 in both.
    return (kEndingReportBase * EndingRatingFactor(efficiency)) * EndingRatingFactor(aggression);
}

// Addresses the news to whoever assigned the boss task, with the reporting headquarters as the
// other force. Without a scenario, a database or a boss task nothing is posted.
void ScenPlanScheduling::PostAbandonMissionEvent(ScenRealForce* reportingHQ, ScenTask* bossTask, std::int32_t reason)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = reportingHQ != nullptr ? reportingHQ->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr || bossTask == nullptr)
        return;
    auto* event = PlanSchedulingCreateIn<ScenAbandonMissionEvent>(*database);
    if (event == nullptr)
        return;
    event->SetForce(bossTask->GetAssigner());
    event->SetOtherForce(reportingHQ);
    event->SetMissionPlan(bossTask->GetMissionPlan());
    event->SetTask(bossTask);
    // The superior learns of a failure after the reporting delay, whereas PostCompleteMissionEvent
    // stamps its event with the current time.
    event->SetTime(scenario->GetCurrentTime() + GetAbandonReportDelay(*reportingHQ));
    event->SetReason(reason);
    scenario->PostEvent(event);
}

void ScenPlanScheduling::PostCompleteMissionEvent(ScenRealForce* reportingHQ, ScenTask* bossTask, bool achieved)
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = reportingHQ != nullptr ? reportingHQ->GetDatabase() : nullptr;
    if (scenario == nullptr || database == nullptr || bossTask == nullptr)
        return;
    auto* event = PlanSchedulingCreateIn<ScenCompleteMissionEvent>(*database);
    if (event == nullptr)
        return;
    event->SetForce(bossTask->GetAssigner());
    event->SetSubordinate(reportingHQ);
    event->SetMissionPlan(bossTask->GetMissionPlan());
    event->SetTask(bossTask);
    event->SetTime(scenario->GetCurrentTime());
    event->SetCompleted(achieved);
    // Records which revision of the order this completion answers, as it stands when the event is
    // posted.
    event->SetTaskRevision(bossTask->GetRevision());
    scenario->PostEvent(event);
}

// Closes the plan as abandoned when a reason is given and as completed otherwise, then strips it
// of its tasks and crossings. The plan object survives unless its objective was self-assigned:
// then it is deleted and null comes back. Callers must go on with the returned pointer, not the
// one they passed in.
ScenMissionPlan* ScenPlanScheduling::EndMissionPlan(ScenMissionPlan* plan, std::int32_t reason, ScenRealForce* issuer)
{
    (void)issuer;
    if (plan == nullptr || m_owner == nullptr)
        return plan;
    const CPtr<ScenMissionPlan> keepAlive(plan);
    // Boss and objective are fetched now because the events and reports further down need them,
    // and the status is read before it is overwritten, since what gets told depends on what the
    // plan was.
    const CPtr<ScenTask> boss(plan->GetBossTask());
    const CPtr<ScenTask> objective(plan->GetObjectiveTask());
    const std::int32_t oldStatus = plan->GetStatus();

    // A plan the headquarters set itself ends without any event or report. It leaves the operation
    // plan first, so that the list does not keep a deleted plan.
    if (plan->IsObjectiveSelfAssigned()) {
        if (ScenOpPlan* opPlan = m_owner->GetOpPlan(); opPlan != nullptr && opPlan->ContainsMissionPlan(plan))
            opPlan->RemoveMissionPlan(plan);
        plan->Delete();
        return nullptr;
    }

    const CPtr<ScenTask> missionTask(plan->GetMissionTask());
    // Only a headquarters carrying out its superior's order tells that superior.
    const bool tellsSuperior =
        boss != nullptr && boss->GetForce() == m_owner && boss->GetMissionPlan() != nullptr;
    const bool reports = m_owner->GetPlayerOrdersFlag();
    // An end is told once in a replan: its rebuild may bring the plan back
    // while its order stands and end it again for the same failure.
    const std::int32_t planID = plan->GetObjectID();
    const bool toldInReplan =
        std::find(m_endsToldInReplan.begin(), m_endsToldInReplan.end(), planID) != m_endsToldInReplan.end();
    // A plan that was neither current nor future has already ended, so ending it again still
    // tidies it up but tells nobody.
    const bool tells = EndingIsLive(oldStatus) && !toldInReplan;
    // Ends are remembered just while a replan is running. Outside one the depth is 0, the list is
    // left alone and the old status alone decides.
    if (tells && m_replanDepth > 0)
        m_endsToldInReplan.push_back(planID);
    if (reason != AbandonReason::kNotAbandoned) {
        plan->SetStatus(ScenMissionPlan::kStatusAbandoned);
        if (objective != nullptr)
            objective->SetStatus(TaskStatus::kAbandoned);
        if (tells) {
            if (tellsSuperior)
                PostAbandonMissionEvent(m_owner, boss.Get(), reason);
            if (reports)
                ReportMissionAbandoned(m_owner, objective.Get(), reason);
        }
    } else {
        plan->SetStatus(ScenMissionPlan::kStatusCompleted);
        if (objective != nullptr)
            objective->SetStatus(TaskStatus::kCompleted);
        if (tells) {
            // Completed means the plan ran to its end, not that it succeeded. The doctrine's
            // verdict on the objective travels separately, and a missing objective counts as not
            // achieved.
            const bool achieved = objective != nullptr && EndingIsAchieved(*objective);
            if (tellsSuperior)
                PostCompleteMissionEvent(m_owner, boss.Get(), achieved);
            ScenRealForce* subject = plan->GetPlanSubject();
            // Completion is reported more sparingly than failure: the plan must have been current,
            // and its subject must be under player orders as well as the owner.
            if (reports && oldStatus == ScenMissionPlan::kStatusCurrent && subject != nullptr &&
                subject->GetPlayerOrdersFlag())
                ReportMissionCompleted(subject, objective.Get(), !achieved);
        }
    }

    // The tasks go last, after the events and reports above have been made from them. The mission
    // task was fetched earlier because clearing the plan's slot would otherwise lose it before its
    // deletion.
    plan->DeletePlanTasks();
    if (missionTask != nullptr) {
        plan->SetMissionTask(nullptr);
        if (missionTask->GetDatabase() != nullptr)
            missionTask->Delete();
    }
    plan->ReleaseCrossingPoint();
    plan->ReleaseCrossingList();
    return plan;
}

// Ends the mission and then picks one of three ways on: a full revision, a standing defence of
// ground worth points, or a rebuild around the missions still current. With followUp at 0 it stops
// after the ending.
void ScenPlanScheduling::ReplanMission(ScenMissionPlan* plan, std::int32_t reason, int followUp)
{
    if (plan == nullptr || m_owner == nullptr)
        return;
    // The outermost replan forgets, as it ends, which ends were told; the
    // owner, and with it this planner, outlives the call.
    struct ReplanScope
    {
        explicit ReplanScope(ScenPlanScheduling& planner) : planner(planner), owner(planner.m_owner)
        {
            ++planner.m_replanDepth;
        }
        ~ReplanScope()
        {
            // Runs on every return below. If a rebuild inside this call replans again, the depth
            // goes from 1 to 2 and back to 1, and the list survives; it is cleared when the outer
            // call brings the depth to 0.
            if (--planner.m_replanDepth == 0)
                planner.m_endsToldInReplan.clear();
        }
        ReplanScope(const ReplanScope&) = delete;
        ReplanScope& operator=(const ReplanScope&) = delete;
        ScenPlanScheduling& planner;
        const CPtr<ScenRealForce> owner;
    } scope(*this);
    // Both outlive a deletion of the plan.
    const CPtr<ScenRealForce> subject(plan->GetPlanSubject());
    const CPtr<ScenTask> objective(plan->GetObjectiveTask());
    const FPDateTime now = EndingNow();
    const std::int32_t oldStatus = plan->GetStatus();

    ScenMissionPlan* ended = EndMissionPlan(plan, reason, nullptr);
    // A mission that had not begun leaves no gap to fill, so ending it is enough. The status must
    // be the one read before EndMissionPlan changed it.
    if (oldStatus == ScenMissionPlan::kStatusFuture || followUp == 0)
        return;
    // The plan was self-assigned and is gone, so nothing below may read it; the headquarters
    // revises from scratch.
    if (ended == nullptr) {
        RevisePlan(kEndingReviseLevel, nullptr);
        return;
    }

    SOPLastActionedTimes& procedures = m_owner->GetSOPLastActionedTimes();
    const ScenTask* boss = ended->GetBossTask();
    const ScenVictoryCondition* condition = boss != nullptr && boss->IsSideTask() ? boss->GetVictoryCondition() : nullptr;
    if (condition != nullptr && condition->HasPoints()) {
        // The ground is worth points: whoever carried the task holds it.
        if (subject == nullptr || subject.Get() == m_owner || procedures.IsDue(kEndingProcedureRevise, now, false)) {
            // Either no separate subordinate is there to keep the ground, or the revising
            // procedure is due, so the whole plan is revised instead of leaving a garrison.
            RevisePlan(kEndingReviseLevel, nullptr);
        } else {
            const FPDateTime end = objective != nullptr ? objective->GetEndTime() : FPZeroDateTime;
            // The force that carried the failed mission stays to defend until the failed objective
            // would have ended. Without an objective the end passed on is the zero time.
            ScenMissionPlan* standing = CreateStandingMission(ended->GetTotalForceGroup(), end, TaskType::kDefend,
                                                              FPNullPoint, 0);
            if (standing != nullptr)
                DelegateMission(standing);
        }
        return;
    }

    bool keepPlans = false;
    MissionList current;
    // Statuses are refreshed and completed missions dropped before counting, so that finished ones
    // do not make it look as if other work were still going on.
    UpdateMissionStatuses(true, nullptr);
    DropCompletedMissions(*m_owner);
    CollectCurrentMissions(current);
    if (current.size() > 1 && !procedures.IsDue(kEndingProcedureRevise, now, false)) {
        const CPodFloat priority = objective != nullptr ? objective->GetPriority() : CPodFloat(0);
        // The more important the failed objective, the likelier the other plans are rebuilt.
        // Priority 2 gives 2 / 5 = 0.4, and the plans are kept if the draw exceeds 0.4; at
        // priority 5 or more the draw would have to exceed 1.
        const CPodFloat weight = std::min(CPodFloat(1), priority / kEndingPriorityMax);
        keepPlans = Random() > weight;
    }
    // A second pass, now with the choice made above. The list has to be collected afresh because
    // the drops that follow may remove missions counted earlier, and an empty list calls for a
    // full revision.
    UpdateMissionStatuses(keepPlans, nullptr);
    DropMissionsWithoutBossTask(*m_owner);
    DropCompletedMissions(*m_owner);
    current.clear();
    CollectCurrentMissions(current);
    if (current.empty())
        RevisePlan(kEndingReviseLevel, nullptr);
    else
        BuildOperationPlan(keepPlans, kEndingReviseLevel, nullptr, nullptr, nullptr);
}

void ScenPlanScheduling::AbandonPlanTask(ScenTask* task, std::int32_t reason, ScenRealForce* sender,
                                         ScenMissionPlan* plan)
{
    if (task == nullptr || m_owner == nullptr)
        return;
    // A request that names a sender may come late. It is obeyed if the plan is still in the
    // owner's operation plan and still lists the task; otherwise it is dropped silently. A request
    // without a sender skips this check.
    const ScenOpPlan* opPlan = m_owner->GetOpPlan();
    const bool planStands = plan != nullptr && opPlan != nullptr && opPlan->ContainsMissionPlan(plan) &&
                            plan->ContainsPlanTask(task);
    if (sender == nullptr || planStands)
        AbandonTask(task, reason, sender);
}

std::int32_t ScenPlanScheduling::AbandonTaskAndReplan(ScenTask* task, std::int32_t reason, ScenRealForce* sender,
                                                      ScenMissionPlan* plan)
{
    AbandonPlanTask(task, reason, sender, plan);
    // The replan follows even when AbandonPlanTask turned the request down.
    return Replan(0, 1, false);
}

void ScenPlanScheduling::AbandonTask(ScenTask* task, std::int32_t reason, ScenRealForce* sender)
{
    if (task == nullptr || m_owner == nullptr)
        return;
    const CPtr<ScenTask> keepTask(task);
    const CPtr<ScenMissionPlan> plan(task->GetMissionPlan());
    // Set before EndTask is called, which therefore finds the task already over: it drops reached
    // waypoints, clears the task event and releases the formation, then returns without reporting.
    task->SetStatus(TaskStatus::kAbandoned);
    if (task->GetForce() == m_owner)
        EndTask(*task, 1, reason, 0);
    if (plan == nullptr)
        return;
    // When the owner gives up a task in a plan it carries out itself, the plan is mended rather
    // than ended. Its first extra tasks are cleared, its core group becomes a copy of the total
    // group, and the plan is checked again.
    if (plan->GetPlanSubject() == m_owner && sender == m_owner) {
        if (!plan->GetFirstExtraTasks().empty())
            plan->ClearFirstExtraTasks();
        if (ScenForceGroup* total = plan->GetTotalForceGroup(); total != nullptr)
            if (ScenForceGroup* core = plan->GetCoreForceGroup(); core != nullptr)
                total->CopyTo(*core);
        CheckMissionPlan(plan.Get(), 2, 1, 0, nullptr);
        return;
    }
    // In other cases losing the task fails the whole mission, which is ended and followed up.
    ReplanMission(plan.Get(), reason, 1);
}

// Closes one task, as abandoned if a reason is given and as completed otherwise. For a completed
// one, mode 1 reports it achieved, mode 2 reports it not achieved, and other modes work the
// verdict out from the mission and the doctrine.
void ScenPlanScheduling::EndTask(ScenTask& task, int checkMission, std::int32_t reason, int mode)
{
    if (m_owner == nullptr)
        return;
    const CPtr<ScenTask> keepTask(&task);
    const FPDateTime now = EndingNow();
    ScenMissionPlan* plan = task.GetMissionPlan();
    const bool reports = m_owner->GetPlayerOrdersFlag() && !EndingIsOnOwnStandingHold(*m_owner);

    // Done ahead of the check below, so that a task already over still sheds the waypoint its
    // force has reached.
    DropReachedWaypoints(task);
    if (EndingTaskIsOver(task)) {
        if (task.GetTaskEvent() != nullptr)
            task.SetTaskEvent(nullptr);
        EndingReleaseFormation(task);
        return;
    }

    if (reason != AbandonReason::kNotAbandoned) {
        task.SetStatus(TaskStatus::kAbandoned);
        if (reports) {
            if (reason == kEndingCompletedAttack)
                ReportTaskCompleted(task.GetForce(), &task, false);
            else
                ReportTaskAbandoned(task.GetForce(), &task, reason);
        }
    } else {
        task.SetStatus(TaskStatus::kCompleted);
        bool notAchieved = false;
        if (mode == 1) {
            notAchieved = false;
        } else if (mode == 2) {
            notAchieved = true;
        } else {
            // A task at the mission's own location is judged by the mission, and just when
            // checkMission is 1; with checkMission at 0 it passes as achieved.
            const ScenTask* missionTask = plan != nullptr ? plan->GetMissionTask() : nullptr;
            if (missionTask != nullptr && task.GetLocation() == missionTask->GetLocation())
                notAchieved = checkMission == 1 && !EndingIsAchieved(*missionTask);
            else if (task.FindFollowingTaskOfForce(m_owner) != nullptr)
                notAchieved = false;
            else
                notAchieved = !EndingIsAchieved(task);
        }
        if (reports)
            ReportTaskCompleted(task.GetForce(), &task, notAchieved);
        task.PullTimesBackTo(now);
    }

    task.SetTimestamp(now, false);
    // The event and the formation are cleared here if the task is the owner's own; those of
    // another force's task are left in place.
    if (task.GetForce() == m_owner) {
        task.SetTaskEvent(nullptr);
        EndingReleaseFormation(task);
    }
    // The crossing leaves the plan whether the bridge was finished or given up.
    if (task.GetType() == TaskType::kConstructBridge && plan != nullptr)
        if (ScenCrossingPoint* crossing = task.GetCrossingPoint(); crossing != nullptr)
            plan->RemoveCrossingPoint(crossing);
}

void ScenPlanScheduling::DropReachedWaypoints(ScenTask& task)
{
    if (task.GetType() != TaskType::kMove || !task.HasNoFollowingTask())
        return;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenRealForce* force = task.GetForce();
    if (plan == nullptr || force == nullptr)
        return;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    // Without group values the closeness test below is made for a personnel count of 0.
    const std::int32_t personnel = values != nullptr ? values->personnel : 0;
    const FPPoint<std::int32_t> at = force->GetLocation();
    // The last waypoint is where the task goes: it is never dropped as passed.
    ScenTask* objective = plan->GetObjectiveTask();
    ScenTask* boss = plan->GetBossTask();
    // One task may be both objective and boss. It is then listed once, because handling it twice
    // could remove two waypoints in a single call. Starting from three waypoints, a call leaves at
    // least two.
    for (ScenTask* order : {objective, boss != objective ? boss : nullptr})
        if (order != nullptr && order->GetWaypointCount() > 1 &&
            IsWithinCloseRange(at, order->GetWaypoint(0), personnel, false))
            order->RemoveWaypoint(0);
}

// An explicit group takes precedence over the plan's total group. With no group, no values or no
// vehicles that use fuel there is nothing to hold the mission back, and the answer is yes.
bool ScenPlanScheduling::HasEnoughFuel(ScenMissionPlan* plan, ScenForceGroup* group)
{
    ScenForceGroup* chosen = group != nullptr ? group : (plan != nullptr ? plan->GetTotalForceGroup() : nullptr);
    if (chosen == nullptr)
        return true;
    const ScenForceGroupValues* values = chosen->GetValues(false);
    if (values == nullptr || values->fuelVehicleCount == 0 || values->fuelLevel >= kEndingFuelGood)
        return true;
    // A group low on fuel may still go if its depots can refill it. At a level of 0.4, a depot
    // average of 0.3 passes and one of 0.2 does not.
    return GetAveFuelLevelForSupplyingDepots(*chosen) >= kEndingDepotFuelGood;
}
