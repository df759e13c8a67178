// The questions the planners and doctrines ask of a mission plan: which task
// plays a role, which task a force carries out before or after another, and
// how the subject's work stands. None of them changes anything.

#include "planning/ScenMissionPlan.h"

#include "allocation/GetFormationFrontageDepth.h"

#include "allocation/HasAssaultUnderwayFunction.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenRoute.h"
#include "map/MapTerrainTable.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenDepot.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
namespace Role = ScenPlanRole;

// The formation type of an objective held where its forces stand.
constexpr std::int32_t kQueryFormationInSitu = 10;
// Together with the in-situ formation this one has no slots to work out, so GetSubjectTaskPosition
// answers with the place where the subject stands now.
constexpr std::int32_t kQueryFormationUnspecified = 11;
// TestTaskFlag reads this as the objective having no formation for the subject to take part in.
constexpr std::int32_t kQueryFormationNone = 12;
// Sub-group roles that stand where their forces stand.
constexpr std::int32_t kQuerySubGroupInSituGuard = 6;
constexpr std::int32_t kQuerySubGroupInSituFiller = 9;
// A lone defender worth a bombardment role reaches beyond this many metres.
constexpr std::int32_t kQueryBombardReach = 5000;

// Current and future tasks are the ones still to be reckoned with. A query that takes anyStatus
// skips this test when the flag is set, and so also sees tasks in other states.
bool QueryIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// Attacks and probes are treated alike throughout these queries. An assault is a different task
// type, a phase inside an attack, and is tested for separately.
bool QueryIsAttack(const ScenTask& task)
{
    return task.GetType() == TaskType::kAttack || task.GetType() == TaskType::kProbe;
}

// Outside a scenario the time is zero, so callers can go on comparing without a check of their
// own.
FPDateTime QueryNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The scenario's end; the unset time (after every time) outside a scenario.
FPDateTime QueryEnd()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetEndTime() : FPDateTime();
}

// One minute past the scenario's end: the bound of the time searches.
FPDateTime QueryEndPlusOne()
{
    // An unset end is passed on untouched, because it already lies after every time. A set end of
    // 18:00 becomes 18:01, so a strict "earlier than" test against the bound still accepts 18:00
    // itself.
    const FPDateTime end = QueryEnd();
    return end.IsSet() ? end + FPDuration(1) : end;
}

// A task without a force group holds nobody, not even its own force. Searches that must match the
// task's own force compare GetForce instead, as FindFirstTaskOfForce does.
bool QueryGroupHolds(const ScenTask& task, const ScenRealForce* force)
{
    const ScenForceGroup* group = task.GetForceGroup();
    return group != nullptr && group->ContainsForce(force);
}

// The plan the task's force made for the task: how the recursive queries
// step down the chain of command.
ScenMissionPlan* QueryOwnPlan(const ScenTask& task)
{
    // The way down runs from the task to its force, to that force's operation plan, to the mission
    // plan there that has this very task as its boss task. A gap at any point gives null, which
    // callers take to mean that nothing lies below.
    const ScenRealForce* force = task.GetForce();
    const ScenOpPlan* opPlan = force != nullptr ? force->GetOpPlan() : nullptr;
    return opPlan != nullptr ? opPlan->FindMissionPlanByBossTask(&task) : nullptr;
}

} // namespace

bool ScenMissionPlan::IsSubjectAttacking() const
{
    // This looks at what the subject is engaged in, not at the type of the plan's mission task.
    // Callers for which the mission's type matters test it as well, as GetAttackHHourAt does. A
    // plan without a subject is not attacking.
    const ScenRealForce* subject = GetPlanSubject();
    return subject != nullptr &&
           (subject->IsEngagedInTaskType(TaskType::kAttack) || subject->IsEngagedInTaskType(TaskType::kProbe));
}

ScenTask* ScenMissionPlan::FindTaskByType(std::int32_t type, bool anyStatus) const
{
    // The first match in list order is returned, which need not be the one that starts earliest.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetType() == type && (anyStatus || QueryIsLive(*task)))
            return task;
    return nullptr;
}

ScenTask* ScenMissionPlan::FindTaskByRole(std::int32_t role, bool anyStatus) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get();
            task != nullptr && task->GetPlanTaskType() == role && (anyStatus || QueryIsLive(*task)))
            return task;
    return nullptr;
}

// The search goes by the plan role, not by the task type kAssault that GetAttackHHourAt and
// IsAssaultUnderwayAt look for.
ScenTask* ScenMissionPlan::FindAssaultTask(bool anyStatus) const
{
    return FindTaskByRole(Role::kAssault, anyStatus);
}

ScenRealForce* ScenMissionPlan::GetAssaultForce(bool anyStatus) const
{
    const ScenTask* assault = FindAssaultTask(anyStatus);
    return assault != nullptr ? assault->GetForce() : nullptr;
}

ScenTask* ScenMissionPlan::FindLastOfRole(std::int32_t role, bool anyStatus) const
{
    // The role searches built on this one have an answer only while the mission task is an attack
    // or a probe. For any other mission they return null, even if a task with the role is in the
    // list.
    const ScenTask* mission = GetMissionTask();
    if (mission == nullptr || !QueryIsAttack(*mission))
        return nullptr;
    ScenTask* last = nullptr;
    // There is no early exit, so a later entry replaces an earlier one. Last means last in the
    // list, not latest by time.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get();
            task != nullptr && task->GetPlanTaskType() == role && (anyStatus || QueryIsLive(*task)))
            last = task;
    return last;
}

ScenTask* ScenMissionPlan::FindLastAdvanceToFUP() const
{
    return FindLastOfRole(Role::kAdvanceToFUP, false);
}

ScenTask* ScenMissionPlan::FindLastFUPReorg() const
{
    return FindLastOfRole(Role::kFUPReorg, false);
}

ScenTask* ScenMissionPlan::FindLastFinalReorg(bool anyStatus) const
{
    return FindLastOfRole(Role::kFinalReorg, anyStatus);
}

ScenTask* ScenMissionPlan::FindLastReserve() const
{
    return FindLastOfRole(Role::kReserve, false);
}

ScenTask* ScenMissionPlan::FindLastAdvanceToReserve() const
{
    return FindLastOfRole(Role::kAdvanceToReserve, false);
}

// The force may be any member of the task's group. The first live match in the list wins, whatever
// the start times; use FindFirstTaskOfForce or FindLatestTaskOfForce when time matters.
ScenTask* ScenMissionPlan::FindTaskWithForce(const ScenRealForce* force) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && QueryIsLive(*task) && QueryGroupHolds(*task, force))
            return task;
    return nullptr;
}

ScenTask* ScenMissionPlan::FindFirstTaskOfForce(const ScenRealForce* force) const
{
    ScenTask* best = nullptr;
    // With the bound one minute past the end, a task starting exactly at the scenario's end is
    // still found, while one starting later is not. Of equal starts the earlier listed stays,
    // because only a strictly earlier start replaces it.
    FPDateTime earliest = QueryEndPlusOne();
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        // The task must belong to the force itself; membership in the task's group is not enough
        // here. GetPlannedDuration relies on this to begin its chain with the subject's own work.
        if (task == nullptr || !QueryIsLive(*task) || task->GetForce() != force)
            continue;
        if (task->GetStartTime() < earliest) {
            earliest = task->GetStartTime();
            best = task;
        }
    }
    return best;
}

ScenTask* ScenMissionPlan::FindLatestTaskOfForce(const ScenRealForce* force, const ScenTask* leaveOut) const
{
    ScenTask* best = nullptr;
    // Starting from zero with a strict comparison means a task whose start time is zero is never
    // returned. Of equal starts the earlier listed stays, the opposite of FindPreviousTaskOfForce.
    FPDateTime latest = FPZeroDateTime;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task == leaveOut || !QueryIsLive(*task) || !QueryGroupHolds(*task, force))
            continue;
        if (task->GetStartTime() > latest) {
            latest = task->GetStartTime();
            best = task;
        }
    }
    return best;
}

ScenTask* ScenMissionPlan::FindNextTaskOfForce(const ScenRealForce* force, const ScenTask* given) const
{
    if (given == nullptr)
        return nullptr;
    // The search begins where the given task ends, so a task that overlaps it is not its
    // successor. If the given task ends at 10:00 and others start at 09:30, 10:00 and 11:00, the
    // one at 10:00 is the answer.
    const FPDateTime from = given->GetEndTime();
    ScenTask* best = nullptr;
    // The bound here is the end itself, without the extra minute: a task starting exactly at the
    // scenario's end does not count as a next task.
    FPDateTime earliest = QueryEnd();
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task == given || !QueryIsLive(*task) || !QueryGroupHolds(*task, force))
            continue;
        const FPDateTime start = task->GetStartTime();
        if (start >= from && start < earliest) {
            earliest = start;
            best = task;
        }
    }
    return best;
}

ScenTask* ScenMissionPlan::FindPreviousTaskOfForce(const ScenRealForce* force, const ScenTask* given) const
{
    // Without a given task the search runs back from the scenario's end, which yields the last
    // task to start before it.
    const FPDateTime before = given != nullptr ? given->GetStartTime() : QueryEnd();
    ScenTask* best = nullptr;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task == given || !QueryIsLive(*task) || !QueryGroupHolds(*task, force))
            continue;
        const FPDateTime start = task->GetStartTime();
        // Of equal starts the later listed wins.
        if (start < before && (best == nullptr || start >= best->GetStartTime()))
            best = task;
    }
    return best;
}

ScenTask* ScenMissionPlan::FindBridgeTask(const ScenCrossingPoint* crossing) const
{
    // Status plays no part, so a bridge task that is over is found too. A null crossing matches a
    // bridge task that has no crossing point set.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get();
            task != nullptr && task->GetType() == TaskType::kConstructBridge && task->GetCrossingPoint() == crossing)
            return task;
    return nullptr;
}

ScenTask* ScenMissionPlan::FindInterimBridgeTask(const ScenTask& given) const
{
    // The search takes two steps: first the interim move that follows the given task, then the
    // bridge task in this plan that the same move also follows. The shared follower is what ties
    // the two tasks together.
    const ScenTask* interim = nullptr;
    for (const CPodIDPtr<ScenTask>& entry : given.GetFollowingTasks())
        if (const ScenTask* task = entry.Get(); task != nullptr && (task->GetPlanTaskType() == Role::kInterimMove ||
                                                                  task->GetPlanTaskType() == Role::kFinalInterimMove)) {
            interim = task;
            // Only the first interim move among the followers is tried. If no bridge task leads to
            // that one, the result is null, even when another interim move is listed after it.
            break;
        }
    if (interim == nullptr)
        return nullptr;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == Role::kInterimConstructBridge &&
                                          task->HasFollowingTask(interim))
            return task;
    return nullptr;
}

ScenTask* ScenMissionPlan::FindDepotTask(const ScenDepot* depot) const
{
    // A depot's task is its own unit's.
    const ScenRealForce* base = depot != nullptr ? depot->GetOwner() : nullptr;
    // A null depot means any depot: the role alone then decides and the owner is not compared.
    const auto matches = [depot, base](const ScenTask* task) {
        return task != nullptr && task->GetPlanTaskType() == Role::kDepot && (depot == nullptr || task->GetForce() == base);
    };
    for (const CPodIDPtr<ScenTask>& entry : m_firstExtraTasks)
        if (ScenTask* task = entry.Get(); matches(task))
            return task;
    // Tasks held back from the plan are searched last, so a depot task among the first extra tasks
    // takes precedence over a withheld one.
    for (const CPtr<ScenTask>& held : m_withheldSupportTasks)
        if (matches(held.Get()))
            return held.Get();
    return nullptr;
}

bool ScenMissionPlan::HasDepotTask(const ScenDepot* depot) const
{
    const ScenRealForce* base = depot != nullptr ? depot->GetOwner() : nullptr;
    // Withheld support tasks are not looked at here. For a depot whose task is being held back
    // this returns false, while FindDepotTask still returns the task.
    for (const CPodIDPtr<ScenTask>& entry : m_firstExtraTasks)
        if (const ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == Role::kDepot &&
                                                (depot == nullptr || task->GetForce() == base))
            return true;
    return false;
}

bool ScenMissionPlan::HasFirebaseTask(const ScenRealForce* force) const
{
    // A null force asks whether the plan has a firebase at all. Status is not considered.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (const ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == Role::kFirebase &&
                                                (force == nullptr || task->GetForce() == force))
            return true;
    return false;
}

bool ScenMissionPlan::HasIndependentAttack() const
{
    // Any status is accepted, so an independent attack that is already over still counts.
    return FindTaskByRole(Role::kIndependentAttack, true) != nullptr;
}

bool ScenMissionPlan::HasUnfinishedTasks() const
{
    const FPDateTime now = QueryNow();
    // Three things must hold together: the task is live, it is not one of the listed tasks, and
    // its end lies strictly after now. A task that is still current but ends at this very minute
    // is no longer unfinished.
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (const ScenTask* task = entry.Get();
            task != nullptr && QueryIsLive(*task) && !ContainsListedTask(task) && task->GetEndTime() > now)
            return true;
    return false;
}

bool ScenMissionPlan::HasMoveWithFormation(std::int32_t formationType, const ScenTask* given) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        // A given task narrows the question to that single entry, and it must still be in the
        // plan's list to be found. With null every unlisted move is examined.
        if (task == nullptr || (given != nullptr && task != given) || ContainsListedTask(task) ||
            task->GetType() != TaskType::kMove)
            continue;
        // The formation is looked for on the moves that follow this task, which the task itself
        // searches, not on the task's own settings.
        if (task->HasFollowingMoveInFormation(formationType))
            return true;
    }
    return false;
}

bool ScenMissionPlan::HasMoveTaskForRoute(const ScenTask* requiredTask, std::int32_t routeKind) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->GetType() != TaskType::kMove || ContainsListedTask(task))
            continue;
        if (requiredTask != nullptr && task != requiredTask)
            continue;
        // kAnyRouteKind switches off the comparison, so the mere presence of a fitting move is
        // enough.
        if (routeKind == kAnyRouteKind || task->GetRouteType() == routeKind)
            return true;
    }
    return false;
}

std::int32_t ScenMissionPlan::CountActiveFirstExtraTasks() const
{
    std::int32_t count = 0;
    // Depot and static defence tasks are left out of the count by their role. The status of the
    // others is not examined.
    for (const CPodIDPtr<ScenTask>& entry : m_firstExtraTasks)
        if (const ScenTask* task = entry.Get();
            task != nullptr && task->GetPlanTaskType() != Role::kDepot && task->GetPlanTaskType() != Role::kStaticDefend)
            ++count;
    return count;
}

bool ScenMissionPlan::HasActiveExtraTasks() const
{
    // Support held back counts as well, so this can be true while the list of first extra tasks is
    // empty.
    return m_withheldTaskCount != 0 || CountActiveFirstExtraTasks() != 0;
}

void ScenMissionPlan::CollectFirebaseTasks(std::vector<ScenTask*>& out) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == Role::kFirebase)
            out.push_back(task);
}

void ScenMissionPlan::CollectIndependentAdvances(std::vector<ScenTask*>& out) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == Role::kIndependentAdvanceToFUP)
            out.push_back(task);
}

void ScenMissionPlan::CollectIndependentDefendsAtFUP(std::vector<ScenTask*>& out) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks)
        if (ScenTask* task = entry.Get(); task != nullptr && task->GetPlanTaskType() == Role::kIndependentDefendAtFUP)
            out.push_back(task);
}

// The two switches work independently: anyStatus lets in attacks that are no longer live, and
// skipIndependent drops those with the independent role. Results are appended in list order, and
// what the caller already has in the vector stays.
void ScenMissionPlan::CollectAttackTasks(std::vector<ScenTask*>& out, bool anyStatus, bool skipIndependent) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || !QueryIsAttack(*task) || (!anyStatus && !QueryIsLive(*task)))
            continue;
        if (skipIndependent && task->GetPlanTaskType() == Role::kIndependentAttack)
            continue;
        out.push_back(task);
    }
}

void ScenMissionPlan::CollectBombardCandidates(std::vector<ScenTask*>& out) const
{
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || !QueryIsLive(*task) || task->GetType() != TaskType::kDefend ||
            task->GetPlanTaskType() != Role::kUnspecified)
            continue;
        const ScenForceGroup* group = task->GetForceGroup();
        // The group must exist and be empty, which leaves defenders that stand alone. A task
        // without any group object is passed over, not taken for a lone one.
        if (group == nullptr || !group->IsEmpty())
            continue;
        const ScenRealForce* force = task->GetForce();
        // The force must be free to take on a bombardment now: on the map, not static, and not
        // busy resting, refuelling or reorganising.
        if (force == nullptr || !force->IsOnMap() || force->IsStatic() || force->IsResting(false) ||
            force->IsRefueling() || force->IsReorganising(false) || !force->CanBombard())
            continue;
        const EstabForce* estab = force->GetEstab();
        // The reach must exceed the limit: 5000 metres is not enough, 5001 is.
        if (estab != nullptr && estab->GetBombardMaxRange(1) > kQueryBombardReach)
            out.push_back(task);
    }
}

FPDateTime ScenMissionPlan::GetLatestTaskEnd(bool skipFirstExtra, bool skipSecondExtra,
                                             bool skipUnreachableDefends) const
{
    // Zero is both the floor for the maximum and the answer when no task qualifies, so callers
    // must not take it for a real end time.
    FPDateTime latest = FPZeroDateTime;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || !QueryIsLive(*task) || (skipFirstExtra && ContainsListedTask(task)) ||
            (skipSecondExtra && IsInSecondExtraTaskList(task)) ||
            (skipUnreachableDefends && task->GetPlanTaskType() == Role::kUnreachableDefend))
            continue;
        latest = std::max(latest, task->GetEndTime());
    }
    return latest;
}

bool ScenMissionPlan::IsObjectiveSelfAssigned() const
{
    const ScenTask* objective = GetObjectiveTask();
    const ScenOpPlan* opPlan = GetOpPlan();
    if (objective == nullptr || opPlan == nullptr)
        return false;
    // The null check matters, because an objective without an assigner would otherwise compare
    // equal to a missing headquarters.
    const ScenRealForce* hq = opPlan->GetHQ();
    return hq != nullptr && objective->GetAssigner() == hq;
}

bool ScenMissionPlan::IsSubjectOtherThanHQ() const
{
    const ScenOpPlan* opPlan = GetOpPlan();
    // A missing operation plan stands for a null headquarters. The answer is then true if the plan
    // has a subject, and false if that is missing too.
    return (opPlan != nullptr ? opPlan->GetHQ() : nullptr) != GetPlanSubject();
}

bool ScenMissionPlan::IsFormationObjective() const
{
    const ScenTask* objective = GetObjectiveTask();
    return objective != nullptr && GetPlanSubject() != objective->GetForce() && objective->GetForceFormation() != nullptr;
}

bool ScenMissionPlan::TestTaskFlag(const ScenTask* task) const
{
    // Null stands for the mission task. The objective further down is consulted only if there is
    // no mission task either.
    if (task == nullptr)
        task = GetMissionTask();
    if (task != nullptr)
        return task->HasFormationSubGroup();
    const ScenTask* objective = GetObjectiveTask();
    return objective != nullptr && objective->GetForce() != GetPlanSubject() &&
           objective->GetFormationType() != kQueryFormationNone;
}

FPDateTime ScenMissionPlan::GetAttackHHour(bool useOwnHHours, bool skipIndependent) const
{
    return GetAttackHHourAt(useOwnHHours, skipIndependent, 0);
}

FPDateTime ScenMissionPlan::GetAttackHHourAt(bool useOwnHHours, bool skipIndependent, std::int32_t depth) const
{
    const ScenTask* mission = GetMissionTask();
    // Zero means there is no H-hour. The depth limit ends the descent through subordinate plans
    // even if damaged data makes them point back at each other.
    if (depth >= kMaxPlanDepth || mission == nullptr || !IsSubjectAttacking() || !QueryIsAttack(*mission))
        return FPZeroDateTime;
    // The limit doubles as the mark for nothing found: best starts there, and a value not below it
    // is turned into zero on return.
    const FPDateTime limit = QueryEndPlusOne();
    FPDateTime best = limit;
    const bool lacksAssault = mission->LacksAssaultPhase();
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // When the mission has its own assault phase, the hour comes from this plan's assault task
        // alone. The flags for own H-hours and independent attacks then have no effect.
        if (!lacksAssault) {
            // The last Assault's start-at time stands, set or not.
            if (task->GetType() == TaskType::kAssault)
                best = task->GetStartAtTime();
            continue;
        }
        if (!QueryIsAttack(*task) || (skipIndependent && task->GetPlanTaskType() == Role::kIndependentAttack))
            continue;
        FPDateTime hour = FPZeroDateTime;
        // With own H-hours the times set on the attack tasks are taken as they stand. Otherwise
        // each subordinate's plan is asked first, and the task's own hour serves only when that
        // plan gives none or does not exist.
        if (useOwnHHours) {
            if (task->HasHHour())
                hour = task->GetHHour();
        } else {
            const ScenMissionPlan* below = QueryOwnPlan(*task);
            if (below == nullptr) {
                const ScenRealForce* force = task->GetForce();
                const ScenOpPlan* opPlan = force != nullptr ? force->GetOpPlan() : nullptr;
                below = opPlan != nullptr ? opPlan->FindMissionPlanForTask(*task) : nullptr;
            }
            if (below != nullptr) {
                hour = below->GetAttackHHourAt(useOwnHHours, skipIndependent, depth + 1);
                if (hour == FPZeroDateTime && task->HasHHour())
                    hour = task->GetHHour();
            } else if (task->HasHHour()) {
                hour = task->GetHHour();
            }
        }
        // The earliest hour wins, and attacks without one are ignored. Subordinate hours of 06:00,
        // none and 05:30 give 05:30.
        if (hour != FPZeroDateTime && hour < best)
            best = hour;
    }
    return best < limit ? best : FPZeroDateTime;
}

bool ScenMissionPlan::IsAssaultUnderway(bool throughSubordinates) const
{
    return IsAssaultUnderwayAt(throughSubordinates, 0);
}

bool ScenMissionPlan::IsAssaultUnderwayAt(bool throughSubordinates, std::int32_t depth) const
{
    // Only a current plan can have an assault in progress. The status test is repeated at each
    // level, so a subordinate plan that is not current ends the search on its branch.
    if (depth >= kMaxPlanDepth || m_status != kStatusCurrent || GetPlanSubject() == nullptr)
        return false;
    const ScenTask* mission = GetMissionTask();
    const bool lacksAssault = mission != nullptr && mission->LacksAssaultPhase();
    if (IsSubjectAttacking()) {
        for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
            const ScenTask* task = entry.Get();
            if (task == nullptr || task->GetStatus() != TaskStatus::kCurrent)
                continue;
            // A mission without its own assault phase leaves the assault to its subordinates, so
            // the question goes down to the plans made for the attack tasks. Otherwise a current
            // assault task in this plan settles it.
            if (lacksAssault) {
                const ScenMissionPlan* below = QueryIsAttack(*task) ? QueryOwnPlan(*task) : nullptr;
                if (below != nullptr && below->IsAssaultUnderwayAt(throughSubordinates, depth + 1))
                    return true;
            } else if (task->GetType() == TaskType::kAssault) {
                return true;
            }
        }
        // For an attacking subject the answer is final here. The wider search below, which
        // throughSubordinates opens, is for subjects that are not attacking themselves.
        return false;
    }
    if (!throughSubordinates)
        return false;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task->GetStatus() != TaskStatus::kCurrent)
            continue;
        if (const ScenMissionPlan* below = QueryOwnPlan(*task)) {
            // A task with a plan below is judged by that plan alone. The check of its force group
            // is made only where no plan exists.
            if (below->IsAssaultUnderwayAt(throughSubordinates, depth + 1))
                return true;
        } else if (const ScenForceGroup* group = task->GetForceGroup(); group != nullptr && HasAssaultUnderway(*group, *task)) {
            return true;
        }
    }
    return false;
}

bool ScenMissionPlan::IsReadyToAssault(bool countAll, bool acceptFutureAtFUP) const
{
    return IsReadyToAssaultAt(countAll, acceptFutureAtFUP, 0);
}

bool ScenMissionPlan::IsReadyToAssaultAt(bool countAll, bool acceptFutureAtFUP, std::int32_t depth) const
{
    if (depth >= kMaxPlanDepth || m_status != kStatusCurrent || !IsSubjectAttacking())
        return false;
    const ScenTask* mission = GetMissionTask();
    const bool lacksAssault = mission != nullptr && mission->LacksAssaultPhase();
    std::int32_t ready = 0;
    std::int32_t subordinates = 0;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || !QueryIsLive(*task))
            continue;
        // As with the assault itself, a mission without an assault phase is judged by its
        // subordinates. Attack tasks whose forces have made no plan are neither counted as
        // subordinates nor able to block the result.
        if (lacksAssault) {
            const ScenMissionPlan* below = QueryIsAttack(*task) ? QueryOwnPlan(*task) : nullptr;
            if (below == nullptr)
                continue;
            ++subordinates;
            if (below->IsReadyToAssaultAt(countAll, acceptFutureAtFUP, depth + 1)) {
                if (!countAll)
                    return true;
                ++ready;
            }
            continue;
        }
        if (task->GetPlanTaskType() != Role::kFUPReorg)
            continue;
        // A reorganisation at the FUP that is already current is proof enough, whatever the two
        // flags say.
        if (task->GetStatus() == TaskStatus::kCurrent)
            return true;
        const ScenRealForce* force = task->GetForce();
        // A reorganisation that is still to come counts only on request, and only if the force
        // stands exactly on the task's location and is neither bunkering down, refuelling nor
        // resting.
        if (!acceptFutureAtFUP || force == nullptr || force->GetLocation() != task->GetLocation() ||
            force->IsBunkeringDown() || force->IsRefueling() || force->IsResting(false))
            continue;
        const ScenTask* current = force->GetTask();
        if (current == nullptr)
            continue;
        const ScenMissionPlan* currentPlan = current->GetMissionPlan();
        const ScenTask* boss = currentPlan != nullptr ? currentPlan->GetBossTask() : nullptr;
        // What the force is doing now must fit as well. Under a boss task it must be on its
        // advance to the FUP, or have that boss task from this plan's subject; without one it must
        // be holding or defending.
        if (boss != nullptr) {
            if (boss->GetPlanTaskType() == Role::kAdvanceToFUP || current->GetPlanTaskType() == Role::kAdvanceToFUP ||
                boss->GetAssigner() == GetPlanSubject())
                return true;
        } else if (current->GetType() == TaskType::kHold || current->GetType() == TaskType::kDefend) {
            return true;
        }
    }
    // Reached with countAll, this demands that all counted subordinates are ready. With three
    // attacks of which two have plans, both ready, it compares 2 with 2 and is true. With no
    // subordinate plans the answer is false.
    return lacksAssault && countAll && subordinates > 0 && ready == subordinates;
}

bool ScenMissionPlan::IsInFinalReorg() const
{
    return IsInFinalReorgAt(0);
}

bool ScenMissionPlan::IsInFinalReorgAt(std::int32_t depth) const
{
    if (depth >= kMaxPlanDepth || !IsSubjectAttacking())
        return false;
    const ScenTask* mission = GetMissionTask();
    const bool lacksAssault = mission != nullptr && mission->LacksAssaultPhase();
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || task->GetStatus() != TaskStatus::kCurrent)
            continue;
        // The final reorganisation is also looked for one level down when the mission has no
        // assault phase. Only current tasks are followed, so one that is merely planned does not
        // count.
        if (lacksAssault) {
            const ScenMissionPlan* below = QueryIsAttack(*task) ? QueryOwnPlan(*task) : nullptr;
            if (below != nullptr && below->IsInFinalReorgAt(depth + 1))
                return true;
        } else if (task->GetPlanTaskType() == Role::kFinalReorg) {
            return true;
        }
    }
    return false;
}

bool ScenMissionPlan::IsAttackInCloseRange() const
{
    return IsAttackInCloseRangeAt(0);
}

bool ScenMissionPlan::IsAttackInCloseRangeAt(std::int32_t depth) const
{
    ScenTask* mission = GetMissionTask();
    if (depth >= kMaxPlanDepth || mission == nullptr || !IsSubjectAttacking())
        return false;
    const FPPoint<std::int32_t> objective = mission->GetLocation();
    if (!mission->LacksAssaultPhase()) {
        ScenTask* assault = FindTaskByRole(Role::kAssault, true);
        // The assault task may have any status, but it must have a force; failing that, the
        // mission task supplies the force and its values. The distance is measured to the
        // mission's location in either case.
        ScenTask* used = assault != nullptr && assault->GetForce() != nullptr ? assault : mission;
        const ScenRealForce* force = used->GetForce();
        if (force == nullptr)
            return false;
        const ScenForceGroupValues* values = used->GetForceGroupValues(true);
        // Halved: the force is attacking.
        return IsWithinCloseRange(objective, force->GetLocation(), values != nullptr ? values->personnel : 0, true);
    }
    std::int32_t attacks = 0;
    std::int32_t close = 0;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr || !QueryIsLive(*task) || !QueryIsAttack(*task))
            continue;
        const ScenMissionPlan* below = QueryOwnPlan(*task);
        if (below == nullptr)
            continue;
        ++attacks;
        if (below->IsAttackInCloseRangeAt(depth + 1))
            ++close;
    }
    // Half of the attacks with plans of their own must be close. One of two gives 0.5 and passes,
    // one of three does not. The test for zero comes first, so the ratio is never formed without
    // attacks.
    return attacks > 0 && CPodFloat::FromRatio(close, attacks) >= CPodFloat(0.5);
}

FPDuration ScenMissionPlan::GetPlannedDuration(bool byRoute) const
{
    const ScenRealForce* subject = GetPlanSubject();
    const ScenTask* task = FindFirstTaskOfForce(subject);
    if (task == nullptr)
        return FPDuration();
    // The first task's type decides for the whole chain: only if it is a move are the routes of
    // the tasks timed, including those further along.
    const std::int32_t firstType = task->GetType();
    const ScenForceGroupValues* values = task->GetForceGroupValues(true);
    // The slowest speed of the first task's group is used for every routed task in the chain.
    // Without values a speed of 1 stands in.
    const CPodFloat speed = values != nullptr ? values->minSpeed[0] : CPodFloat(1);
    const FPDateTime now = QueryNow();
    FPDuration total;
    // A chain of following tasks through damaged data ends in time.
    for (std::int32_t step = 0; task != nullptr && step < kMaxPlanDepth; ++step) {
        // A routed task counts its travel time. Otherwise one already begun counts only what
        // remains, and one still to come counts its full span with the end minute included: 10:00
        // to 10:59 makes 60 minutes.
        if (byRoute && firstType == TaskType::kMove && task->HasRoute())
            total += task->GetRoute().GetTravelTime(speed);
        else if (task->GetStartTime() < now)
            total += task->GetRemainingTime();
        else
            total += (task->GetEndTime() + FPDuration(1)) - task->GetStartTime();
        task = task->FindFollowingTaskOfForce(subject);
    }
    return total;
}

FPPoint<std::int32_t> ScenMissionPlan::GetSubjectTaskPosition() const
{
    const ScenTask* objective = GetObjectiveTask();
    // AssessPaceAt uses this position as its target and, for a later mission, as the starting
    // point. A null point there makes it start from where the head stands.
    if (objective == nullptr)
        return FPNullPoint;
    FPPoint<std::int32_t> point = objective->GetLocation();
    const ScenRealForce* subject = GetPlanSubject();
    if (subject == nullptr || objective->GetForce() == subject)
        return point;
    const ScenForceFormation* formation = objective->GetForceFormation();
    const ScenFormationSubGroup* subGroup = nullptr;
    if (formation != nullptr)
        for (const CPodIDPtr<ScenFormationSubGroup>& entry : formation->GetSubGroupIterator())
            if (const ScenFormationSubGroup* candidate = entry.Get(); candidate != nullptr && candidate->GetHead() == subject) {
                subGroup = candidate;
                break;
            }
    // A subject that has no place in the formation is sent to the objective itself.
    if (subGroup == nullptr)
        return point;
    const std::int32_t type = objective->GetFormationType();
    if (type == kQueryFormationInSitu || type == kQueryFormationUnspecified ||
        subGroup->GetRole() == kQuerySubGroupInSituGuard || subGroup->GetRole() == kQuerySubGroupInSituFiller)
        return subject->GetLocation();
    // The offset is stored relative to the formation, so it must be turned by the objective's
    // facing before it is added to the location. Without the turn the slot would be right only for
    // a facing of zero.
    FPPolarCoord<std::int32_t> offset = subGroup->GetOffset();
    offset.Rotate(objective->GetFacing());
    return point + FPPoint<std::int32_t>(offset);
}
