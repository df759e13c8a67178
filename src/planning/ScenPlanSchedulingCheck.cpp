// The go or no-go of one mission plan: the headquarters' progress along its
// orders, the mission task to try, the plan's tasks withheld while the
// mission type's plan doctrine judges and plans it, and what is kept or put
// back afterwards.

#include "planning/ScenPlanScheduling.h"
#include "planning/MissionDoctrineLookup.h"

#include "allocation/GetFormationFrontageDepth.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr FPDuration kCheckOneMinute = FPDuration::FromMinutes(1);
// The close range is judged for at most this many men.
constexpr std::int32_t kCheckCloseRangeMen = 300;
// A successful check stamps the standing procedure of planning a mission.
constexpr std::int32_t kCheckPlannedProcedure = 15;

FPDateTime CheckNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

bool CheckIsStored(const ScenTask* task)
{
    return task != nullptr && task->GetDatabase() != nullptr;
}

void CheckDelete(ScenTask* task)
{
    if (CheckIsStored(task))
        task->Delete();
}

// The headquarters that checks, whose own task is kept as its force's.
thread_local const ScenRealForce* t_checkingHq = nullptr;

// A task a unit is carrying out right now (its force, or the headquarters
// that checks) stays with the unit until the unit goes on to its next task;
// every other one is deleted.
void CheckDeleteUnlessCarriedOut(ScenTask* task)
{
    if (task == nullptr)
        return;
    const ScenRealForce* force = task->GetForce();
    if ((force != nullptr && force->GetTask() == task) || (t_checkingHq != nullptr && t_checkingHq->GetTask() == task))
        return;
    CheckDelete(task);
}

// The plan's tasks go, but for those being carried out, which only leave
// the lists.
void CheckDropPlanTasks(ScenMissionPlan& plan)
{
    ScenMissionPlan::TaskRefs tasks;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks())
        if (ScenTask* task = entry.Get())
            tasks.emplace_back(task);
    for (const CPtr<ScenTask>& task : tasks) {
        plan.RemoveFirstExtraTask(task.Get());
        plan.RemoveSecondExtraTask(task.Get());
        plan.RemovePlanTask(task.Get());
        CheckDeleteUnlessCarriedOut(task.Get());
    }
    while (plan.CountPlanTasks() > 0)
        plan.RemovePlanTaskAt(0);
}

// Drops the waypoints the headquarters has reached: at the first waypoint it
// stands on or within close range of, that waypoint and those before it go,
// but never the last. A task of one waypoint keeps it.
void CheckTrimReachedWaypoints(ScenTask* task, const FPPoint<std::int32_t>& at, std::int32_t men)
{
    if (task == nullptr)
        return;
    const std::int32_t count = task->GetWaypointCount();
    if (count <= 1)
        return;
    for (std::int32_t i = 0; i < count; ++i) {
        const FPPoint<std::int32_t> waypoint = task->GetWaypoint(i);
        if (at != waypoint && !IsWithinCloseRange(at, waypoint, men, false))
            continue;
        for (std::int32_t removed = std::min(i + 1, count - 1); removed > 0; --removed)
            task->RemoveWaypoint(0);
        return;
    }
}

// A Future boss task goes Current and, when it was to start later, starts
// now; so does its H-hour when it had none of its own.
void CheckActivate(ScenTask& boss, FPDateTime now)
{
    if (boss.GetStatus() != TaskStatus::kFuture)
        return;
    boss.SetStatus(TaskStatus::kCurrent);
    const bool hadHHour = boss.HasHHour();
    if (boss.GetStartTime() > now + kCheckOneMinute)
        boss.SetStartTimeAfter(now);
    if (boss.GetHHour() > now + kCheckOneMinute && !hadHHour)
        boss.SetHHourClamped(now);
}

MissionDoctrineLookup g_missionDoctrineLookup = nullptr;

void CheckCopyGroup(const ScenForceGroup* from, ScenForceGroup* to)
{
    if (from != nullptr && to != nullptr && from != to)
        from->CopyTo(*to);
}
} // namespace

std::int32_t ScenPlanScheduling::CheckMissionPlan(ScenMissionPlan* plan, int mode, int handleAbandonment,
                                                  std::int32_t reactionStatus, ScenTask* givenTask)
{
    // A plan no operation plan holds (one a unit keeps for itself without a
    // staff) is not the staff's to judge: it goes ahead as it stands.
    if (m_owner == nullptr || plan == nullptr || plan->GetOpPlan() == nullptr)
        return AbandonReason::kNotAbandoned;
    const CPtr<ScenMissionPlan> keepPlan(plan);
    const CPtr<ScenTask> keepGiven(givenTask);
    // Checks nest (a doctrine may check the plan again with a task of its
    // own): the outer headquarters comes back when this one is done.
    struct CheckingHq
    {
        explicit CheckingHq(const ScenRealForce* hq) : previous(t_checkingHq) { t_checkingHq = hq; }
        ~CheckingHq() { t_checkingHq = previous; }
        const ScenRealForce* previous;
    } checking(m_owner);
    const FPDateTime now = CheckNow();

    m_owner->SetReactionStatus(reactionStatus);
    const CPtr<ScenTask> origMissionTask(plan->GetMissionTask());
    ScenTask* objective = plan->GetObjectiveTask();
    // Without an objective there is nothing to make a mission task from.
    if (objective == nullptr && givenTask == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPPoint<std::int32_t> at = m_owner->GetLocation();
    m_owner->ClearHalt();

    ScenTask* boss = plan->GetBossTask();
    const ScenRealForce* bossForce = boss != nullptr ? boss->GetForce() : nullptr;
    std::int32_t closeRangeMen = 0;
    if (ScenForceGroup* total = plan->GetTotalForceGroup())
        if (const ScenForceGroupValues* values = total->GetValues(false))
            closeRangeMen = values->personnel;
    closeRangeMen = std::min(closeRangeMen, kCheckCloseRangeMen);

    if (bossForce == m_owner && boss->GetType() != TaskType::kDelay) {
        CheckTrimReachedWaypoints(boss, at, closeRangeMen);
        CheckTrimReachedWaypoints(objective, at, closeRangeMen);
    }
    plan->RegisterWithCrossingPoint();

    // The task to try.
    CPtr<ScenTask> missionTask;
    const bool madeMissionTask = givenTask == nullptr;
    if (!madeMissionTask) {
        missionTask = givenTask;
        const FPPoint<std::int32_t> old = givenTask->GetLocation();
        if (old != at && givenTask->GetWaypointCount() == 1) {
            FPPoint<std::int32_t> moved = old;
            AdjustTaskLocation(plan, givenTask, moved);
            if (moved != old) {
                // A forming-up point moved moves the same waypoint of the
                // orders it serves.
                if (givenTask->GetPlanTaskType() == ScenPlanRole::kAdvanceToFUP) {
                    if (objective != nullptr && objective->GetWaypointCount() > 1)
                        objective->ReplaceWaypoint(old, moved);
                    if (boss != nullptr && boss->GetWaypointCount() > 1)
                        boss->ReplaceWaypoint(old, moved);
                }
                givenTask->SetLocation(moved);
            }
        }
    } else {
        missionTask = MakeMissionTask(plan, mode, true);
        if (missionTask == nullptr)
            return AbandonReason::kNotAbandoned;
        plan->SetPendingMissionTask(missionTask.Get());
    }

    ScenForceGroup* group = missionTask->GetForceGroup();
    if (madeMissionTask)
        plan->DeleteCompletedTasks();

    // Support tasks keep their forces out of the mission task's group.
    bool supportTasks = false;
    const ScenForceGroup* total = plan->GetTotalForceGroup();
    const ScenOpPlan* opPlan = plan->GetOpPlan();
    if (madeMissionTask && total != nullptr && opPlan != nullptr && total->GetHead() == opPlan->GetHQ())
        supportTasks = PlanSupportTasks(plan, missionTask.Get(), mode);
    if (!plan->GetFirstExtraTasks().empty())
        supportTasks = true;
    if (supportTasks && group != nullptr)
        for (const CPodIDPtr<ScenTask>& entry : plan->GetFirstExtraTasks())
            if (const ScenTask* support = entry.Get())
                if (const ScenForceGroup* supportGroup = support->GetForceGroup();
                    supportGroup != nullptr && supportGroup->HasHead())
                    group->RemoveGroup(*supportGroup);

    CheckCopyGroup(group, plan->GetCoreForceGroup());
    CheckCopyGroup(group, plan->GetMainForceGroup());
    if (objective != nullptr)
        objective->SetStatus(TaskStatus::kCurrent);
    missionTask->SetStatus(TaskStatus::kCurrent);

    // An order the plan's timing is up to date with starts now, and with it
    // the mission it belongs to when that is its force's own.
    if (madeMissionTask && boss != nullptr && total != nullptr && boss->GetForce() == total->GetHead() &&
        boss->GetRevision() == plan->GetTimingRevision()) {
        CheckActivate(*boss, now);
        ScenMissionPlan* bossPlan = boss->GetMissionPlan();
        if (bossPlan != nullptr && bossPlan->GetPlanSubject() == boss->GetForce() &&
            boss->GetStatus() == TaskStatus::kCurrent) {
            if (ScenTask* upper = bossPlan->GetBossTask())
                CheckActivate(*upper, now);
            if (ScenTask* upperObjective = bossPlan->GetObjectiveTask();
                upperObjective != nullptr && upperObjective->GetStatus() == TaskStatus::kFuture)
                upperObjective->SetStatus(TaskStatus::kCurrent);
            if (ScenTask* upperMission = bossPlan->GetMissionTask();
                upperMission != nullptr && upperMission->GetStatus() == TaskStatus::kFuture)
                upperMission->SetStatus(TaskStatus::kCurrent);
        }
    }

    // The plan's tasks stand aside while the doctrine plans afresh.
    const std::int32_t savedCount = plan->GetWithheldTaskCount();
    std::int32_t extraCount = 0;
    ScenMissionPlan::TaskRefs withheldPlan;
    ScenMissionPlan::TaskRefs withheldSecond;
    ScenMissionPlan::TaskRefs withheldFirst;
    if (madeMissionTask && !supportTasks) {
        CheckDropPlanTasks(*plan);
    } else {
        extraCount = plan->CountActiveFirstExtraTasks();
        plan->WithholdTasks(withheldPlan, withheldSecond, withheldFirst);
    }
    // The doctrine still sees that the plan has support tasks.
    if (extraCount != 0)
        plan->SetWithheldTaskCount(savedCount + extraCount);

    plan->SetMissionTask(missionTask.Get());
    plan->SetSituationValue(missionTask->GetSituation(false).strengthRatio);

    PlanDoctrine* doctrine = FindMissionDoctrine(*missionTask);
    // A task type no doctrine plans cannot go ahead.
    const std::int32_t reason =
        doctrine != nullptr ? doctrine->CheckMissionViability(*plan, mode, handleAbandonment, reactionStatus)
                            : AbandonReason::kNotFeasible;

    if (reason == AbandonReason::kNotAbandoned) {
        if (madeMissionTask)
            plan->SetPendingMissionTask(nullptr);
        ScenTask* current = plan->GetMissionTask();
        // The former mission task goes, unless the plan's orders themselves
        // served as it.
        if (CheckIsStored(origMissionTask.Get()) && origMissionTask.Get() != current &&
            origMissionTask.Get() != plan->GetObjectiveTask() && origMissionTask.Get() != plan->GetBossTask())
            CheckDeleteUnlessCarriedOut(origMissionTask.Get());
        if (!madeMissionTask || supportTasks) {
            // The second list's tasks are plan tasks as well: they go with
            // the first. A withheld task the doctrine made the mission task
            // stays.
            for (const CPtr<ScenTask>& task : withheldPlan)
                if (task.Get() != current)
                    CheckDeleteUnlessCarriedOut(task.Get());
            plan->RestoreFirstExtraTasks(withheldFirst, true);
            if (extraCount != 0)
                plan->SetWithheldTaskCount(savedCount);
        }
        m_owner->GetSOPLastActionedTimes().SetActioned(kCheckPlannedProcedure, now, FPDuration());
        return AbandonReason::kNotAbandoned;
    }

    // Everything the attempt made goes; what was withheld comes back.
    const CPtr<ScenTask> current(plan->GetMissionTask());
    const bool same = current.Get() == givenTask;
    if (current.Get() != origMissionTask.Get()) {
        plan->SetMissionTask(nullptr);
        CheckDeleteUnlessCarriedOut(current.Get());
        CheckDropPlanTasks(*plan);
    }
    if (givenTask != nullptr && !same)
        CheckDeleteUnlessCarriedOut(givenTask);
    plan->SetPendingMissionTask(nullptr);
    if (CheckIsStored(origMissionTask.Get()))
        plan->SetMissionTask(origMissionTask.Get());
    else if (madeMissionTask)
        plan->SetMissionTask(MakeMissionTask(plan, mode, true));
    else
        // The task tried in place of a mission task the plan never had is
        // gone: the plan is left without one rather than with a dead one.
        plan->SetMissionTask(nullptr);
    CheckDropPlanTasks(*plan);
    for (const ScenMissionPlan::TaskList* list : {&plan->GetSecondExtraTasks(), &plan->GetFirstExtraTasks()}) {
        ScenMissionPlan::TaskRefs left;
        for (const CPodIDPtr<ScenTask>& entry : *list)
            if (ScenTask* task = entry.Get())
                left.emplace_back(task);
        for (const CPtr<ScenTask>& task : left) {
            plan->RemoveSecondExtraTask(task.Get());
            plan->RemoveFirstExtraTask(task.Get());
            CheckDeleteUnlessCarriedOut(task.Get());
        }
    }
    plan->ClearFirstExtraTasks();
    for (const CPtr<ScenTask>& task : withheldPlan)
        plan->AddPlanTask(task.Get());
    for (const CPtr<ScenTask>& task : withheldSecond)
        plan->AddListedTask(task.Get());
    plan->RestoreFirstExtraTasks(withheldFirst, true);
    if (extraCount != 0)
        plan->SetWithheldTaskCount(savedCount);
    if (const ScenTask* restored = plan->GetMissionTask()) {
        CheckCopyGroup(restored->GetForceGroup(), plan->GetCoreForceGroup());
        CheckCopyGroup(restored->GetForceGroup(), plan->GetMainForceGroup());
    }
    if (!madeMissionTask)
        return reason;
    ReplanMission(plan, reason, handleAbandonment);
    return handleAbandonment == 1 ? AbandonReason::kNotAbandoned : reason;
}

PlanDoctrine* FindMissionDoctrine(const ScenTask& missionTask)
{
    if (g_missionDoctrineLookup != nullptr)
        return g_missionDoctrineLookup(missionTask);
    const ScenRealForce* force = missionTask.GetForce();
    if (const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr)
        return PlanDoctrine::GetDoctrineForForce(missionTask.GetType(), *estab);
    return PlanDoctrine::GetDoctrine(missionTask.GetType());
}

void SetMissionDoctrineLookup(MissionDoctrineLookup lookup) noexcept
{
    g_missionDoctrineLookup = lookup;
}

