// Bringing an attack forward when its forces are ready before the plan's
// times: at the forming-up point early, or with the assault done ahead of
// time.

#include "planning/BringMissionForward.h"

#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <limits>

namespace
{
namespace Role = ScenPlanRole;

constexpr FPDuration kForwardOneMinute = FPDuration::FromMinutes(1);
// The change level of a task that was replaced rather than retimed.
constexpr std::int32_t kForwardNewTaskLevel = 10;
// The attack roles whose end a reserve without a final reorganisation
// waits for.
constexpr std::int32_t kForwardAttackRole = 8;
constexpr std::int32_t kForwardSoakOffRole = 10;

bool ForwardIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

bool ForwardIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

// A time brought earlier by the gain, but never before the next minute.
FPDateTime ForwardEarlier(FPDateTime time, FPDuration gain, FPDateTime nextMinute)
{
    return time > nextMinute + gain ? time - gain : nextMinute;
}

// Retimed, not replaced: a provisional revision.
void ForwardMarkRetimed(ScenTask& task, FPDateTime now)
{
    task.RaisePlannerValue(1);
    task.SetTimestamp(now, true);
}
} // namespace

std::int32_t BringMissionForward(ScenMissionPlan* plan, FPDuration gain, bool reservePath)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (mission == nullptr || scenario == nullptr)
        return ScenMissionPlan::kRetimeUnchanged;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime nextMinute = now + kForwardOneMinute;
    // A gain beyond any scenario's length only brings everything to the next
    // minute; the shift of the plan tasks takes it in signed minutes.
    const FPDuration shift = std::min(gain, FPDuration::FromMinutes(std::numeric_limits<std::int32_t>::max()));

    mission->SetEndTimeAfter(ForwardEarlier(mission->GetEndTime(), shift, nextMinute));
    if (mission->GetHHour() > now) {
        FPDateTime hour = mission->GetStartTime();
        if (mission->HasHHour())
            hour = ForwardEarlier(mission->GetHHour(), shift, nextMinute);
        if (hour != mission->GetHHour())
            mission->SetHHourClamped(hour);
    }

    // A reserve still on its way keeps its own timing until it is placed.
    ScenTask* reserve = plan->FindLastReserve();
    bool reserveBusy = false;
    if (reserve != nullptr)
        for (const CPodIDPtr<ScenTask>& entry : reserve->GetPrecedingTasks())
            if (const ScenTask* task = entry.Get(); task != nullptr && !ForwardIsAchieved(*task)) {
                reserveBusy = true;
                break;
            }
    const std::int32_t result =
        plan->ShiftPlanTasks(-static_cast<std::int32_t>(shift.GetMinutes()), true, false, reserveBusy);

    if (reserveBusy) {
        FPDateTime end = FPZeroDateTime;
        if (const ScenTask* reorg = plan->FindLastFinalReorg(false)) {
            end = reorg->GetEndTime();
        } else if (!reservePath) {
            for (const CPodIDPtr<ScenTask>& entry : reserve->GetLinkedTasks()) {
                const ScenTask* task = entry.Get();
                if (task == nullptr || !ForwardIsLive(*task))
                    continue;
                const std::int32_t role = task->GetPlanTaskType();
                if ((role == kForwardAttackRole || role == Role::kIndependentAttack || role == kForwardSoakOffRole ||
                     role == Role::kAssault) &&
                    task->GetEndTime() > end)
                    end = task->GetEndTime();
            }
        }
        if (end == FPZeroDateTime)
            return kRetimeBossTaskOver;
        const FPDateTime start = reserve->GetStartTime();
        const FPDateTime startAt = reserve->GetStartAtTime();
        reserve->SetEnd(end);
        if (startAt > end)
            reserve->SetStartAtTime(end);
        ForwardMarkRetimed(*reserve, now);
        if (start > end) {
            reserve->SetStart(end);
            reserve->SetHHour(end);
        }
        // Its preparatory tasks end a minute before it starts, never before now.
        const FPDateTime before = reserve->GetStartTime();
        const FPDateTime latest = before > now + kForwardOneMinute ? before - kForwardOneMinute : now;
        for (const CPodIDPtr<ScenTask>& entry : reserve->GetPrecedingTasks()) {
            ScenTask* task = entry.Get();
            if (task == nullptr || !ForwardIsLive(*task))
                continue;
            task->SetEnd(latest);
            if (task->GetStartAtTime() > latest)
                task->SetStartAtTime(latest);
            ForwardMarkRetimed(*task, now);
        }
    }

    if (result < ScenMissionPlan::kRetimeEndedSubordinateTask) {
        ForwardMarkRetimed(*mission, now);
    } else {
        mission->SetPlannerValue(kForwardNewTaskLevel);
        mission->SetTimestamp(now, false);
    }
    return result;
}
