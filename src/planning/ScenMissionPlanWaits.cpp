// Two questions the unit task cycle asks of an attacking mission before it
// brings the attack forward: does the attack stand at its forming-up point
// waiting for its next phase, and has its assault been carried out ahead of
// time? Both walk the plan's tasks and, for a mission without an assault
// phase of its own, the subordinates' attack plans; both only read.

#include "planning/ScenMissionPlan.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <optional>

namespace
{
namespace Role = ScenPlanRole;

constexpr FPDuration kWaitOneMinute = FPDuration::FromMinutes(1);
// The share of a mission's subordinate attacks that must be ready before
// the mission counts as ready: a half (raw 2048).
constexpr CPodFloat kWaitReadyShare = CPodFloat::FromRaw(2048);

bool WaitIsAttack(const ScenTask& task)
{
    return task.GetType() == TaskType::kAttack || task.GetType() == TaskType::kProbe;
}

bool WaitIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

// How long an advance to the plan's forming-up point that is over (or has got
// there) waits for the phase that follows it: the FUP Reorg's start, else,
// when the plan has had one, the Assault's. None for any other task, or when
// that phase is due within the minute.
std::optional<FPDuration> WaitAtFUPOf(const ScenMissionPlan& plan, const ScenTask& task, FPDateTime now)
{
    const std::int32_t role = task.GetPlanTaskType();
    if (role != Role::kAdvanceToFUP && role != Role::kIndependentAdvanceToFUP)
        return std::nullopt;
    const std::int32_t status = task.GetStatus();
    if (status != TaskStatus::kCompleted && !(status == TaskStatus::kCurrent && WaitIsAchieved(task)))
        return std::nullopt;
    FPDateTime next;
    if (const ScenTask* reorg = plan.FindLastFUPReorg()) {
        next = reorg->GetStartTime();
    } else if (const ScenTask* assault = plan.FindAssaultTask(false);
               assault != nullptr && plan.FindTaskByRole(Role::kFUPReorg, true) != nullptr) {
        next = assault->GetStartTime();
    } else {
        return std::nullopt;
    }
    if (next < now + kWaitOneMinute)
        return std::nullopt;
    return next - (now + kWaitOneMinute);
}

// How long a completed or achieved assault is ahead of its time: the rest of
// a Current one. A Completed one answers yes without a wait (set).
std::optional<FPDuration> AssaultAheadOf(const ScenTask& task, FPDateTime now, bool& answer)
{
    if (task.GetType() != TaskType::kAssault)
        return std::nullopt;
    if (task.GetStatus() == TaskStatus::kCompleted) {
        answer = true;
        return std::nullopt;
    }
    if (task.GetStatus() == TaskStatus::kCurrent && WaitIsAchieved(task) && task.GetEndTime() >= now)
        return task.GetEndTime() - now;
    return std::nullopt;
}
} // namespace

bool ScenMissionPlan::IsWaitingAtFUP(FPDuration& wait, const ScenRealForce* caller) const
{
    return IsPhaseWaitAt(false, wait, caller, 0);
}

bool ScenMissionPlan::IsAssaultAheadOfTime(FPDuration& wait, const ScenRealForce* caller) const
{
    return IsPhaseWaitAt(true, wait, caller, 0);
}

bool ScenMissionPlan::IsPhaseWaitAt(bool assaultAhead, FPDuration& wait, const ScenRealForce* caller,
                                    std::int32_t depth) const
{
    wait = FPDuration();
    bool answer = false;
    // A chain of plans deeper than any order of battle is a loop in damaged
    // data: it waits for nothing.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (depth >= kMaxPlanDepth || scenario == nullptr || !IsSubjectAttacking())
        return false;
    const ScenRealForce* subject = GetPlanSubject();
    const ScenTask* mission = GetMissionTask();
    const bool noAssault = mission != nullptr && mission->LacksAssaultPhase();

    if (!assaultAhead && noAssault && !mission->IsWaitingForHHour())
        return false;
    if (caller == nullptr) {
        if (TestTaskFlag(mission))
            return false;
        const ScenTask* boss = GetBossTask();
        if (!assaultAhead && boss != nullptr && boss->HasHHour() && WaitIsAttack(*boss))
            return false;
    } else if (subject->HasPendingOrders(FPZeroDateTime, nullptr)) {
        // New orders are on their way down: the subordinate's plan is about
        // to change.
        return false;
    }

    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime end = scenario->GetEndTime();
    if (now > end - kWaitOneMinute)
        return false;

    // No real wait reaches the scenario's whole length.
    const FPDuration none = (end + kWaitOneMinute) - scenario->GetStartTime() + kWaitOneMinute;
    FPDuration best = none;
    std::int32_t total = 0;
    std::int32_t ahead = 0;
    for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        if (noAssault) {
            if (task->GetStatus() != TaskStatus::kCurrent || !WaitIsAttack(*task) ||
                task->GetPlanTaskType() == Role::kIndependentAttack || ContainsListedTask(task))
                continue;
            ++total;
            const ScenRealForce* force = task->GetForce();
            const ScenOpPlan* opPlan = force != nullptr ? force->GetOpPlan() : nullptr;
            const ScenMissionPlan* below = opPlan != nullptr ? opPlan->FindMissionPlanByBossTask(task) : nullptr;
            if (below == nullptr || below->GetStatus() != kStatusCurrent)
                continue;
            FPDuration belowWait;
            if (below->IsPhaseWaitAt(assaultAhead, belowWait, subject, depth + 1)) {
                best = std::min(best, belowWait);
                if (belowWait > FPDuration())
                    ++ahead;
            }
            continue;
        }
        const std::optional<FPDuration> w =
            assaultAhead ? AssaultAheadOf(*task, now, answer) : WaitAtFUPOf(*this, *task, now);
        if (!w)
            continue;
        best = std::min(best, *w);
        if (*w > FPDuration())
            answer = true;
    }
    if (noAssault && total > 0 && (!assaultAhead || ahead > 0) &&
        CPodFloat::FromRatio(ahead, total) >= kWaitReadyShare)
        answer = true;
    if (answer && best > FPDuration() && best < none)
        wait = best;
    return answer;
}
