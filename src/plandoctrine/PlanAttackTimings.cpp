// The timings of a single-axis attack: four legs fitted into the time the
// mission allows, forward from the earliest start or back from a fixed
// H-hour, and written into the tasks.

#include "plandoctrine/PlanAttack.h"

#include "allocation/EstimateForceGroupMoveRate.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/AttackTimeline.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Fits the legs of an attack (advance, reorganisation, assault and final reorganisation) into the
// mission's time and writes the result into the tasks. ScheduleAttackTimings fills one
// AttackTimeline, tries to gain time where the legs do not fit, then hands it to ScheduleBackward
// when the mission waits for its H-hour and to ScheduleForward otherwise. Both shrink legs through
// a squeeze method before laying them out, and ApplyTimeline must come last because it copies the
// finished legs into the tasks. An end is a leg's last minute: 60 minutes from 10:01 end at 11:00,
// and the next leg starts at 11:01.
const FPDuration kAttackTimingMinute = FPDuration::FromMinutes(1);
const FPDuration kTimingShortLeg = FPDuration::FromMinutes(5);
// The shares give the part of its duration a leg keeps when it is squeezed to its minimum. The
// reorganisation keeps more, 0.75 instead of 0.5, when the mission's move rate is 0.
constexpr CPodFloat kTimingAdvanceShare = CPodFloat(0.67);
constexpr CPodFloat kTimingReorgShare = CPodFloat(0.5);
constexpr CPodFloat kTimingReorgShareAtFullRate = CPodFloat(0.75);
constexpr std::int32_t kTimingRoleAdvanceAlone = 7;
constexpr std::int32_t kTimingRoleDefendAtFup = 36;
constexpr std::int32_t kTimingRateMode = 1;
// Shares the return value of ScheduleAttackTimings with the AbandonReason codes, so callers have
// to tell this number apart from them.
constexpr std::int32_t kTimingBossReplanning = 10;

FPDuration TimingLonger(FPDuration a, FPDuration b)
{
    return std::max(a, b);
}

// The part of the overflow the leg can give up to its minimum; the leg
// shrinks by it. True when that covered the whole overflow.
bool TimingShrink(AttackTimeline::Leg& leg, FPDuration& overflow)
{
    // A leg already at or below its minimum gives nothing, and the overflow passes unchanged to
    // the next leg. The check also keeps the subtraction below from going under zero.
    if (!(leg.duration > leg.minimum))
        return false;
    const FPDuration surplus = leg.duration - leg.minimum;
    // With a leg of 30 minutes and a minimum of 15, an overflow of 10 leaves a leg of 20 and
    // returns true. An overflow of 20 leaves the leg at 15, hands back 5 and returns false.
    if (!(surplus < overflow)) {
        leg.duration -= overflow;
        overflow = FPDuration();
        return true;
    }
    overflow -= surplus;
    leg.duration = leg.minimum;
    return false;
}

// Places the front of the timeline only. The end of the reorganisation is left to the callers,
// because ScheduleForward derives it from the duration while ScheduleBackward fixes it from the
// H-hour.
void TimingLayOutAdvanceAndReorg(AttackTimeline& timeline)
{
    if (timeline.hasAdvance) {
        // The first leg starts at windowStart but goes at earliestStart, so its duration counts
        // from the go time and any wait before that is extra. Later legs start and go at the same
        // moment.
        timeline.advance.start = timeline.windowStart;
        timeline.advance.go = timeline.earliestStart;
        timeline.advance.end = timeline.advance.go + timeline.advance.duration - kAttackTimingMinute;
        timeline.reorg.start = timeline.advance.end + kAttackTimingMinute;
        timeline.reorg.go = timeline.reorg.start;
    } else {
        timeline.reorg.start = timeline.windowStart;
        timeline.reorg.go = timeline.earliestStart;
    }
}

void TimingSetTask(ScenTask& task, FPDateTime start, FPDateTime end, FPDateTime hHour, FPDateTime go)
{
    task.SetStartTimeAfter(start);
    task.SetEndTimeAfter(end);
    task.SetHHourClamped(hHour);
    task.SetStartAtClamped(go);
}
} // namespace

std::int32_t PlanAttack::ScheduleAttackTimings(ScenMissionPlan& plan, ScenTask& reorgTask, ScenTask& assaultTask,
                                               ScenTask* finalReorgTask, const AttackOption& option,
                                               bool& dropFinalReorg, ScenTask* advanceTask)
{
    // ScheduleBackward sets this flag to true but never back to false, so it relies on the value
    // given here.
    dropFinalReorg = finalReorgTask == nullptr;
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* boss = plan.GetBossTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (mission == nullptr || objective == nullptr || scenario == nullptr)
        return AbandonReason::kLackOfTime;
    ScenRealForce* assigner = objective->GetAssigner();
    const std::int32_t bossType = boss != nullptr ? boss->GetType() : kMissionTaskType;
    const FPDateTime now = scenario->GetCurrentTime();
    const bool selfAssigned = plan.IsObjectiveSelfAssigned();

    AttackTimeline timeline;
    timeline.deadline = mission->GetEndTime();
    timeline.hHour = mission->GetHHour();
    timeline.waitingForHour = mission->IsWaitingForHHour();
    // False only when the objective came from another headquarters whose own attack or probe waits
    // for the very same H-hour. In that case a granted slip makes the mission take over the
    // objective's H-hour further down.
    timeline.ownHour = !(timeline.waitingForHour && !selfAssigned && boss != nullptr &&
                         (bossType == TaskType::kAttack || bossType == TaskType::kProbe) &&
                         boss->IsWaitingForHHour() && boss->GetHHour() == timeline.hHour);
    timeline.windowStart = now + kAttackTimingMinute;
    timeline.earliestStart = std::max(timeline.windowStart, mission->GetStartAtTime());
    // At 10:00 with a start-at time of 10:31, the window opens at 10:01, the earliest start is
    // 10:31 and the lead time is 30 minutes. A start-at time already past gives the floor of one
    // minute.
    timeline.leadTime = TimingLonger(kAttackTimingMinute, timeline.earliestStart - timeline.windowStart);

    std::vector<ScenTask*> independentAdvances;
    std::vector<ScenTask*> independentDefends;
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        // The first kind can lengthen the advance leg through its own march time. The second has
        // no say in the durations and just receives the advance's times in ApplyTimeline.
        if (task->GetPlanTaskType() == kTimingRoleAdvanceAlone)
            independentAdvances.push_back(task);
        else if (task->GetPlanTaskType() == kTimingRoleDefendAtFup)
            independentDefends.push_back(task);
    }
    timeline.hasAdvance = advanceTask != nullptr;
    timeline.hasIndependentAdvances = !independentAdvances.empty();
    timeline.hasIndependentDefends = !independentDefends.empty();

    // The advance takes as long as the slowest group's march.
    if (timeline.hasAdvance && !timeline.hasIndependentAdvances) {
        timeline.advance.duration = TimingLonger(kAttackTimingMinute, option.GetApproachDuration());
    } else if (timeline.hasIndependentAdvances) {
        FPDuration longest;
        for (ScenTask* task : independentAdvances) {
            const ScenForceGroupValues* values = task->GetForceGroupValues(false);
            // The route has to be brought up to date before it is read, as the travel time is
            // taken from it. Tasks without group values or a route are passed over and do not
            // count towards the longest march.
            task->UpdateRoute(false);
            const FPRouteOutput& route = task->GetRoute().GetRoute();
            if (values == nullptr || !route.HasRoute())
                continue;
            const CPodFloat speed = EstimateForceGroupMoveRate(*values, CPodFloat(1), task->GetMoveRate(),
                                                               kTimingRateMode, timeline.earliestStart,
                                                               timeline.deadline);
            longest = std::max(longest, route.GetTravelTime(speed));
        }
        if (timeline.hasAdvance)
            longest = std::max(longest, option.GetApproachDuration());
        timeline.advance.duration = TimingLonger(kAttackTimingMinute, longest);
    }
    timeline.reorg.duration = TimingLonger(kAttackTimingMinute, option.GetReorgDuration());
    timeline.assault.duration = TimingLonger(kAttackTimingMinute, option.GetAssaultDuration());
    // The extra minute makes up for the inclusive end: a task from 10:00 to 10:29 lasts 30
    // minutes.
    if (finalReorgTask != nullptr)
        timeline.finalReorg.duration = TimingLonger(
            kAttackTimingMinute, finalReorgTask->GetEndTime() + kAttackTimingMinute - finalReorgTask->GetStartTime());

    const CPodFloat reorgShare = mission->GetMoveRate() == 0 ? kTimingReorgShareAtFullRate : kTimingReorgShare;
    const FPDuration advance = timeline.advance.duration;
    // The inner minimum keeps a short leg from getting a floor above its own length. An advance of
    // 60 minutes can shrink to about 40, one of 6 only to 5 because 67 percent would be about 4,
    // and one of 3 not at all.
    timeline.advance.minimum =
        timeline.hasAdvance
            ? std::max({kAttackTimingMinute, std::min(kTimingShortLeg, advance), advance * kTimingAdvanceShare})
            : kAttackTimingMinute;
    const FPDuration reorg = timeline.reorg.duration;
    timeline.reorg.minimum = std::max({kAttackTimingMinute, std::min(kTimingShortLeg, reorg), reorg * reorgShare});

    // What the legs need beyond the mission's time and before its H-hour.
    const FPDuration pre = timeline.advance.duration + timeline.reorg.duration + timeline.leadTime;
    // An H-hour that is not after the window start sets no limit: the allowance then equals the
    // need, and overPre comes out as zero.
    const FPDuration allowedPre = timeline.hHour > timeline.windowStart
                                      ? TimingLonger(kAttackTimingMinute, timeline.GetTimeToHour())
                                      : TimingLonger(kAttackTimingMinute, pre);
    const FPDuration total = timeline.GetTotal();
    const FPDuration missionSpan = mission->GetEndTime() + kAttackTimingMinute - mission->GetStartTime();
    const FPDuration overTotal = total > missionSpan ? total - missionSpan : FPDuration();
    const FPDuration overPre = pre > allowedPre ? pre - allowedPre : FPDuration();

    if (overTotal > FPDuration() || overPre > FPDuration()) {
        FPDuration extension;
        // For a self-assigned objective the extension stays zero, so no slip is requested from
        // another headquarters.
        if (selfAssigned) {
            // The headquarters' own objective: it simply takes the time.
            if (overTotal > FPDuration()) {
                mission->SetEndTimeAfter(mission->GetEndTime() + overTotal);
                if (mission->GetEndTime() > objective->GetEndTime()) {
                    objective->SetEndTimeAfter(mission->GetEndTime());
                    plan.SetFirstExtraTasksEnd(objective->GetEndTime());
                }
                timeline.deadline = mission->GetEndTime();
            }
            if (overPre > FPDuration() && timeline.waitingForHour)
                mission->SetHHourClamped(mission->GetHHour() + overPre);
        } else {
            const FPDuration room =
                objective->GetEndTime() > mission->GetEndTime() ? objective->GetEndTime() - mission->GetEndTime()
                                                                : FPDuration();
            // The slack between the mission's end and the objective's end is used first, and only
            // the rest is requested. With 40 minutes over in total and 25 of room, 15 remain; if
            // the legs before the H-hour are 20 over, the request is 20, the larger of the two and
            // not their sum.
            const FPDuration take = std::min(overTotal, room);
            if (overPre > FPDuration() && overTotal > FPDuration())
                extension = std::max(overPre, overTotal - take);
            else if (overPre > FPDuration())
                extension = overPre;
            else
                extension = overTotal - take;
            if (take > FPDuration())
                mission->SetEndTimeAfter(mission->GetEndTime() + take);
        }
        // A slip is sought only from a different headquarters. The grant may be zero, in which
        // case the schedulers below must manage with the time there is.
        if (extension > FPDuration() && assigner != nullptr && assigner != subject) {
            SlipWorkingSet slips;
            const FPDuration granted = assigner->GetPlanSlippage().ComputeSlippage(boss, extension, slips, false);
            if (granted > FPDuration()) {
                assigner->GetPlanSlippage().ApplySlippage(slips, subject);
                // The slips have been applied to the assigner by now, but without a boss task or a
                // subject they cannot be carried into this plan, so the method leaves before
                // either scheduler runs.
                if (boss == nullptr || subject == nullptr)
                    return kTimingBossReplanning;
                // This has to precede the next lines, which read the objective's end as the cap
                // for the mission and, for a shared H-hour, the objective's H-hour.
                subject->GetPlanSlippage().ApplyToObjectiveTask(&plan, slips);
                mission->SetEndTimeAfter(std::min(objective->GetEndTime(), mission->GetEndTime() + granted));
                if (!timeline.ownHour)
                    mission->SetHHourClamped(objective->GetHHour());
                timeline.deadline = mission->GetEndTime();
                timeline.hHour = mission->GetHHour();
            }
        }
    }

    const std::int32_t result = timeline.waitingForHour
                                    ? ScheduleBackward(timeline, advanceTask, finalReorgTask, dropFinalReorg)
                                    : ScheduleForward(timeline, advanceTask, finalReorgTask, dropFinalReorg);
    // On failure no leg times have been written to the tasks, but the mission's times and the
    // advance's move rate may already have changed.
    if (result != AbandonReason::kNotAbandoned)
        return result;
    if (timeline.hasFinalReorg)
        timeline.deadline = timeline.finalReorg.end;
    ApplyTimeline(timeline, advanceTask, reorgTask, assaultTask, dropFinalReorg ? nullptr : finalReorgTask, *mission,
                  independentAdvances, independentDefends);
    return AbandonReason::kNotAbandoned;
}

std::int32_t PlanAttack::ScheduleForward(AttackTimeline& timeline, ScenTask* advanceTask, ScenTask* finalReorgTask,
                                         bool& dropFinalReorg)
{
    dropFinalReorg = finalReorgTask == nullptr;
    const FPDuration total = timeline.GetTotal();
    const FPDuration window = timeline.GetWindow();
    if (total > window) {
        const std::int32_t result =
            SqueezeForward(timeline, advanceTask, finalReorgTask, total - window, dropFinalReorg);
        if (result != AbandonReason::kNotAbandoned)
            return result;
    }
    // Squeezing must be finished by now, since every time from here on is chained from the
    // durations.
    TimingLayOutAdvanceAndReorg(timeline);
    timeline.reorg.end = timeline.reorg.go + timeline.reorg.duration - kAttackTimingMinute;
    timeline.assault.start = timeline.reorg.end + kAttackTimingMinute;
    timeline.assault.go = timeline.assault.start;
    timeline.assault.end = timeline.assault.go + timeline.assault.duration - kAttackTimingMinute;
    if (dropFinalReorg) {
        timeline.hasFinalReorg = false;
        // The deadline is pulled in to the last leg's end, and ApplyTimeline then moves the
        // mission's end to match, so an attack that finishes early also ends the mission early.
        timeline.deadline = timeline.assault.end;
        return AbandonReason::kNotAbandoned;
    }
    timeline.finalReorg.start = timeline.assault.end + kAttackTimingMinute;
    timeline.finalReorg.go = timeline.finalReorg.start;
    timeline.finalReorg.end = timeline.finalReorg.go + timeline.finalReorg.duration - kAttackTimingMinute;
    if (!(timeline.finalReorg.end > timeline.deadline)) {
        timeline.deadline = timeline.finalReorg.end;
    } else {
        timeline.finalReorg.end = timeline.deadline;
        timeline.finalReorg.duration = timeline.deadline - timeline.finalReorg.go;
    }
    return AbandonReason::kNotAbandoned;
}

std::int32_t PlanAttack::ScheduleBackward(AttackTimeline& timeline, ScenTask* advanceTask, ScenTask* finalReorgTask,
                                          bool& dropFinalReorg)
{
    timeline.assault.start = timeline.hHour;
    timeline.assault.go = timeline.hHour;
    timeline.assault.end = timeline.hHour + timeline.assault.duration - kAttackTimingMinute;
    // With an H-hour of 12:00 and an assault of 60 minutes, the assault ends at 12:59. A deadline
    // of 14:00 leaves 13:00 to 14:00 for the final reorganisation, while one of 12:30 cuts the
    // assault to 31 minutes. Without a final reorganisation task the assault is stretched to the
    // deadline instead.
    if (finalReorgTask == nullptr || !(timeline.assault.end < timeline.deadline)) {
        // The assault runs to the deadline: no time is left to reorganise.
        dropFinalReorg = true;
        timeline.hasFinalReorg = false;
        if (!(timeline.deadline > timeline.hHour))
            return AbandonReason::kLackOfTime;
        timeline.assault.end = timeline.deadline;
        timeline.assault.duration = timeline.deadline + kAttackTimingMinute - timeline.assault.start;
    } else {
        timeline.finalReorg.start = timeline.assault.end + kAttackTimingMinute;
        timeline.finalReorg.go = timeline.finalReorg.start;
        timeline.finalReorg.end = timeline.deadline;
        timeline.finalReorg.duration = timeline.finalReorg.end - timeline.finalReorg.start + kAttackTimingMinute;
    }
    timeline.reorg.end = timeline.hHour - kAttackTimingMinute;

    const FPDuration need = timeline.advance.duration + timeline.reorg.duration + timeline.leadTime;
    const FPDuration timeToHour = timeline.GetTimeToHour();
    if (need > timeToHour) {
        const std::int32_t result = SqueezeBeforeHour(timeline, advanceTask, need - timeToHour);
        if (result != AbandonReason::kNotAbandoned)
            return result;
    } else if (timeToHour > need) {
        // Time to spare before the H-hour goes to the march.
        AttackTimeline::Leg& leg = timeline.hasAdvance ? timeline.advance : timeline.reorg;
        leg.duration += timeToHour - need;
    }
    TimingLayOutAdvanceAndReorg(timeline);
    // Its start now follows from the front and its end from the H-hour, so the duration is
    // recomputed from the two: a go at 11:20 and an end at 11:59 make 40 minutes.
    timeline.reorg.duration = timeline.reorg.end + kAttackTimingMinute - timeline.reorg.go;
    return AbandonReason::kNotAbandoned;
}

std::int32_t PlanAttack::SqueezeForward(AttackTimeline& timeline, ScenTask* advanceTask, ScenTask* finalReorgTask,
                                        FPDuration overflow, bool& dropFinalReorg)
{
    dropFinalReorg = false;
    // Legs give way in a fixed order: final reorganisation, reorganisation, advance, assault. With
    // a final reorganisation of 30 minutes, a reorganisation of 40 with a minimum of 20 and an
    // overflow of 45, the first is dropped and the second falls to 25.
    if (finalReorgTask != nullptr && overflow < timeline.finalReorg.duration) {
        timeline.finalReorg.duration -= overflow;
        return AbandonReason::kNotAbandoned;
    }
    overflow -= std::min(overflow, timeline.finalReorg.duration);
    timeline.finalReorg.duration = FPDuration();
    dropFinalReorg = true;
    if (overflow == FPDuration())
        return AbandonReason::kNotAbandoned;
    if (TimingShrink(timeline.reorg, overflow))
        return AbandonReason::kNotAbandoned;
    if (timeline.hasAdvance) {
        // The move rate goes to 0 as soon as the advance is called on, even if shortening it does
        // not cover the whole overflow.
        if (advanceTask != nullptr)
            advanceTask->SetMoveRate(0);
        if (TimingShrink(timeline.advance, overflow))
            return AbandonReason::kNotAbandoned;
    }
    // The assault has no minimum share but must keep some time; an overflow equal to its duration
    // already fails.
    if (!(overflow < timeline.assault.duration))
        return AbandonReason::kLackOfTime;
    timeline.assault.duration -= overflow;
    return AbandonReason::kNotAbandoned;
}

// The assault is fixed to the H-hour, so only the legs before it can give way here.
std::int32_t PlanAttack::SqueezeBeforeHour(AttackTimeline& timeline, ScenTask* advanceTask, FPDuration overflow)
{
    if (TimingShrink(timeline.reorg, overflow))
        return AbandonReason::kNotAbandoned;
    if (timeline.hasAdvance) {
        if (advanceTask != nullptr && advanceTask->GetMoveRate() != 0)
            advanceTask->SetMoveRate(0);
        if (TimingShrink(timeline.advance, overflow))
            return AbandonReason::kNotAbandoned;
    }
    // The reorganisation is called on a second time and may now fall below its minimum, though not
    // to zero. With 20 minutes left in it, an overflow of 10 leaves 10, and one of 20 fails.
    if (!(overflow < timeline.reorg.duration))
        return AbandonReason::kLackOfTime;
    timeline.reorg.duration -= overflow;
    return AbandonReason::kNotAbandoned;
}

void PlanAttack::ApplyTimeline(const AttackTimeline& timeline, ScenTask* advanceTask, ScenTask& reorgTask,
                               ScenTask& assaultTask, ScenTask* finalReorgTask, ScenTask& missionTask,
                               const std::vector<ScenTask*>& independentAdvances,
                               const std::vector<ScenTask*>& independentDefends)
{
    const AttackTimeline::Leg& advance = timeline.advance;
    if (advanceTask != nullptr && timeline.hasAdvance)
        TimingSetTask(*advanceTask, advance.start, advance.end, advance.start, advance.go);
    // Units acting on their own share the advance's window, whatever the length of their own
    // march.
    for (const std::vector<ScenTask*>* list : {&independentAdvances, &independentDefends})
        for (ScenTask* task : *list)
            if (task != nullptr)
                TimingSetTask(*task, advance.start, advance.end, advance.start, advance.go);
    const AttackTimeline::Leg& reorg = timeline.reorg;
    TimingSetTask(reorgTask, reorg.start, reorg.end, reorg.start, reorg.go);
    const AttackTimeline::Leg& assault = timeline.assault;
    // The assault's H-hour is its go time, whereas the other legs use their start.
    TimingSetTask(assaultTask, assault.start, assault.end, assault.go, assault.go);
    const AttackTimeline::Leg& finalReorg = timeline.finalReorg;
    if (finalReorgTask != nullptr && timeline.hasFinalReorg)
        TimingSetTask(*finalReorgTask, finalReorg.start, finalReorg.end, finalReorg.start, finalReorg.go);
    if (timeline.deadline != missionTask.GetEndTime())
        missionTask.SetEndTimeAfter(timeline.deadline);
}
