// Applying a slip or a crib: the recorded times go onto the tasks, each
// plan's objective, mission and dependent tasks follow their stage, and the
// other headquarters whose plans moved pass the new times down.

#include "planning/ScenPlanSlippage.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Carries the new times of a working set over to the tasks in three passes. The first writes the
// recorded stages, the second fits each moved plan's objective, then its mission, then its
// dependent tasks to the stage, and the third has the other units replan. Each pass runs backwards
// through the records, so in a slip the highest plan is finished first. That order matters,
// because an objective can copy its boss task's times, the mission can take the objective's
// H-hour, and the dependent tasks follow the finished mission.
constexpr FPDuration kApplyOneMinute = FPDuration::FromMinutes(1);

bool ApplyIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// The zero time stands for a time that is not set, so it must not be written onto a task as if it
// were a real one.
bool ApplyIsPresent(FPDateTime time)
{
    return time != FPZeroDateTime;
}

void ApplyStamp(ScenTask& task, FPDateTime now)
{
    // Both callers do this once, after their last setter and only if a time or the rate really
    // changed; untouched tasks keep their old stamp.
    task.RaisePlannerValue(1);
    task.SetTimestamp(now, true);
}

// The Start and start-at rules an objective or mission task follows: a start
// still ahead is not kept before the plan's earliest start, and the start-at
// time keeps its lead over the start.
void ApplyAlignStart(ScenTask& task, FPDateTime planEarliestStart, FPDateTime now)
{
    const FPDateTime nextMinute = now + kApplyOneMinute;
    // Both times are read before SetStart, so the lead below is measured between the old Start and
    // the old start-at time.
    const FPDateTime start = task.GetStartTime();
    const FPDateTime startAt = task.GetStartAtTime();
    if (start > nextMinute && start < planEarliestStart)
        task.SetStart(planEarliestStart);
    if (startAt > nextMinute) {
        // Modular arithmetic keeps a start-at before the start right too.
        const FPDuration lead = ApplyIsPresent(startAt) ? startAt - start : FPDuration();
        FPDateTime value;
        // A Start of 10:00 with a start-at of 10:15 and a plan start of 10:20 gives a start-at of
        // 10:35. If the Start has passed, the start-at time moves by the distance from the next
        // minute to the plan start: with now 10:00, a Start of 9:51, a start-at of 10:11 and a
        // plan start of 10:05, it becomes 10:05 + 20 - 10 = 10:15.
        if (start > nextMinute)
            value = planEarliestStart + lead;
        else if (planEarliestStart < nextMinute)
            value = startAt;
        else
            value = planEarliestStart + lead - (nextMinute - start);
        task.SetStartAtTime(value);
    }
}

// The times a dependent task follows.
struct ApplyReference
{
    FPDateTime start;
    FPDateTime end;
    FPDateTime hHour;
    FPDateTime startAt;
};

ApplyReference ApplyReferenceOf(const ScenTask& task)
{
    return {task.GetStartTime(), task.GetEndTime(), task.GetHHour(), task.GetStartAtTime()};
}

// The time moves to the reference only the way the plan moved: later on a
// delay, earlier on an advance.
FPDateTime ApplyFollow(FPDateTime own, FPDateTime reference, std::int32_t direction)
{
    // On a delay to 10:10 a task at 10:00 moves to 10:10, while one at 10:20 stays: the reference
    // never pulls a time against the plan's direction.
    if ((direction == SlipPlanRecord::kDirectionDelay && reference > own) ||
        (direction == SlipPlanRecord::kDirectionAdvance && reference < own))
        return reference;
    return own;
}

// Brings one extra or unreachable task into line with the reference. The
// tasks acting apart from the main body start no earlier than the next
// minute and, on a delay, only later than now.
void ApplyAlignDependent(ScenTask& task, const ApplyReference& reference, std::int32_t direction, FPDateTime now,
                         bool apart)
{
    const FPDateTime nextMinute = now + kApplyOneMinute;
    const FPDateTime start = task.GetStartTime();
    const FPDateTime end = task.GetEndTime();
    const FPDateTime hHour = task.GetHHour();
    const FPDateTime startAt = task.GetStartAtTime();
    const bool future = task.GetStatus() == TaskStatus::kFuture;
    bool changed = false;
    // Only a task not yet begun can have its Start moved; the End below may still move for a
    // running one.
    if (start > now && future && start != reference.start) {
        FPDateTime value = start;
        if (!apart) {
            if (reference.start > now)
                value = ApplyFollow(start, reference.start, direction);
        } else if (direction == SlipPlanRecord::kDirectionDelay && reference.start > start && reference.start > now) {
            value = reference.start;
        } else if (direction == SlipPlanRecord::kDirectionAdvance && reference.start < start) {
            // With now at 10:00, a reference Start of 9:50 brings the task to 10:01. A task of the
            // main body stays where it is in that case, since its branch asks for a reference
            // still ahead.
            value = std::max(reference.start, nextMinute);
        }
        if (value != start && ApplyIsPresent(value)) {
            task.SetStart(value);
            changed = true;
        }
    }
    if (end > now && end != reference.end) {
        const FPDateTime value = ApplyFollow(end, reference.end, direction);
        // An unset reference End is earlier than any real one, so on an advance ApplyFollow would
        // return it; the check keeps it off the task.
        if (value != end && ApplyIsPresent(value)) {
            task.SetEnd(value);
            changed = true;
        }
    }
    if (hHour > now) {
        // Read back from the task, not from the local copy, so that the H-hour lands on the Start
        // just written above.
        const FPDateTime value = task.GetStartTime();
        if (value != hHour && ApplyIsPresent(value)) {
            task.SetHHour(value);
            changed = true;
        }
    }
    if (startAt > now && startAt != reference.startAt && reference.startAt > now) {
        const FPDateTime value = ApplyFollow(startAt, reference.startAt, direction);
        if (value != startAt && ApplyIsPresent(value)) {
            task.SetStartAtTime(value);
            changed = true;
        }
    }
    if (changed)
        ApplyStamp(task, now);
}

// The assault waits for the objective's H-hour; the follow-on task of the
// assault's force starts a minute after it, or goes when no time is left.
void ApplyMoveAssault(ScenMissionPlan& plan, const ScenTask& mission, FPDateTime hHour)
{
    ScenTask* assault = plan.FindAssaultTask(false);
    // A Start already at the H-hour counts as done, and the following task is then not touched
    // either.
    if (assault == nullptr || assault->GetStartTime() == hHour)
        return;
    assault->SetStart(hHour);
    if (assault->GetHHour() != hHour)
        assault->SetHHour(hHour);
    if (assault->GetStartAtTime() != hHour)
        assault->SetStartAtTime(hHour);
    if (!(assault->GetEndTime() < hHour))
        return;
    const FPDateTime missionEnd = mission.GetEndTime();
    // The old End now lies before the new Start, so the assault is cut to one minute, or less if
    // the mission ends sooner.
    const FPDateTime assaultEnd = std::min(hHour + kApplyOneMinute, missionEnd);
    assault->SetEnd(assaultEnd);
    if (assault->HasNoFollowingTask())
        return;
    ScenTask* next = assault->FindFollowingTaskOfForce(assault->GetForce());
    if (next == nullptr)
        return;
    if (assaultEnd < missionEnd && assaultEnd + kApplyOneMinute <= missionEnd) {
        // Has to be taken before the Start is overwritten. The extra minute makes up for adding
        // the length to assaultEnd and not to nextStart. With an H-hour of 12:00, a mission End of
        // 13:00 and a follow-on of 11:00 to 11:30, the length is 31, the new Start 12:02 and the
        // new End 12:01 + 31 = 12:32, again half an hour.
        const FPDuration length = next->GetEndTime() + kApplyOneMinute - next->GetStartTime();
        const FPDateTime nextStart = assaultEnd + kApplyOneMinute;
        next->SetStart(nextStart);
        next->SetStartAtTime(nextStart);
        next->SetHHour(nextStart);
        // A follow-on whose End still lies at or after the new Start keeps that End and just
        // becomes shorter.
        if (next->GetEndTime() < next->GetStartTime())
            next->SetEnd(std::min(assaultEnd + length, missionEnd));
    } else {
        // Reached, for instance, when the mission ends at 12:01 after an H-hour of 12:00. The task
        // is taken out of the plan before it is deleted.
        plan.RemovePlanTask(next);
        next->Delete();
    }
}

// Runs after the first pass of ApplySlippage, so a boss task whose plan is in the set already has
// its new times. If that plan is not in the set, the objective is fitted to its own plan's span
// instead.
void ApplyObjective(ScenMissionPlan& plan, ScenTask& objective, const ScenTask* boss, bool bossPlanInSet,
                    FPDateTime planEarliestStart, FPDateTime planLatestEnd, FPDateTime now)
{
    // An objective that is the boss task's copy takes the boss task's times.
    if (boss != nullptr && bossPlanInSet && boss->GetType() == objective.GetType() &&
        objective.GetLocation() == boss->GetLocation() && objective.GetForceGroup() != nullptr &&
        boss->GetForceGroup() != nullptr && objective.GetForceGroup()->IsEqual(*boss->GetForceGroup())) {
        if (objective.GetStartTime() != boss->GetStartTime())
            objective.SetStart(boss->GetStartTime());
        if (objective.GetEndTime() != boss->GetEndTime())
            objective.SetEnd(boss->GetEndTime());
        if (objective.GetHHour() != boss->GetHHour())
            objective.SetHHour(boss->GetHHour());
        if (objective.GetStartAtTime() != boss->GetStartAtTime())
            objective.SetStartAtTime(boss->GetStartAtTime());
        return;
    }
    // The times as they stood before this step wrote any.
    const bool hadHHour = objective.HasHHour();
    const FPDateTime end = objective.GetEndTime();
    const FPDateTime hHour = objective.GetHHour();
    ApplyAlignStart(objective, planEarliestStart, now);
    // The End is only ever pushed out here. An objective ending at 12:00 goes to 12:10 with the
    // plan, but stays at 12:00 when the plan now ends at 11:40.
    if (end >= now && end < planLatestEnd)
        objective.SetEnd(planLatestEnd);
    if (hHour > now) {
        if (hadHHour) {
            // The plan's attack H-hour comes first, then the boss task's; if neither is set the
            // old H-hour stays.
            const FPDateTime attack = plan.GetAttackHHour(true, true);
            if (ApplyIsPresent(attack))
                objective.SetHHour(attack);
            else if (boss != nullptr && boss->HasHHour())
                objective.SetHHour(boss->GetHHour());
        } else {
            objective.SetHHour(objective.GetStartTime());
        }
    }
}

// Expects the objective to be finished, because a mission waiting with it takes over its H-hour
// and moves the assault to it.
void ApplyMission(ScenMissionPlan& plan, ScenTask& mission, const ScenTask* objective, const ScenTask* boss,
                  std::int32_t direction, FPDateTime planEarliestStart, FPDateTime planLatestEnd, FPDateTime now)
{
    const bool hadHHour = mission.HasHHour();
    const FPDateTime end = mission.GetEndTime();
    const FPDateTime hHour = mission.GetHHour();
    ApplyAlignStart(mission, planEarliestStart, now);
    // Unlike the objective's, this End also comes in on an advance: 14:00 becomes 13:40 when the
    // plan's last task now ends at 13:40.
    if (end >= now && (end < planLatestEnd || (direction == SlipPlanRecord::kDirectionAdvance && end > planLatestEnd)))
        mission.SetEnd(planLatestEnd);
    if (!(hHour > now))
        return;
    if (!hadHHour) {
        mission.SetHHour(mission.GetStartTime());
    } else if (objective == nullptr || !objective->IsWaitingForHHour()) {
        const FPDateTime attack = plan.GetAttackHHour(true, true);
        if (ApplyIsPresent(attack))
            mission.SetHHour(attack);
        else if (boss != nullptr && boss->HasHHour())
            mission.SetHHour(boss->GetHHour());
    } else {
        const FPDateTime objectiveHHour = objective->GetHHour();
        // Once the assault is underway neither the mission's H-hour nor the assault is moved any
        // more.
        if (hHour != objectiveHHour && !plan.IsAssaultUnderway(false)) {
            mission.SetHHour(objectiveHHour);
            ApplyMoveAssault(plan, mission, objectiveHHour);
        }
    }
}

// The tasks of a list that are live, taken before any of them changes: a
// deletion on the way must not shift the walk.
std::vector<CPtr<ScenTask>> ApplyLiveTasks(const ScenMissionPlan::TaskList& list)
{
    std::vector<CPtr<ScenTask>> tasks;
    for (const CPodIDPtr<ScenTask>& entry : list)
        if (ScenTask* task = entry.Get(); task != nullptr && ApplyIsLive(*task))
            tasks.emplace_back(task);
    return tasks;
}
} // namespace

void ScenPlanSlippage::WriteStageToTasks(const SlipStageRecord& stage)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    for (const SlipTaskRecord& record : stage.tasks) {
        ScenTask* task = record.task.Get();
        // A task deleted since it was recorded has nothing left to move.
        if (task == nullptr || task->GetDatabase() == nullptr)
            continue;
        // Each value is compared before it is set, so a task whose record was held or left
        // unshifted is neither written nor stamped.
        bool changed = false;
        if (task->GetStartTime() != record.start) {
            task->SetStart(record.start);
            changed = true;
        }
        if (task->GetEndTime() != record.end) {
            task->SetEnd(record.end);
            changed = true;
        }
        if (task->GetHHour() != record.hHour) {
            task->SetHHour(record.hHour);
            changed = true;
        }
        if (task->GetStartAtTime() != record.startAt) {
            task->SetStartAtTime(record.startAt);
            changed = true;
        }
        if (task->GetMoveRate() != record.moveRate) {
            task->SetMoveRate(record.moveRate);
            changed = true;
        }
        if (changed)
            ApplyStamp(*task, now);
    }
}

void ScenPlanSlippage::ApplySlippage(const SlipWorkingSet& set, ScenRealForce* unit)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const std::vector<SlipPlanRecord>& records = set.records;

    // The stages are written for the whole set before any plan is aligned, because the alignment
    // reads times from tasks in other plans, above all the boss task's.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        if (record->stages.empty())
            continue;
        const SlipStageRecord& stage = record->stages.front();
        if (stage.slipApplied > FPDuration() || stage.advanceApplied > FPDuration())
            WriteStageToTasks(stage);
    }

    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        ScenMissionPlan* plan = record->plan.Get();
        const std::int32_t direction = record->GetDirection();
        if (plan == nullptr || direction == SlipPlanRecord::kDirectionNone)
            continue;
        const SlipStageRecord& stage = record->stages.front();
        const ScenTask* boss = plan->GetBossTask();
        ScenTask* objective = plan->GetObjectiveTask();
        ScenTask* mission = plan->GetMissionTask();
        // Decides whether an objective may copy its boss task. Only a boss task whose plan is in
        // the set can have been moved by the first pass.
        const bool bossPlanInSet = boss != nullptr && set.ContainsPlan(boss->GetMissionPlan());
        plan->SetRetimedAt(now);
        if (objective != nullptr)
            ApplyObjective(*plan, *objective, boss, bossPlanInSet, stage.planEarliestStart, stage.planLatestEnd, now);
        if (mission == nullptr)
            continue;
        ApplyMission(*plan, *mission, objective, boss, direction, stage.planEarliestStart, stage.planLatestEnd, now);

        // Taken after ApplyMission, so the dependent tasks follow the mission's new times and not
        // the old ones.
        const ApplyReference missionTimes = ApplyReferenceOf(*mission);
        for (const CPtr<ScenTask>& task : ApplyLiveTasks(plan->GetFirstExtraTasks())) {
            // A depot follows the objective and the other tasks of this list the mission, so a
            // depot in a plan without an objective stays as it is.
            const bool depot = task->GetPlanTaskType() == ScenPlanRole::kDepot;
            if (depot && objective == nullptr)
                continue;
            ApplyAlignDependent(*task, depot ? ApplyReferenceOf(*objective) : missionTimes, direction, now, false);
        }
        for (const CPtr<ScenTask>& task : ApplyLiveTasks(plan->GetSecondExtraTasks())) {
            // A linked task in the stage has its times from the first pass, and on a delay linked
            // tasks outside the stage stay put too. On an advance those outside are still aligned,
            // as are tasks without links in both directions.
            if (task->HasTaskLinks() &&
                (stage.ContainsTask(task.Get()) || direction == SlipPlanRecord::kDirectionDelay))
                continue;
            ApplyAlignDependent(*task, missionTimes, direction, now, true);
        }
        for (const CPtr<ScenTask>& task : ApplyLiveTasks(plan->GetPlanTasks()))
            if (task->GetPlanTaskType() == ScenPlanRole::kUnreachableDefend)
                ApplyAlignDependent(*task, missionTimes, direction, now, true);
    }

    // The other headquarters pass the new times to their units as orders.
    for (auto record = records.rbegin(); record != records.rend(); ++record) {
        // Comes last so that each unit replans from finished times. The unit passed in is skipped;
        // from SlipTask that is the owner of the late task's plan.
        ScenRealForce* owner = record->unit.Get();
        if (owner != nullptr && owner != unit)
            owner->GetPlanScheduling().Replan(1, 0, false);
    }
}
