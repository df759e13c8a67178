#include "planning/ScenCompleteMissionEvent.h"

#include "allocation/DetermineUncommittedFGFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSchedulingCreate.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/ScenPlanStoredReferences.h"
#include "planning/SlipWorkingSet.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

namespace
{
const CPodClassImp<ScenCompleteMissionEvent, CPodFactoryImp<ScenCompleteMissionEvent>> s_completeMissionEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr FPDuration kCompleteMissionOneMinute = FPDuration::FromMinutes(1);
// The planner's modes as this event passes them: a completion that achieved
// the boss task, one that did not; a plan check of a running mission; the
// review of every plan and the planning of freed forces.
constexpr int kCompleteMissionAchieved = 1;
constexpr int kCompleteMissionNotAchieved = 2;
constexpr int kCompleteMissionCheckMode = 2;
constexpr int kCompleteMissionCheckFlag = 1;
constexpr int kCompleteMissionReviewLevel = 2;
constexpr int kCompleteMissionPlanLevel = 2;
constexpr CPodFloat kCompleteMissionBigPersonnelShare = CPodFloat(0.4);
constexpr CPodFloat kCompleteMissionBigPowerShare = CPodFloat(0.5);

// The latest end of the task's live following tasks, counted from the
// scenario's start; the zero time when it has none.
FPDateTime CompleteMissionFollowingEnd(const ScenTask& task, const ScenScenario& scenario)
{
    std::vector<ScenTask*> following;
    task.CollectFollowingTasks(following);
    if (following.empty())
        return FPZeroDateTime;
    FPDateTime latest = scenario.GetStartTime();
    for (const ScenTask* next : following)
        if (next != nullptr && (next->GetStatus() == TaskStatus::kCurrent || next->GetStatus() == TaskStatus::kFuture) &&
            next->GetEndTime() > latest)
            latest = next->GetEndTime();
    return latest;
}
// The headquarters ends the task it handed out: it is Completed and nothing
// of it lies ahead any more (its start, end and start-at times after now are
// pulled back to now, its H-hour to its start); it is stamped now. A task
// already ended stays as it is.
void CompleteMissionEndTask(ScenTask& task, FPDateTime now)
{
    const std::int32_t status = task.GetStatus();
    if (status == TaskStatus::kCompleted || status == TaskStatus::kAbandoned)
        return;
    task.SetStatus(TaskStatus::kCompleted);
    task.PullTimesBackTo(now);
    task.SetTimestamp(now, false);
}
} // namespace

const CPodClass& ScenCompleteMissionEvent::GetClass() const
{
    return s_completeMissionEventClass;
}

void ScenCompleteMissionEvent::Serialize(CPodArchive& archive)
{
    ScenEvent::Serialize(archive);
    SerializeUnitsAndPlan(archive);
    ScenPlanSerializeReference(archive, m_task);
    const std::int32_t version = archive.GetVersion();
    if (version >= kScenVersionCompletedFlag)
        archive.SerializeByte(m_completed);
    if (version >= kScenVersionTaskRevision) {
        archive.SerializeInt32(m_taskRevision);
    } else if (archive.IsLoading() && !archive.HasFailed()) {
        const ScenTask* task = m_task.Get();
        m_taskRevision = task != nullptr ? task->GetRevision() : 0;
    }
}

void ScenCompleteMissionEvent::Cancel()
{
    const CPtr<ScenEvent> keepAlive(this);
    if (ScenTask* task = m_task.Get())
        task->RemoveCompletionEvent(this);
    ScenMissionEvent::Cancel();
}

ScenTask* ScenCompleteMissionEvent::GetTask() const
{
    return m_task.Get();
}

void ScenCompleteMissionEvent::SetTask(ScenTask* task)
{
    m_task = task;
    if (task != nullptr)
        task->AddCompletionEvent(this);
    MarkModified();
}

void ScenCompleteMissionEvent::SetCompleted(bool completed)
{
    m_completed = completed;
    MarkModified();
}

void ScenCompleteMissionEvent::SetTaskRevision(std::int32_t revision)
{
    m_taskRevision = revision;
    MarkModified();
}

bool ScenCompleteMissionEvent::IsBigShareOfOperation(const ScenForceGroupValues& freed,
                                                     const ScenForceGroupValues* operation)
{
    if (freed.personnel <= kSmallGroupPersonnel)
        return false;
    if (freed.personnel > kBigGroupPersonnel)
        return true;
    if (operation == nullptr)
        return false;
    // An operation without men has no share to compare with.
    if (operation->personnel > 0 &&
        CPodFloat(freed.personnel) / CPodFloat(operation->personnel) > kCompleteMissionBigPersonnelShare)
        return true;
    return freed.combatPower > CPodFloat(0) && operation->combatPower > CPodFloat(0) &&
           freed.combatPower / operation->combatPower >= kCompleteMissionBigPowerShare;
}

void ScenCompleteMissionEvent::Execute()
{
    ScenRealForce* hq = GetForce();
    ScenRealForce* subordinate = GetSubordinate();
    ScenMissionPlan* plan = GetMissionPlan();
    ScenTask* task = GetTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (hq == nullptr || subordinate == nullptr || plan == nullptr || task == nullptr || scenario == nullptr)
        return;
    const CPtr<ScenEvent> keepAlive(this);
    const CPtr<ScenMissionPlan> keepPlan(plan);
    const CPtr<ScenTask> keepTask(task);

    // A plan that left the headquarters' operation, or a task that left the
    // plan, is no longer the headquarters' to close.
    const ScenOpPlan* opPlan = hq->GetOpPlan();
    if (opPlan == nullptr || !opPlan->ContainsMissionPlan(plan) || !plan->ContainsPlanTask(task))
        return;

    const FPDateTime now = scenario->GetCurrentTime();
    const bool delegated = plan->IsSubjectOtherThanHQ();
    const ScenRealForce* superior = subordinate->GetSuperior();
    // Read before the task is ended: ending it stamps a new revision.
    const std::int32_t revision = task->GetRevision();
    const ScenRealForce* taskForce = task->GetForce();
    const ScenRealForce* subject = plan->GetPlanSubject();
    const int mode = m_completed ? kCompleteMissionAchieved : kCompleteMissionNotAchieved;
    const FPDateTime end = task->GetEndTime();
    ScenPlanScheduling& planner = hq->GetPlanScheduling();

    // The completion mode says whether the boss task was achieved; it goes
    // into the report of the ending, which the planner's own ending of tasks
    // will make.
    (void)mode;
    if (subordinate == taskForce && (m_taskRevision == revision || !(end > now)))
        CompleteMissionEndTask(*task, now);

    // The unit changed hands, or the task was changed after the posting:
    // at most the delegated mission closes, and nothing is replanned.
    if (superior != hq || m_taskRevision < revision) {
        if (delegated && subordinate == subject && m_taskRevision == revision)
            planner.EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr);
        return;
    }

    if (delegated) {
        CompleteDelegatedMission(*hq, *plan);
        return;
    }

    bool slipped = false;
    bool stampedNowOnly = true;
    const FPDateTime nextMinute = now + kCompleteMissionOneMinute;
    if (task->HasNoFollowingTask()) {
        const ScenTask* objective = plan->GetObjectiveTask();
        if (plan->IsInSecondExtraTaskList(task) && objective != nullptr && objective->GetEndTime() > nextMinute) {
            // Forces the finished support task frees while the mission runs on
            // are the plan check's to place.
            const CPtr<ScenForceGroup> uncommitted(new ScenForceGroup());
            FPDateTime earliest = scenario->GetEndTime() + kCompleteMissionOneMinute;
            DetermineUncommittedFG(*task, *uncommitted, earliest, true);
            if (uncommitted->HasHead()) {
                planner.CheckMissionPlan(plan, kCompleteMissionCheckMode, kCompleteMissionCheckFlag, 0, nullptr);
                stampedNowOnly = false;
            }
        }
    } else {
        const FPDateTime followingEnd = CompleteMissionFollowingEnd(*task, *scenario);
        if (followingEnd > nextMinute) {
            // The tasks timed after the finished one may start earlier.
            ScenPlanSlippage& slippage = hq->GetPlanSlippage();
            SlipWorkingSet affected;
            const FPDuration advance = slippage.ComputeCrib(task, followingEnd - nextMinute, affected, hq);
            if (advance > FPDuration()) {
                slippage.ApplySlippage(affected, hq);
                slipped = true;
                if (plan->GetBossTask() != nullptr)
                    slippage.ApplyToObjectiveTask(plan, affected);
            }
        }
    }
    planner.Replan(slipped ? 1 : 0, 0, stampedNowOnly);
}

void ScenCompleteMissionEvent::CompleteDelegatedMission(ScenRealForce& hq, ScenMissionPlan& plan)
{
    ScenPlanScheduling& planner = hq.GetPlanScheduling();
    // The forces the mission frees: its whole group, less those the plan
    // that follows it goes on with.
    const CPtr<ScenForceGroup> freed(new ScenForceGroup());
    if (const ScenForceGroup* total = plan.GetTotalForceGroup())
        total->CopyTo(*freed);
    if (const ScenMissionPlan* next = plan.GetNextPlan();
        next != nullptr &&
        (next->GetStatus() == ScenMissionPlan::kStatusCurrent || next->GetStatus() == ScenMissionPlan::kStatusFuture))
        if (const ScenForceGroup* going = next->GetTotalForceGroup())
            freed->RemoveGroup(*going);

    planner.EndMissionPlan(&plan, AbandonReason::kNotAbandoned, nullptr);

    if (!freed->HasHead() || hq.GetPlayerOrdersFlag())
        return;
    const ScenOpPlan* opPlan = hq.GetOpPlan();
    ScenForceGroup* operationGroup = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    const ScenForceGroupValues* freedValues = freed->GetValues(false);
    const ScenForceGroupValues* operationValues =
        operationGroup != nullptr && operationGroup->HasHead() ? operationGroup->GetValues(false) : nullptr;
    const bool big = freedValues != nullptr && IsBigShareOfOperation(*freedValues, operationValues);
    const ScenTask* own = hq.GetTask();
    const ScenMissionPlan* ownPlan = own != nullptr ? own->GetMissionPlan() : nullptr;
    const bool orphaned = ownPlan == nullptr || ownPlan->GetBossTask() == nullptr;

    bool stampedNowOnly = true;
    CPodDatabase* database = hq.GetDatabase();
    if (big || hq.IsBunkeringDown() || orphaned || database == nullptr) {
        planner.RevisePlan(kCompleteMissionReviewLevel, nullptr);
        stampedNowOnly = false;
    } else if (auto* joining = PlanSchedulingCreateIn<ScenForceGroup>(*database)) {
        const CPtr<ScenForceGroup> keepJoining(joining);
        freed->CopyTo(*joining);
        planner.BuildOperationPlan(false, kCompleteMissionPlanLevel, nullptr, joining, nullptr);
        database->DeleteObject(joining);
    }
    planner.Replan(0, 1, stampedNowOnly);
}
