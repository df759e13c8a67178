// Bringing plans forward: when a task is done early, the tasks timed after
// it in its stage may start and end earlier, and the headquarters whose boss
// task waited on the stage may bring its own plan forward.

#include "planning/ScenPlanSlippage.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "allocation/PrepareRouteSearch.h"
#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanRoles.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr FPDuration kCribOneMinute = FPDuration::FromMinutes(1);
// How close a headquarters' next reassessment is brought when a stage it
// waits on is done early: a hundredth of its short interval.
constexpr CPodFloat kCribReassessFactor = CPodFloat::FromRaw(41);
// The strength ratio at which a task's objective counts as secured.
constexpr CPodFloat kCribSecuredRatio = CPodFloat(10);

// A preceding task in any other status is passed over when CribTaskRecordAt works out how far a
// start can move.
bool CribIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

bool CribIsHandled(const std::vector<const ScenTask*>& handled, const ScenTask* task)
{
    return std::find(handled.begin(), handled.end(), task) != handled.end();
}

// With no doctrine to ask, the answer is no, so the task is treated as still having work to do.
bool CribIsAchieved(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsAchieved(task);
}

// A task without a doctrine counts as not secured, which makes CribKeepsEnd hold the end of such a
// task at a side objective.
bool CribIsSecured(const ScenTask& task)
{
    const TaskDoctrine* doctrine = TaskDoctrine::GetDoctrineForTask(task);
    return doctrine != nullptr && doctrine->IsObjectiveSecured(task, kCribSecuredRatio);
}

// A task at a side objective that is not yet secured, or a bombardment:
// its work is not done by ending early.
bool CribKeepsEnd(const ScenTask& task)
{
    return task.GetType() == TaskType::kBombard || task.GetType() == TaskType::kFire ||
           (task.IsAtSideObjective() && !CribIsSecured(task));
}

// The plan doctrine's estimate of how long the task takes; a minute for a
// task whose type no doctrine plans.
FPDuration CribEstimateDuration(ScenTask& task)
{
    PlanDoctrine* doctrine = PlanDoctrine::GetDoctrineForTask(task);
    bool exact = false;
    return doctrine != nullptr ? doctrine->EstimateTaskDuration(exact, task, 0, 0, 0, nullptr, nullptr)
                               : kCribOneMinute;
}

// The time less the duration, never below the floor (nor below the zero
// date-time): the subtraction cannot wrap.
FPDateTime CribEarlierBy(FPDateTime time, FPDuration duration, FPDateTime floor)
{
    // With a floor of 10:00, 10:30 less 20 minutes gives 10:10, while 10:30 less 45 minutes stops
    // at 10:00. A time already below the floor comes back as the floor, so later than it went in;
    // callers that must leave past times alone test for that first.
    if (time > floor && time - floor > duration)
        return time - duration;
    return floor;
}

// The time less the duration; the zero date-time (no time) stays.
FPDateTime CribShiftBack(FPDateTime time, FPDuration duration)
{
    if (time == FPZeroDateTime)
        return time;
    return CribEarlierBy(time, duration, FPZeroDateTime);
}
} // namespace

FPDuration ScenPlanSlippage::ComputeCrib(ScenTask* finished, FPDuration largestAdvance, SlipWorkingSet& set,
                                         ScenRealForce* unit)
{
    return ComputeCribAt(finished, largestAdvance, set, unit, 0);
}

// Works on one headquarters' stage and then climbs to the headquarters above through the same
// working set, one depth step per level. The new times go into the set's records; apart from
// BringBossTaskForward, nothing here writes to a task. Each early return hands back an empty
// duration, meaning no advance.
FPDuration ScenPlanSlippage::ComputeCribAt(ScenTask* finished, FPDuration largestAdvance, SlipWorkingSet& set,
                                           ScenRealForce* unit, std::int32_t depth)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    FPDuration result;
    if (finished == nullptr || m_owner == nullptr || scenario == nullptr || depth > kMaxDepth)
        return result;
    const FPDateTime now = scenario->GetCurrentTime();
    // A task whose end has already passed counts only when the call comes for the owner itself.
    // Player tasks and side tasks bring nothing forward, whoever asks.
    if ((unit != m_owner && finished->GetEndTime() <= now) ||
        finished->GetTaskClass() == TaskClass::kPlayerTask || finished->GetTaskClass() == TaskClass::kSideTask)
        return result;
    ScenMissionPlan* plan = finished->GetMissionPlan();
    ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (objective == nullptr)
        return result;
    ScenTask* boss = plan->GetBossTask();
    const bool selfAssigned = plan->IsObjectiveSelfAssigned();
    // Pending orders stop the whole calculation for this unit. A plan must also have either a boss
    // task or an objective the unit set itself, since the code below measures the stage against
    // one or the other.
    if (plan->ContainsListedTask(finished) || m_owner->HasPendingOrders(FPZeroDateTime, nullptr) ||
        (boss == nullptr && !selfAssigned))
        return result;
    ScenRealForce* assigner = objective->GetAssigner();
    const bool playerOrders = m_owner->GetPlayerOrdersFlag();

    // The stage: the one this unit already recorded, else a new one.
    std::size_t planIndex = set.records.size();
    for (std::size_t i = 0; i < set.records.size(); ++i)
        if (set.records[i].unit.Get() == m_owner) {
            planIndex = i;
            break;
        }
    if (planIndex == set.records.size()) {
        // The plan is sorted only when its unit first enters the set; later calls find the record
        // by unit and reuse it.
        set.records.emplace_back(plan, m_owner);
        plan->SortPlanTasks();
    }
    // A stage is built once for each unit record. A later call for the same unit carries on with
    // the last stage, including any times already brought forward in it.
    if (set.records[planIndex].stages.empty()) {
        set.records[planIndex].stages.emplace_back();
        BuildStageRecord(finished, set.records[planIndex].stages.back(), false);
    }
    // The stage is looked up by index at each use instead of being kept as a reference, because a
    // nested call for another headquarters can add records to the set and move the existing ones.
    const auto stage = [&set, planIndex]() -> SlipStageRecord& { return set.records[planIndex].stages.back(); };

    // A task of the unit's own that is still running brings nothing forward
    // until its work is done.
    if (finished->GetEndTime() > now && finished->GetForce() == m_owner &&
        !(CribIsAchieved(*finished) || (finished->IsAtSideObjective() && CribIsSecured(*finished))))
        return result;

    // This concerns a boss task that still waits for its H-hour, independent attacks excepted.
    // Either the assigner is made to reassess soon and nothing is cribbed here, or the boss task's
    // own times may be moved before the stage is worked out.
    if (!selfAssigned && boss != nullptr && boss->GetPlanTaskType() != ScenPlanRole::kIndependentAttack &&
        boss->IsWaitingForHHour()) {
        FPPoint<std::int32_t> point = FPNullPoint;
        bool waiting = false;
        if (m_owner->FindMissionLocation(point, waiting, plan, plan->GetMissionTask(), false, false)) {
            ScenMissionPlan* bossPlan = boss->GetMissionPlan();
            FPPoint<std::int32_t> assignerPoint = FPNullPoint;
            bool assignerWaiting = false;
            if (assigner != nullptr && assigner != m_owner && bossPlan != nullptr &&
                assigner->FindMissionLocation(assignerPoint, assignerWaiting, bossPlan, bossPlan->GetMissionTask(),
                                              false, false)) {
                // The attack's own headquarters decides when it goes in.
                TaskDoctrine::HurryReassessment(*assigner, nullptr, kCribReassessFactor);
                return FPDuration();
            }
            // This has to come before CribStage: the stage's tasks are held by the boss's H-hour,
            // so they must see the earlier one. A boss task with its order timing flag set keeps
            // its times.
            if (playerOrders && !boss->GetOrderTimingFlag())
                BringBossTaskForward(*boss, largestAdvance);
        }
    }

    CribStage(stage(), largestAdvance, result, finished, unit);

    // The gain is passed up only if the stage gained something and this unit's boss task now ends
    // later than the work under it.
    if (result > FPDuration() && boss != nullptr && boss->GetEndTime() > stage().planLatestEnd &&
        boss->GetForce() == m_owner && assigner != nullptr) {
        const ScenMissionPlan* bossPlan = boss->GetMissionPlan();
        if (bossPlan != nullptr && !bossPlan->IsSubjectOtherThanHQ()) {
            // The boss task can gain no more than the slack below it: if it ends at 14:00 and the
            // stage now ends at 13:20, the next level is offered 40 minutes. The nested result is
            // dropped, because its effect lies in the records it leaves in the set.
            const FPDuration advance = boss->GetEndTime() - stage().planLatestEnd;
            assigner->GetPlanSlippage().ComputeCribAt(boss, advance, set, unit, depth + 1);
        }
    }
    return result;
}

// Moves the boss task itself, not a record of it. Start, start-at and H-hour are touched only if
// they are still ahead, and each new time is the floor for the next, so their order survives. At
// 10:00 with an advance of 60 minutes, times of 10:20, 10:30, 11:30 and 12:30 become 10:01, 10:01,
// 10:30 and 11:30.
void ScenPlanSlippage::BringBossTaskForward(ScenTask& boss, FPDuration largestAdvance)
{
    const FPDateTime now = ScenScenario::GetCurrentScenario()->GetCurrentTime();
    const FPDateTime nextMinute = now + kCribOneMinute;
    const FPDateTime start = boss.GetStartTime();
    const FPDateTime startAt = boss.GetStartAtTime();
    const FPDateTime hHour = boss.GetHHour();
    const FPDateTime end = boss.GetEndTime();
    const FPDateTime newStart = start > now ? CribEarlierBy(start, largestAdvance, nextMinute) : start;
    const FPDateTime newStartAt =
        startAt > now ? CribEarlierBy(startAt, largestAdvance, std::max(nextMinute, newStart)) : startAt;
    const FPDateTime newHHour =
        hHour > now ? CribEarlierBy(hHour, largestAdvance, std::max(nextMinute, newStartAt)) : hHour;
    const FPDateTime newEnd = CribEarlierBy(end, largestAdvance, std::max({nextMinute, newStartAt, newHHour}));
    // The report gives the largest move made, capped at the advance offered. In a task whose early
    // times hit the floor, the later ones may still have moved the full amount.
    FPDuration largest;
    bool written = false;
    const auto note = [&largest, &written](FPDateTime before, FPDateTime after) {
        largest = std::max(largest, before - after);
        written = true;
    };
    if (newStart != start) {
        boss.SetStart(newStart);
        note(start, newStart);
    }
    if (newStartAt != startAt) {
        boss.SetStartAtTime(newStartAt);
        note(startAt, newStartAt);
    }
    if (newHHour != hHour) {
        boss.SetHHour(newHHour);
        note(hHour, newHHour);
    }
    if (newEnd != end) {
        boss.SetEnd(newEnd);
        note(end, newEnd);
    }
    if (written)
        ReportTaskCribbed(m_owner, &boss, std::min(largestAdvance, largest));
}

void ScenPlanSlippage::CribStage(SlipStageRecord& stage, FPDuration largestAdvance, FPDuration& result,
                                 ScenTask* finished, ScenRealForce* unit)
{
    // Sorting comes before the loop because the recursion keeps references to records, which must
    // not move while it runs. Tasks reached early through a link are in the handled list and are
    // not worked out twice.
    stage.SortTasksByStart();
    std::vector<const ScenTask*> handled;
    for (SlipTaskRecord& record : stage.tasks)
        if (!CribIsHandled(handled, record.task.Get()))
            CribTaskRecord(record, stage.tasks, handled, largestAdvance, result, finished, unit);

    // The plan's new end mixes two sources: recorded tasks count with their brought-forward end,
    // other tasks with the end they have now. Listed tasks, those in the second extra list and
    // unreachable defends are left out unless they have a record. ComputeCribAt compares this time
    // with the boss task's end.
    FPDateTime planLatestEnd = FPZeroDateTime;
    const ScenMissionPlan* plan = finished != nullptr ? finished->GetMissionPlan() : nullptr;
    if (plan != nullptr) {
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* task = entry.Get();
            if (task == nullptr)
                continue;
            if (const SlipTaskRecord* record = stage.FindTaskRecord(task))
                planLatestEnd = std::max(planLatestEnd, record->end);
            else if (!plan->ContainsListedTask(task) && !plan->IsInSecondExtraTaskList(task) &&
                     task->GetPlanTaskType() != ScenPlanRole::kUnreachableDefend)
                planLatestEnd = std::max(planLatestEnd, task->GetEndTime());
        }
    }
    stage.planLatestEnd = planLatestEnd;
    stage.advanceApplied = result;
}

void ScenPlanSlippage::CribTaskRecord(SlipTaskRecord& record, std::vector<SlipTaskRecord>& records,
                                      std::vector<const ScenTask*>& handled, FPDuration largestAdvance,
                                      FPDuration& result, ScenTask* finished, ScenRealForce* unit)
{
    CribTaskRecordAt(record, records, handled, largestAdvance, result, finished, unit, 0);
}

// Works out one task's new times after those of the tasks it depends on, by recursing into their
// records first. A task joins the handled list only when its record is final, so others can rely
// on the end and end advance they read there.
void ScenPlanSlippage::CribTaskRecordAt(SlipTaskRecord& record, std::vector<SlipTaskRecord>& records,
                                        std::vector<const ScenTask*>& handled, FPDuration largestAdvance,
                                        FPDuration& result, ScenTask* finished, ScenRealForce* unit,
                                        std::int32_t depth)
{
    ScenTask* task = record.task.Get();
    // A loop of tasks waiting on each other (a damaged file) ends here.
    if (task == nullptr || CribIsHandled(handled, task) || depth > kMaxDepth)
        return;
    const FPDateTime now = ScenScenario::GetCurrentScenario()->GetCurrentTime();
    const FPDateTime nextMinute = now + kCribOneMinute;
    const auto recordOf = [&records](const ScenTask* of) -> SlipTaskRecord* {
        if (of == nullptr)
            return nullptr;
        for (SlipTaskRecord& entry : records)
            if (entry.task.Get() == of)
                return &entry;
        return nullptr;
    };
    // An ended task keeps the times its record was built with. The result starts over here, so
    // only records handled afterwards count towards the stage's advance.
    if (task->GetEndTime() <= now) {
        result = FPDuration();
        handled.push_back(task);
        return;
    }

    const FPDateTime start = task->GetStartTime();
    const FPDateTime end = task->GetEndTime();
    const FPDateTime startAt = task->GetStartAtTime();
    const FPDateTime hHour = task->GetHHour();
    const std::int32_t role = task->GetPlanTaskType();
    bool waiting = task->IsWaitingForHHour();
    ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* planBoss = plan != nullptr ? plan->GetBossTask() : nullptr;
    const bool bossWaiting = planBoss != nullptr && planBoss->IsWaitingForHHour();
    const bool selfAssigned = plan != nullptr && plan->IsObjectiveSelfAssigned();
    ScenTask* assault = plan != nullptr ? plan->FindAssaultTask(false) : nullptr;
    ScenTask* finalReorg = plan != nullptr ? plan->FindLastFinalReorg(false) : nullptr;
    bool free = true;
    FPDateTime catchUp = FPZeroDateTime;

    // Held by the boss's H-hour: the task cannot go in before it.
    if (waiting && !selfAssigned && bossWaiting && planBoss->GetHHour() == hHour) {
        free = false;
        catchUp = hHour;
    }
    // An assault is held by the boss's H-hour even if its own flag or H-hour differs. Setting the
    // waiting flag is what blocks the start advance below, and the catch-up time keeps the end
    // from moving ahead of that H-hour.
    if (role == ScenPlanRole::kAssault && !selfAssigned && bossWaiting) {
        free = false;
        waiting = true;
        catchUp = planBoss->GetHHour();
    }

    FPDuration startAdvance;
    if (start > nextMinute && (!waiting || free)) {
        // The start never moves earlier than the next minute: at 10:00 a task due at 10:20 can
        // gain 19 minutes, even if 60 are offered.
        const FPDuration most = std::min(largestAdvance, start - nextMinute);
        if (task->HasNoPrecedingTask()) {
            startAdvance = most;
        } else {
            // The latest new end among the preceding tasks sets the limit, with a minute's gap
            // after it. If that end is 10:15 and the start is 10:40, the gain is at most 24
            // minutes. Preceding tasks that are over, not live or without a record do not hold the
            // start; if none is left, the whole permitted advance applies.
            FPDateTime latest = FPZeroDateTime;
            for (const CPodIDPtr<ScenTask>& entry : task->GetPrecedingTasks()) {
                const ScenTask* preceding = entry.Get();
                if (preceding == nullptr || !(preceding->GetEndTime() > now) || !CribIsLive(*preceding))
                    continue;
                SlipTaskRecord* precedingRecord = recordOf(preceding);
                if (precedingRecord == nullptr)
                    continue;
                if (!CribIsHandled(handled, preceding))
                    CribTaskRecordAt(*precedingRecord, records, handled, largestAdvance, result, finished, unit,
                                     depth + 1);
                latest = std::max(latest, precedingRecord->end);
            }
            // A preceding task ending at or after the start leaves the
            // difference wrapped, larger than any advance.
            startAdvance = std::min(most, start - (latest + kCribOneMinute));
        }
    }
    const FPDateTime newStartAt = CribShiftBack(startAt, startAdvance);
    const FPDateTime floor = std::max({newStartAt, nextMinute, catchUp});
    // A task ending before the floor wraps too, and takes the whole advance.
    const FPDuration full = std::min(largestAdvance, end - floor);

    // The end advance of a task that waits on another: that task's, within
    // its own length. Without the other task's record the task keeps the
    // length it has.
    const auto linkedAdvance = [&](ScenTask* linked, FPDuration fallback) -> FPDuration {
        // A linked task that is the finished one and has already ended no longer holds this task,
        // so the full advance applies without looking for its record.
        if (linked == finished && finished != nullptr && finished->GetEndTime() <= now)
            return full;
        SlipTaskRecord* linkedRecord = recordOf(linked);
        if (linkedRecord == nullptr)
            return fallback;
        if (!CribIsHandled(handled, linked))
            CribTaskRecordAt(*linkedRecord, records, handled, largestAdvance, result, finished, unit, depth + 1);
        // The cap is one minute more than the span from the new start-at to the old end, 61
        // minutes for 10:00 to 11:00. The clamp on the record's end below then keeps it from
        // falling before the start-at.
        return std::min(end + kCribOneMinute - newStartAt, linkedRecord->endAdvance);
    };
    const bool reserveWaits = role == ScenPlanRole::kReserve && (finalReorg != nullptr || assault != nullptr);
    ScenTask* reserveLink = finalReorg != nullptr ? finalReorg : assault;

    FPDuration endAdvance;
    // A task that has not started keeps its length, its end moving with its start, unless it is an
    // interim defend or a reserve that follows another task's end.
    if (start > now) {
        if (role == ScenPlanRole::kInterimDefend)
            endAdvance = linkedAdvance(plan->FindInterimBridgeTask(*task), startAdvance);
        else if (reserveWaits)
            endAdvance = linkedAdvance(reserveLink, startAdvance);
        else
            endAdvance = startAdvance;
    } else if (task == finished && plan != nullptr && plan->GetOpPlan() != nullptr &&
               plan->GetOpPlan()->GetHQ() == unit) {
        endAdvance = full;
    } else if (role == ScenPlanRole::kInterimDefend) {
        ScenTask* bridge = plan->FindInterimBridgeTask(*task);
        // A running interim defend lasts only as long as its bridge task is live; without one it
        // may end as early as the floor allows.
        endAdvance = bridge != nullptr && CribIsLive(*bridge) ? linkedAdvance(bridge, full) : full;
    } else if (reserveWaits) {
        endAdvance = linkedAdvance(reserveLink, startAdvance);
    } else if (CribIsAchieved(*task)) {
        // Work that is achieved can end at once, except for bombardments and side objectives not
        // yet secured, which keep their end.
        endAdvance = CribKeepsEnd(*task) ? FPDuration() : full;
    } else if (task->GetType() != TaskType::kMove && task->GetType() != TaskType::kConstructBridge) {
        endAdvance = FPDuration();
    } else {
        const FPDuration needed =
            task->GetType() == TaskType::kMove ? EstimateRemainingMoveTime(*task) : CribEstimateDuration(*task);
        // A running move or bridge construction can gain only the time its remaining work leaves
        // over. With 80 minutes needed from 10:00 and an end at 12:00, it is done at 11:20 and
        // gains up to 40 minutes; if it is done at or after its end, it gains nothing.
        const FPDateTime done = std::max({catchUp, newStartAt, now}) + needed;
        endAdvance = end > done ? std::min(largestAdvance, end - done) : FPDuration();
    }

    record.endAdvance = endAdvance;
    record.start = start - startAdvance;
    record.startAt = newStartAt;
    // The H-hour moves with the start, not with the end, so a large end advance can put the end
    // before it. It is then pulled back to the end.
    record.hHour = CribShiftBack(hHour, startAdvance);
    record.end = std::max(newStartAt, CribShiftBack(end, endAdvance));
    if (record.hHour > record.end)
        record.hHour = record.end;
    // The stage's result is the largest single advance, not a sum, since the tasks' gains overlap
    // in time.
    result = std::max({result, startAdvance, endAdvance});
    handled.push_back(task);
}

// The speed depends on the period of the march, and the period on the speed. A first estimate at
// the normal rate therefore sets the period, cut at the scenario's end, and the rate over that
// period gives the final time. Without force group values, a usable route or a successful
// evaluation, the doctrine's estimate is used instead.
FPDuration ScenPlanSlippage::EstimateRemainingMoveTime(ScenTask& task)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (scenario != nullptr && values != nullptr && task.HasRoute()) {
        const CPodVector<FPPoint<std::int32_t>>& points = task.GetRoutePoints();
        if (points.GetSize() > 0) {
            FPRouteInput request;
            PrepareRouteSearch(request, task.GetForceGroup(), points[0], points[points.GetSize() - 1],
                               RouteSearchSettings{});
            FPRouteOutput route = task.GetRoute().GetRoute();
            if (route.Evaluate(request, nullptr)) {
                const FPDuration raw = EstimateRouteTravelTime(*values, TaskMoveRate::kNormal, route);
                const FPDateTime from = std::max(scenario->GetCurrentTime(), task.GetStartAtTime());
                const FPDateTime to = std::min(scenario->GetEndTime(), from + raw);
                const CPodFloat speed = EstimateForceGroupMoveRate(*values, CPodFloat(1), TaskMoveRate::kNormal, 1,
                                                                   from, to);
                return route.GetTravelTime(speed);
            }
        }
    }
    return CribEstimateDuration(task);
}
