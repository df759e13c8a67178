// A late task's plan slips: the computation of how much of the delay each
// plan up the chain of command takes, and the finders over the working set.

#include "planning/ScenPlanSlippage.h"

#include "events/ScenReportComposers.h"
#include "forces/ScenRealForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Turns one task's delay into new times for the tasks linked to it, first as records in a working
// set and then, through SlipTask, on the tasks themselves. ComputeSlippageAt gathers the linked
// tasks in a stage, uses the slack before the boss task's End, and hands what is left to the
// assigner's own ScenPlanSlippage, which does the same in its plan and adds its record to the same
// set. The amounts come back down the recursion and each level shifts its own records by what it
// got. The set so holds the late task's plan first and the highest plan last, and ApplySlippage
// walks it backwards for that reason.
constexpr FPDuration kSlipOneMinute = FPDuration::FromMinutes(1);

bool SlipHolds(const std::vector<ScenTask*>& tasks, const ScenTask* task)
{
    return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}
} // namespace

// Expects a set without records: the rootAlone test further down takes a size of one to mean that
// the climb began in this very plan.
FPDuration ScenPlanSlippage::ComputeSlippage(ScenTask* task, FPDuration delay, SlipWorkingSet& set, bool holdLeadStart)
{
    return ComputeSlippageAt(task, delay, set, holdLeadStart, 0);
}

// The early returns all come before a record is added, so a refused task leaves the set as it was.
// The record names m_owner as the plan's unit, which is why a climb has to run on the assigner's
// object and not on this one. The result is at most the delay.
FPDuration ScenPlanSlippage::ComputeSlippageAt(ScenTask* task, FPDuration delay, SlipWorkingSet& set,
                                               bool holdLeadStart, std::int32_t depth)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (task == nullptr || m_owner == nullptr || scenario == nullptr || depth > kMaxDepth)
        return FPDuration();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime scenarioEnd = scenario->GetEndTime();
    if (task->GetEndTime() <= now || task->GetTaskClass() == TaskClass::kPlayerTask ||
        task->GetTaskClass() == TaskClass::kSideTask)
        return FPDuration();
    ScenMissionPlan* plan = task->GetMissionPlan();
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    // A task outside any plan, or a plan with nothing to time against, has
    // nothing to slip.
    if (objective == nullptr)
        return FPDuration();
    ScenTask* boss = plan->GetBossTask();
    // Tasks on these two lists do not count towards the stage's span either; BuildStageRecord
    // leaves them out of the plan's earliest start and latest end.
    if (plan->ContainsListedTask(task) || plan->IsInSecondExtraTaskList(task))
        return FPDuration();
    if (m_owner->HasNewerPendingOrders(FPZeroDateTime, nullptr) ||
        (boss == nullptr && !plan->IsObjectiveSelfAssigned()))
        return FPDuration();

    ScenRealForce* assigner = objective->GetAssigner();
    // The End the stage may grow to without asking anyone: the boss task's, or the objective's own
    // when there is no boss task.
    const FPDateTime bound = boss != nullptr ? boss->GetEndTime() : objective->GetEndTime();
    FPDuration taken;
    // Kept as an index, and the stage is looked up anew through the lambda, because the recursive
    // call appends to set.records and may move its elements. A reference taken here could dangle
    // after the climb.
    const std::size_t planIndex = set.records.size();
    set.records.emplace_back(plan, m_owner);
    plan->SortPlanTasks();
    set.records[planIndex].stages.emplace_back();
    BuildStageRecord(task, set.records[planIndex].stages.back(), holdLeadStart);
    const auto stage = [&set, planIndex]() -> SlipStageRecord& { return set.records[planIndex].stages.back(); };

    // The stage's slack before the boss task's End.
    if (stage().slippable && taken < delay && bound > stage().latestEnd) {
        // With a delay of 10 minutes, a latest End of 12:00 and a bound of 12:06, the plan takes 6
        // minutes itself and 4 remain for the steps below.
        taken += std::min(delay - taken, bound - stage().latestEnd);
        taken = std::min(taken, delay);
    }
    if (taken < delay) {
        FPDuration rest = delay - taken;
        // A plan that answers to nobody above may run on to the scenario's end.
        const ScenSide* side = m_owner->GetSide();
        const bool rootAlone =
            side != nullptr && side->GetOnMapRootForce() == m_owner && set.records.size() == 1;
        if ((plan->IsObjectiveSelfAssigned() || plan->IsSubjectOtherThanHQ() || rootAlone) && bound <= scenarioEnd &&
            (boss == nullptr || boss->GetTaskClass() != TaskClass::kSideTask))
            taken += std::min(rest, scenarioEnd - bound);
        if (taken < delay) {
            // A stage that already overruns the bound needs the boss task to make up the overrun
            // as well. With a bound of 12:00, a latest End of 12:05 and 10 minutes left, 15 are
            // asked for, so that the boss task would end at 12:15, where the shifted stage ends.
            if (stage().latestEnd > bound)
                rest += stage().latestEnd - bound;
            // Stays zero when neither branch applies, for instance when the unit assigned the
            // objective itself and has no player orders flag; the plan then takes just what it
            // found on its own.
            FPDuration passed;
            if (assigner != nullptr && assigner != m_owner) {
                // The boss task slips in its own headquarters' plan; that
                // plan's record joins the set.
                passed = assigner->GetPlanSlippage().ComputeSlippageAt(boss, rest, set, false, depth + 1);
            } else if (m_owner->GetPlayerOrdersFlag() && boss != nullptr) {
                passed = RetimeBossTask(*boss, rest);
            }
            taken = std::min(delay, taken + passed);
        }
    }

    // Below a minute the records keep their old times and slipApplied stays zero, so ApplySlippage
    // does not write this stage.
    if (taken >= kSlipOneMinute) {
        SlipStageRecord& shifted = stage();
        // Another task of the plan may end later than the stage. With a stage End of 12:00, a slip
        // of 10 minutes and another task ending at 13:00, the plan's latest End stays 13:00.
        shifted.planLatestEnd = std::max(shifted.planLatestEnd, shifted.latestEnd + taken);
        shifted.slipApplied = taken;
        for (SlipTaskRecord& record : shifted.tasks) {
            const bool future = record.task != nullptr && record.task->GetStatus() == TaskStatus::kFuture;
            const FPDateTime threshold = future ? now : now + kSlipOneMinute;
            // Must be read before the Start moves, or an H-hour close after the Start would no
            // longer look later than it. With a slip of 5 minutes, a Start of 10:00 and an H-hour
            // of 10:30 become 10:05 and 10:35; an H-hour equal to the Start simply follows it to
            // 10:05.
            const bool hasHHour = record.hHour > record.start;
            if (!record.holdStart && record.start > threshold) {
                record.start += taken;
                if (!record.holdStartAt && record.startAt > threshold)
                    record.startAt += taken;
            }
            if (!record.holdEnd)
                record.end += taken;
            if (record.hHour >= threshold)
                record.hHour = hasHHour ? record.hHour + taken : record.start;
        }
    }
    return taken;
}

// Writes to the boss task at once instead of recording, because no headquarters' plan is climbed
// to here. It uses the current scenario without a check; ComputeSlippageAt has already made sure
// there is one.
FPDuration ScenPlanSlippage::RetimeBossTask(ScenTask& boss, FPDuration shift)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime scenarioEnd = scenario->GetEndTime();
    const bool holdHHour = boss.GetOrderTimingFlag();
    const FPDateTime start = boss.GetStartTime();
    const FPDateTime startAt = boss.GetStartAtTime();
    const FPDateTime hHour = boss.GetHHour();
    const FPDateTime end = boss.GetEndTime();
    const FPDateTime newStart = start > now ? std::min(scenarioEnd, start + shift) : start;
    const FPDateTime newStartAt = startAt > now ? std::min(scenarioEnd, startAt + shift) : startAt;
    const FPDateTime newHHour = hHour > now && !holdHHour ? std::min(scenarioEnd, hHour + shift) : hHour;
    // An H-hour held by the order timing flag and not yet past also pins the End; the Start and
    // start-at time may still move. Once that H-hour is behind, the End can slip again.
    const FPDateTime newEnd = hHour < now || !holdHHour ? std::min(scenarioEnd, end + shift) : end;
    // A time pulled back to the scenario's end counts, as a wrapped shift,
    // larger than any other: the whole shift is then taken.
    FPDuration largest;
    bool written = false;
    if (newStart != start) {
        boss.SetStart(newStart);
        largest = std::max(largest, newStart - start);
        written = true;
    }
    if (newStartAt != startAt) {
        boss.SetStartAtTime(newStartAt);
        largest = std::max(largest, newStartAt - startAt);
        written = true;
    }
    if (newHHour != hHour) {
        boss.SetHHour(newHHour);
        largest = std::max(largest, newHHour - hHour);
        written = true;
    }
    if (newEnd != end) {
        boss.SetEnd(newEnd);
        largest = std::max(largest, newEnd - end);
        written = true;
    }
    if (!written)
        return FPDuration();
    // The time that moved furthest decides. If a shift of 20 minutes meets a scenario end 10
    // minutes after each of the times, they all move 10 and 10 is returned.
    const FPDuration taken = std::min(shift, largest);
    boss.SetTimestamp(now, true);
    ReportTaskSlipped(m_owner, &boss, taken);
    return taken;
}

FPDuration ScenPlanSlippage::SlipTask(ScenTask* task, FPDuration delay, bool holdLeadStart)
{
    if (task == nullptr)
        return FPDuration();
    SlipWorkingSet set;
    const FPDuration slip = ComputeSlippage(task, delay, set, holdLeadStart);
    if (slip > FPDuration()) {
        // The End is extended before the records are written, and the objective comes last because
        // ApplySlippage also sets objective times, which the boss task's record then overrides
        // where they are still ahead.
        task->SetEnd(task->GetEndTime() + slip);
        ApplySlippage(set, m_owner);
        if (ScenMissionPlan* plan = task->GetMissionPlan(); plan != nullptr && plan->GetBossTask() != nullptr)
            ApplyToObjectiveTask(plan, set);
    }
    return slip;
}

void ScenPlanSlippage::ApplyToObjectiveTask(ScenMissionPlan* plan, const SlipWorkingSet& set)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (plan == nullptr || scenario == nullptr)
        return;
    // There is a record only if the climb reached the boss task's own plan. A boss task retimed
    // directly by RetimeBossTask has none, and the objective is left alone here.
    const SlipTaskRecord* record = FindTaskRecord(plan->GetBossTask(), set);
    ScenTask* objective = plan->GetObjectiveTask();
    if (record == nullptr || objective == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime nextMinute = now + kSlipOneMinute;
    if (objective->GetStartTime() != record->start && objective->GetStartTime() > nextMinute)
        objective->SetStartTimeAfter(record->start);
    if (objective->GetStartAtTime() != record->startAt && objective->GetStartAtTime() > nextMinute)
        objective->SetStartAtClamped(record->startAt);
    if (objective->GetEndTime() != record->end && objective->GetEndTime() > now)
        objective->SetEndTimeAfter(record->end);
    if (objective->GetHHour() != record->hHour && objective->GetHHour() > nextMinute)
        objective->SetHHourClamped(record->hHour);
}

void ScenPlanSlippage::FillTaskRecord(const ScenTask& lead, ScenTask* task, SlipTaskRecord& record, bool holdLeadStart)
{
    if (task == nullptr)
        return;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    // An immovable task still gets its times recorded below, since BuildStageRecord needs them for
    // the span of the stage and the plan.
    record.movable = true;
    // While the whole mission waits for its H-hour, a task held by it stays.
    if (objective != nullptr && mission != nullptr && objective->IsWaitingForHHour() && mission->IsWaitingForHHour() &&
        (task->IsWaitingForHHour() || (task->GetType() == TaskType::kAssault && task->GetStartTime() > now)))
        record.movable = false;
    record.task = task;
    // Tasks linked to a lead that is already running keep their Start, unless the lead is a
    // reserve. Their End may still slip, until BuildStageRecord finds a held follower.
    const bool hold = (task == &lead && holdLeadStart) ||
                      (lead.GetStatus() == TaskStatus::kCurrent && lead.GetPlanTaskType() != ScenPlanRole::kReserve &&
                       lead.HasLinkedTask(task));
    record.holdStart = hold;
    record.holdStartAt = hold;
    record.holdEnd = false;
    record.start = task->GetStartTime();
    record.end = task->GetEndTime();
    record.hHour = task->GetHHour();
    record.startAt = task->GetStartAtTime();
    // A slip does not change the rate; it is copied so that WriteStageToTasks finds it equal and
    // leaves the task's rate alone.
    record.moveRate = task->GetMoveRate();
}

void ScenPlanSlippage::BuildStageRecord(ScenTask* lead, SlipStageRecord& stage, bool holdLeadStart)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (lead == nullptr || scenario == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenMissionPlan* plan = lead->GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    stage.planEarliestStart = objective != nullptr ? objective->GetStartTime() : lead->GetStartTime();
    stage.latestEnd = lead->GetEndTime();
    stage.planLatestEnd = lead->GetEndTime();

    std::vector<ScenTask*> candidates{lead};
    if (lead->HasTaskLinks()) {
        std::vector<ScenTask*> open;
        lead->CollectConnectedLiveTasks(open);
        for (ScenTask* task : open)
            if (task->GetEndTime() >= now && !SlipHolds(candidates, task))
                candidates.push_back(task);
    }
    // Being unslippable only bars the stage from its own slack in ComputeSlippageAt; the delay can
    // still be passed up.
    stage.slippable = objective == nullptr || !objective->IsWaitingForHHour();
    for (ScenTask* task : candidates) {
        if (task->GetEndTime() <= now)
            continue;
        stage.tasks.emplace_back();
        FillTaskRecord(*lead, task, stage.tasks.back(), holdLeadStart);
        if (!stage.tasks.back().movable)
            stage.slippable = false;
    }
    // A task followed by one whose start is held keeps its End: the held
    // task still starts when it ends.
    for (SlipTaskRecord& record : stage.tasks) {
        // Needs the records of the whole stage, so it cannot be folded into the loop that fills
        // them: a follower may be recorded after the task it follows.
        for (const CPodIDPtr<ScenTask>& entry : record.task->GetFollowingTasks()) {
            const SlipTaskRecord* following = stage.FindTaskRecord(entry.Get());
            if (following != nullptr && following->holdStart) {
                record.holdEnd = true;
                break;
            }
        }
    }
    if (plan != nullptr) {
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* task = entry.Get();
            if (task == nullptr)
                continue;
            // Tasks of the stage widen both ends, other plan tasks only the plan's span. If the
            // stage ends at 12:00 and an unlinked task at 13:00, latestEnd is 12:00 and
            // planLatestEnd 13:00, and slack is measured from 12:00.
            if (const SlipTaskRecord* record = stage.FindTaskRecord(task)) {
                stage.planEarliestStart = std::min(stage.planEarliestStart, record->start);
                stage.latestEnd = std::max(stage.latestEnd, record->end);
                stage.planLatestEnd = std::max(stage.planLatestEnd, record->end);
            } else if (!plan->ContainsListedTask(task) && !plan->IsInSecondExtraTaskList(task) &&
                       task->GetPlanTaskType() != ScenPlanRole::kUnreachableDefend) {
                stage.planEarliestStart = std::min(stage.planEarliestStart, task->GetStartTime());
                stage.planLatestEnd = std::max(stage.planLatestEnd, task->GetEndTime());
            }
        }
    }
    stage.slipApplied = FPDuration();
    stage.advanceApplied = FPDuration();
}

// Searches the plans from the late task's upwards and returns the first match, or null. The
// pointer leads into the set's vectors, so it must not be kept while records are being added.
SlipTaskRecord* ScenPlanSlippage::FindTaskRecord(const ScenTask* task, SlipWorkingSet& set)
{
    for (SlipPlanRecord& record : set.records)
        if (SlipTaskRecord* found = FindTaskRecordInPlan(task, record))
            return found;
    return nullptr;
}

const SlipTaskRecord* ScenPlanSlippage::FindTaskRecord(const ScenTask* task, const SlipWorkingSet& set)
{
    // The cast only reuses the search; the result goes back as a pointer to const, so a caller
    // with a const set cannot write through it.
    return FindTaskRecord(task, const_cast<SlipWorkingSet&>(set));
}

SlipTaskRecord* ScenPlanSlippage::FindTaskRecordInPlan(const ScenTask* task, SlipPlanRecord& record)
{
    for (SlipStageRecord& stage : record.stages)
        if (SlipTaskRecord* found = FindTaskRecordInStage(task, stage))
            return found;
    return nullptr;
}

SlipTaskRecord* ScenPlanSlippage::FindTaskRecordInStage(const ScenTask* task, SlipStageRecord& stage)
{
    return stage.FindTaskRecord(task);
}
