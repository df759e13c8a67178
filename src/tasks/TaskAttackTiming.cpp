// The attack's timing: when the assault force is ready before the planned
// assault time, waiting serves nobody, so the whole attack moves earlier by
// the time it can save.

#include "tasks/TaskAttack.h"

#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// One number keys the due check, the actioned time and the history entry in AdvanceAttackTimings,
// so the three must stay the same.
constexpr std::int32_t kTimingProcedureAdvance = 26;

// These are compared with GetPlanTaskType. The first four steer the time estimate, the reserve
// pair gets its own retiming rules, and independent attacks are left out of the estimate.
constexpr std::int32_t kTimingRoleAdvanceToFormUp = 1;
constexpr std::int32_t kTimingRoleFormUpReorg = 2;
constexpr std::int32_t kTimingRoleAssault = 3;
constexpr std::int32_t kTimingRoleFinalReorg = 4;
constexpr std::int32_t kTimingRoleReserve = 5;
constexpr std::int32_t kTimingRoleAdvanceToReserve = 6;
constexpr std::int32_t kTimingRoleIndependentAttack = 9;

constexpr FPDuration kTimingMinute = FPDuration::FromMinutes(1);

// Without a current scenario this gives the zero time, so callers need no null check of their own.
FPDateTime TimingNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

bool TimingIsAttackOrProbe(const ScenTask* task)
{
    return task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe);
}

// Tasks in another status are neither asked for an estimate nor retimed.
bool TimingIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// The time earlier by the duration, never before the calendar's start (an
// unset time stays unset).
FPDateTime TimingEarlier(FPDateTime time, FPDuration by)
{
    if (!time.IsSet())
        return time;
    // The comparison keeps the subtraction from passing below zero: 30 minutes less 45 gives the
    // zero time, and so does 45 less 45.
    return time.GetMinutes() > by.GetMinutes() ? time - by : FPZeroDateTime;
}
} // namespace

// The caller's value in estimate is both seed and result: it stays when nothing in the plan
// objects, and comes back as the zero time when no time can be given.
void TaskAttack::EstimateAssaultTime(const ScenMissionPlan& plan, FPDateTime planned, FPDateTime& estimate) const
{
    EstimateAssaultTimeAt(plan, planned, estimate, 0);
}

// Works down through the plans of sub-attacks, with one estimate passed by reference through the
// whole walk. A plan may leave it, set it to a minute from now, or set the zero time, which stops
// the walk at every level.
void TaskAttack::EstimateAssaultTimeAt(const ScenMissionPlan& plan, FPDateTime planned, FPDateTime& estimate,
                                       std::int32_t depth) const
{
    const ScenTask* mission = plan.GetMissionTask();
    const ScenRealForce* subject = plan.GetPlanSubject();
    if (subject != nullptr && subject->HasPendingOrders(FPZeroDateTime, nullptr)) {
        estimate = FPZeroDateTime;
        return;
    }
    if (!TimingIsAttackOrProbe(mission)) {
        estimate = FPZeroDateTime;
        return;
    }
    // A plan whose attack is set for another H-hour has no say here: the estimate passes through
    // unchanged instead of being zeroed.
    if (mission->GetHHour() != planned)
        return;
    const FPDateTime now = TimingNow();

    // A mission without an assault phase takes its time from the live sub-attacks instead of an
    // assaulting force; with none of them the estimate stays as it came.
    if (mission->LacksAssaultPhase()) {
        for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
            const ScenTask* attack = entry.Get();
            if (attack == nullptr || !TimingIsLive(*attack) || !TimingIsAttackOrProbe(attack) ||
                attack->GetPlanTaskType() == kTimingRoleIndependentAttack)
                continue;
            const ScenRealForce* attacker = attack->GetForce();
            const ScenOpPlan* opPlan = attacker != nullptr ? attacker->GetOpPlan() : nullptr;
            const ScenMissionPlan* sub = opPlan != nullptr ? opPlan->FindMissionPlanByBossTask(attack) : nullptr;
            // A sub-attack without a current plan of its own, a busy
            // attacker, or plans looping back on themselves (a damaged
            // file) give no time.
            if (sub == nullptr || sub->GetStatus() != ScenMissionPlan::kStatusCurrent ||
                attacker->GetReactionStatus() != kScenReactionNone || depth >= kMaxPlanDepth) {
                estimate = FPZeroDateTime;
                return;
            }
            // The next sub-attack starts from the value this one leaves, and one refusal is enough
            // to refuse for the whole attack. The depth grows by one per plan level, which bounds
            // the recursion.
            EstimateAssaultTimeAt(*sub, planned, estimate, depth + 1);
            if (estimate == FPZeroDateTime)
                return;
        }
        return;
    }

    const ScenRealForce* assaulting = plan.GetAssaultForce(true);
    const ScenTask* current = assaulting != nullptr ? assaulting->GetTask() : nullptr;
    if (current == nullptr) {
        estimate = FPZeroDateTime;
        return;
    }
    // The current task of the assaulting force shows how far the attack has come. An unfinished
    // form-up reorganisation leaves the estimate alone, while an advance to the form-up or an
    // unlisted role gives no time.
    switch (current->GetPlanTaskType()) {
    case kTimingRoleFormUpReorg:
        if (IsFormUpReorgComplete(*current))
            estimate = now + kTimingMinute;
        break;
    case kTimingRoleAssault:
    case kTimingRoleFinalReorg:
        // Only an estimate already in the past is replaced. The seed from AdvanceAttackTimings is
        // a minute ahead, so it passes through.
        if (now > estimate)
            estimate = now + kTimingMinute;
        break;
    case kTimingRoleAdvanceToFormUp:
    default:
        estimate = FPZeroDateTime;
        break;
    }
}

// Retimes the mission first and its plan's tasks second, because the extra tasks are cut to the
// mission's new end.
std::int32_t TaskAttack::AdvanceAttackTimings(ScenTask& mission)
{
    ScenMissionPlan* plan = mission.GetMissionPlan();
    ScenRealForce* force = mission.GetForce();
    if (plan == nullptr || force == nullptr)
        return kCarryOn;
    // A higher attack sets the pace.
    const ScenTask* boss = plan->GetBossTask();
    // A boss task of another type, or an attack without an H-hour, does not hold this mission
    // back.
    if (boss != nullptr && boss->HasHHour() && TimingIsAttackOrProbe(boss))
        return kCarryOn;
    if (!plan->IsReadyToAssault(true, true))
        return kCarryOn;
    const FPDateTime now = TimingNow();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsDue(kTimingProcedureAdvance, now, true))
        return kCarryOn;
    TraceCheck("TaskAttack::AdvanceAttackTimings");

    // Seeded here because EstimateAssaultTime can return without writing. From this seed the
    // result is either a minute from now or the zero time.
    FPDateTime soonest = now + kTimingMinute;
    const FPDateTime planned = plan->GetAttackHHour(false, true);
    if (planned == FPZeroDateTime)
        return kCarryOn;
    EstimateAssaultTime(*plan, planned, soonest);
    // An equal time saves nothing, so only a strictly earlier one goes on.
    if (soonest == FPZeroDateTime || !(soonest < planned))
        return kCarryOn;

    // With now 10:00 and the assault planned for 10:30, soonest is 10:01 and 29 minutes are saved;
    // a mission end of 12:00 becomes 11:31.
    const FPDuration saved = planned - soonest;
    if (mission.HasHHour())
        mission.SetHHour(soonest);
    const FPDateTime missionEnd = TimingEarlier(mission.GetEndTime(), saved);
    if (!(missionEnd > now))
        return kCarryOn;
    mission.SetEnd(missionEnd);
    mission.RaisePlannerValue(10);
    mission.SetTimestamp(now);
    const std::int32_t result = kRetimed;

    // The plan's list may change as tasks end: walk a copy.
    std::vector<ScenTask*> tasks;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks())
        if (ScenTask* task = entry.Get())
            tasks.push_back(task);
    const FPDateTime nextMinute = now + kTimingMinute;
    for (ScenTask* task : tasks) {
        if (!TimingIsLive(*task) || plan->ContainsListedTask(task))
            continue;
        // The old times are read before a setter runs, so each new time is worked out from the
        // original values and not from one already moved.
        const FPDateTime start0 = task->GetStartTime();
        const FPDateTime end0 = task->GetEndTime();
        const FPDateTime hHour0 = task->GetHHour();
        const FPDateTime startAt0 = task->GetStartAtTime();
        FPDateTime start;
        FPDateTime end;
        FPDateTime hHour;
        FPDateTime startAt;
        const std::int32_t role = task->GetPlanTaskType();
        // The move to the reserve position is cut off now: an end equal to the current minute
        // makes the check below end the task.
        if (role == kTimingRoleAdvanceToReserve) {
            start = std::min(start0, now);
            end = now;
            hHour = start;
            startAt = std::min(startAt0, now);
        } else if (role == kTimingRoleReserve) {
            // The reserve takes over at once, and its end stays at least a minute ahead so that
            // the same check does not end it.
            start = std::min(start0, now);
            end = std::max(nextMinute, TimingEarlier(end0, saved));
            hHour = start;
            startAt = std::min(startAt0, now);
        } else if (plan->IsInSecondExtraTaskList(task)) {
            // These tasks are not shifted by the saved time but cut to fit the mission, whose end
            // has already been moved above. Start, H-hour and start-at are then held to the new
            // end.
            end = std::max(nextMinute, std::min(end0, mission.GetEndTime()));
            start = std::min(start0, end);
            hHour = std::min(hHour0, end);
            startAt = std::min(startAt0, end);
        } else {
            // A task under way keeps its start. With 29 minutes saved at 10:00, a start of 10:50
            // becomes 10:21, while 10:10 would fall to 9:41 and is held at 10:00.
            start = start0 > now ? std::max(now, TimingEarlier(start0, saved)) : start0;
            end = std::max(nextMinute, TimingEarlier(end0, saved));
            // Tasks with an H-hour of their own share the new assault time; for the others it
            // follows the start.
            hHour = task->HasHHour() ? soonest : start;
            startAt = startAt0 > now ? std::max(now, TimingEarlier(startAt0, saved)) : startAt0;
        }
        if (start != start0)
            task->SetStart(start);
        if (end != end0)
            task->SetEnd(end);
        if (hHour != hHour0)
            task->SetHHour(hHour);
        if (startAt != startAt0)
            task->SetStartAtTime(startAt);
        // Read back after the setters. Start, H-hour and start-at are pulled to now as well, so
        // none of them lies later than the end.
        if (!(task->GetEndTime() > now)) {
            // Nothing of it is left: it ends now.
            if (task->GetStartTime() > now)
                task->SetStart(now);
            if (task->GetHHour() > now)
                task->SetHHour(now);
            if (task->GetStartAtTime() > now)
                task->SetStartAtTime(now);
            force->GetPlanScheduling().EndTask(*task, 1);
        }
        task->RaisePlannerValue(10);
        task->SetTimestamp(now);
    }
    // Reached only after a retiming, so a refused attempt does not mark the procedure as actioned.
    procedures.SetActioned(kTimingProcedureAdvance, now, FPDuration());
    force->GetActionHistory().RecordProcedure(now, kTimingProcedureAdvance);
    return result;
}
