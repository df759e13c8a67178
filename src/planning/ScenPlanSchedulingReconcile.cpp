// Bringing the held mission plans in line with new orders: each plan is kept,
// retimed, revised in place or dropped, by the revision and change level of
// its boss task that the orders carry.

#include "planning/ScenPlanScheduling.h"

#include "forces/ScenRealForce.h"
#include "planning/ReviseMissionPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenReceiveOrdersEvent.h"
#include "pod/CPodVector.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Change levels as the orders carry them.
constexpr std::int32_t kReconcileTimingOnly = 1;
// Level 0 and anything else below this, bar the timing-only 1, merely has its revision noted. From
// 2 up the plan goes to ReviseMissionPlan, except 10, and 8 when the subject is not moving, which
// are caught earlier and drop the plan.
constexpr std::int32_t kReconcileFirstGraded = 2;
constexpr std::int32_t kReconcileNewLocation = 8;
constexpr std::int32_t kReconcileNewTask = 10;

FPDateTime ReconcileNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// A subject that is not on a Move task, or on no task at all, cannot take a
// new location in its stride.
bool ReconcileSubjectIsMoving(const ScenRealForce& subject)
{
    const ScenTask* task = subject.GetTask();
    return task != nullptr && task->GetType() == TaskType::kMove;
}
} // namespace

// Takes the plan out of the owner's op plan and deletes it. With withEnding set, a current or
// future plan goes through EndMissionPlan first, and the plan that call hands back is the one
// deleted, if any. Plans in another state, and calls without withEnding, go straight to deletion.
// A null plan changes nothing.
void ScenPlanScheduling::DropMissionPlan(ScenMissionPlan* plan, bool withEnding)
{
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (plan == nullptr)
        return;
    // Keeps the plan alive once the op plan's list has let go of it, since its status is read and
    // it is ended or deleted after that.
    const CPtr<ScenMissionPlan> hold(plan);
    if (opPlan != nullptr) {
        opPlan->RemoveMissionPlan(plan);
        opPlan->MarkModified();
    }
    const std::int32_t status = plan->GetStatus();
    if (withEnding && (status == ScenMissionPlan::kStatusCurrent || status == ScenMissionPlan::kStatusFuture)) {
        if (ScenMissionPlan* left = EndMissionPlan(plan, AbandonReason::kNotAbandoned, nullptr))
            left->Delete();
        return;
    }
    plan->Delete();
}

// Each held plan is first tested for reasons to drop it whatever the revision, then for whether
// the new orders still name its boss task, and only then for whether the ordered revision is newer
// than the one it was planned to. The return value is the highest answer from ReviseMissionPlan,
// kReplanNeeded when a retime asked for a replan, or kNoRevision.
int ScenPlanScheduling::ReconcileMissionPlans(ScenRealForce* sender, const BossTaskVersions* versions,
                                              const std::vector<ScenTask*>& newTasks, int withOrdersDelay,
                                              bool& commandGroupChanged, bool& planAgain, bool& retimed,
                                              MissionList& missionsToPlan)
{
    commandGroupChanged = false;
    planAgain = false;
    retimed = false;
    int result = kNoRevision;
    ScenOpPlan* opPlan = m_owner != nullptr ? m_owner->GetOpPlan() : nullptr;
    if (opPlan == nullptr)
        return result;
    const FPDateTime now = ReconcileNow();
    const bool haveNewTasks = !newTasks.empty();
    // Both flags live outside the loop and are never cleared, so once one plan sets them they also
    // act at the end of the pass for each later plan.
    bool purge = false;
    bool forceReplan = false;

    // The walk goes over the plans as they stood: a purge may take plans out
    // of the list on the way, and those are passed over.
    MissionList plans;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (entry.Get() != nullptr)
            plans.emplace_back(entry.Get());

    for (const CPtr<ScenMissionPlan>& held : plans) {
        ScenMissionPlan* plan = held.Get();
        if (plan == nullptr || !opPlan->ContainsMissionPlan(plan))
            continue;
        // Held by a counted pointer because the plan may be deleted below, while the boss task is
        // still needed at the end of the pass.
        const CPtr<ScenTask> boss(plan->GetBossTask());
        ScenTask* objective = plan->GetObjectiveTask();
        ScenTask* heldTask = boss != nullptr ? boss.Get() : objective;
        // A plan without a boss counts as current here, so that the completed and abandoned tests
        // below do not drop it on that ground.
        const std::int32_t bossStatus = boss != nullptr ? boss->GetStatus() : TaskStatus::kCurrent;

        // -1 means the orders carry no entry for this boss task; the revision is then taken from
        // the task itself further down.
        std::int32_t version = -1;
        std::int32_t kind = 0;
        if (versions != nullptr)
            for (const BossTaskVersion& entry : *versions)
                if (boss != nullptr && entry.bossTask.Get() == boss.Get()) {
                    version = entry.revision;
                    kind = entry.changeLevel;
                    break;
                }

        const ScenRealForce* assigner = heldTask != nullptr ? heldTask->GetAssigner() : nullptr;
        // The mission is done although its boss task still has time to run, for example a plan
        // completed at 12:00 under a task ending at 14:00.
        const bool finishedAhead =
            boss != nullptr && boss->GetEndTime() > now && plan->GetStatus() == ScenMissionPlan::kStatusCompleted;
        const bool orphaned = boss == nullptr && haveNewTasks;
        const bool foreign = heldTask != nullptr && assigner != sender && haveNewTasks;
        const bool retyped =
            boss != nullptr && (objective == nullptr || boss->GetType() != objective->GetType());
        bool conflict = false;
        // A task that has already ended cannot clash with the new orders, so the search is skipped
        // and conflict stays false.
        if (heldTask != nullptr && heldTask->GetEndTime() > now) {
            ScenTask* conflicting = nullptr;
            conflict = FindConflictingOrder(conflicting, *heldTask, newTasks, sender, false);
        }

        // Another sender's plan goes only if it also conflicts with the new orders; each of the
        // other grounds is enough alone. Past this test, with new tasks present, boss cannot be
        // null, which the branches below rely on.
        if ((foreign && conflict) || orphaned || bossStatus == TaskStatus::kCompleted ||
            bossStatus == TaskStatus::kAbandoned || finishedAhead || retyped) {
            DropMissionPlan(plan, true);
        } else if (!haveNewTasks) {
            // A plan with neither boss nor objective task was given by no one.
            if (heldTask != nullptr && assigner == sender)
                DropMissionPlan(plan, true);
        } else if (std::find(newTasks.begin(), newTasks.end(), boss.Get()) == newTasks.end()) {
            // The sender's own plan is dropped because its boss task is no longer among the
            // sender's tasks. One from another assigner stays only if the owner assigned it or the
            // boss task's force is the owner.
            if (assigner == sender)
                DropMissionPlan(plan, true);
            else if (assigner != m_owner && heldTask->GetForce() != m_owner)
                DropMissionPlan(plan, true);
        } else {
            ScenRealForce* subject = plan->GetPlanSubject();
            // Without an entry in the orders the boss task speaks for itself. Its planner value
            // counts as a change level only if the task was stamped at this very time; an older
            // stamp gives level 0.
            if (version == -1) {
                version = boss->GetCommittedRevision();
                kind = boss->GetTimestamp() == now ? boss->GetPlannerValue() : 0;
            }
            // The comparison is strict, so repeated orders do nothing: a plan at planning revision
            // 4 ignores version 4 and acts on 5. Timing changes are measured against their own
            // revision.
            const bool acting = kind == kReconcileTimingOnly ? plan->GetTimingRevision() < version
                                                             : plan->GetPlanningRevision() < version;
            if (acting) {
                if (kind == kReconcileNewTask || plan->GetStatus() == ScenMissionPlan::kStatusAbandoned ||
                    (subject != nullptr && subject->IsReacting())) {
                    DropMissionPlan(plan, false);
                } else if (subject != nullptr && kind == kReconcileNewLocation && !ReconcileSubjectIsMoving(*subject)) {
                    DropMissionPlan(plan, false);
                } else if (kind == kReconcileTimingOnly) {
                    bool remove = false;
                    bool reopened = false;
                    bool replan = false;
                    // The three flags are answers from the retime: reopened starts the purge of
                    // the owner's current plans, replan forces kReplanNeeded, and remove drops
                    // this plan with a proper ending.
                    if (RetimeMissionPlan(*plan, sender, versions, newTasks, missionsToPlan, remove, reopened,
                                          replan))
                        retimed = true;
                    purge = purge || reopened;
                    forceReplan = forceReplan || replan;
                    if (remove)
                        DropMissionPlan(plan, true);
                } else if (kind < kReconcileFirstGraded) {
                    // Both revisions move up together, so the same version does not count as newer
                    // on the next pass.
                    plan->SetTimingRevision(version);
                    plan->SetPlanningRevision(version);
                } else {
                    bool regrouped = false;
                    bool dropIt = false;
                    const int revised = ReviseMissionPlan(*this, *plan, kind, withOrdersDelay, regrouped, dropIt);
                    commandGroupChanged = commandGroupChanged || regrouped;
                    planAgain = planAgain || dropIt;
                    // Taking the maximum relies on the revision codes being ordered, with the
                    // larger one asking for more.
                    result = std::max(result, revised);
                    if (dropIt) {
                        DropMissionPlan(plan, false);
                    } else {
                        plan->SetTimingRevision(version);
                        plan->SetPlanningRevision(version);
                    }
                }
            }
        }

        if (purge)
            opPlan->DropOwnCurrentPlans();
        // Planning again overrides retiming, so the missions gathered for it are discarded. As
        // planAgain stays set, a plan retimed later in the walk is cancelled here too.
        if (retimed && planAgain) {
            retimed = false;
            missionsToPlan.clear();
        }
        // Placed after the maximum so that it wins over whatever ReviseMissionPlan answered for
        // this plan or an earlier one.
        if (forceReplan && result != kReplanNeeded)
            result = kReplanNeeded;
        // The planner value may have served as the change level above, so it can be cleared only
        // now. This also happens when the plan itself was dropped.
        if (boss != nullptr && boss->GetTaskClass() == TaskClass::kPlayerTask)
            boss->SetPlannerValue(0);
    }
    return result;
}
