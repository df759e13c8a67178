// A mission plan takes over a change of its order's timing: the objective
// task takes the boss task's times, the mission task is shifted so that what
// has begun stays, and every plan task keeps its place inside the mission.
// Times already passed are never rewritten.

#include "planning/ScenMissionPlan.h"

#include "forces/ScenRealForce.h"
#include "planning/ScenPlanRoles.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
namespace Role = ScenPlanRole;

// An H-hour lies at least this long before its task's end.
constexpr std::int32_t kTimingHHourLead = 15;

// Without a current scenario the clock reads as zero, so `time <= now` then holds for nothing but
// a zero time and all other times count as still ahead.
FPDateTime TimingNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The signed minutes from b to a.
std::int32_t TimingDiff(FPDateTime a, FPDateTime b)
{
    // The cast turns a wrapped unsigned difference back into a negative count: 100 minus 130 gives
    // -30. TimingShift relies on the same wrap to move a time back.
    return static_cast<std::int32_t>(a.GetMinutes() - b.GetMinutes());
}

// The time moved by signed minutes (unsigned arithmetic wraps as the stored
// count does).
FPDateTime TimingShift(FPDateTime time, std::int32_t minutes)
{
    return FPDateTime::FromMinutes(time.GetMinutes() + static_cast<std::uint32_t>(minutes));
}

// A time that has come, or comes in the current minute of a running task.
bool TimingReached(FPDateTime time, std::int32_t status, FPDateTime now)
{
    // With now at 100, a time of 101 counts as reached for a current task but is still ahead for
    // one with another status.
    return time <= now || (time <= now + FPDuration(1) && status == TaskStatus::kCurrent);
}

// kAssault is not included; callers that want it too test for it separately, as attackType does in
// step 7.
bool TimingIsAttackOrProbe(std::int32_t type)
{
    return type == TaskType::kAttack || type == TaskType::kProbe;
}

// The later of the floor and the value, the value first held to the cap.
FPDateTime TimingHold(FPDateTime floor, FPDateTime low, FPDateTime cap, FPDateTime value)
{
    // The cap yields to both lower bounds. With floor 100, low 110 and cap 200, a value of 230
    // gives 200; if the cap were 105, the result would be 110, past the cap.
    return std::max({floor, low, std::min(cap, value)});
}

// A copy of a task's times taken before any setter runs. Shifts and offsets are measured against
// these old values, so reading the task again after a write would give wrong differences.
struct TimingSnapshot
{
    FPDateTime start;
    FPDateTime end;
    FPDateTime hHour;
    FPDateTime startAt;
    std::int32_t moveRate = 0;
    std::int32_t type = 0;
    bool hasHHour = false;

    explicit TimingSnapshot(const ScenTask& task)
        : start(task.GetStartTime()), end(task.GetEndTime()), hHour(task.GetHHour()),
          startAt(task.GetStartAtTime()), moveRate(task.GetMoveRate()), type(task.GetType()),
          hasHHour(task.HasHHour())
    {
    }
};
} // namespace

// Brings each time of the task in line with the source on its own: a time already passed stays,
// apart from an H-hour outside the task's window. Start and end come first because the H-hour
// check uses them. Returns true when any setter was called.
bool CopyTaskTimings(ScenTask& task, const ScenTask& source)
{
    const FPDateTime now = TimingNow();
    const FPDateTime soon = now + FPDuration(1);
    // A source time that has passed cannot be taken over as it is, so the next minute stands in
    // for it: with now at 100, a source start of 90 becomes 101, while one of 100 is kept.
    const auto ahead = [&](FPDateTime time) { return time >= now ? time : soon; };
    bool changed = false;
    if (task.GetStartTime() >= now && task.GetStartTime() != source.GetStartTime()) {
        task.SetStart(ahead(source.GetStartTime()));
        changed = true;
    }
    if (task.GetEndTime() >= now && task.GetEndTime() != source.GetEndTime()) {
        task.SetEnd(ahead(source.GetEndTime()));
        changed = true;
    }
    const FPDateTime hHour = task.GetHHour();
    // The last two tests compare with the task's start and end as they stand after the writes
    // above. An H-hour left outside that window is replaced even when it has passed or equals the
    // source's.
    if ((hHour >= now && hHour != source.GetHHour()) || hHour < task.GetStartTime() || hHour > task.GetEndTime()) {
        task.SetHHourClamped(ahead(source.GetHHour()));
        changed = true;
    }
    if (task.GetStartAtTime() >= now && task.GetStartAtTime() != source.GetStartAtTime()) {
        task.SetStartAtClamped(ahead(source.GetStartAtTime()));
        changed = true;
    }
    // The rate is not a point in time, so it is taken over however far the task has run.
    if (task.GetMoveRate() != source.GetMoveRate()) {
        task.SetMoveRate(source.GetMoveRate());
        changed = true;
    }
    // A task that already matched keeps its old timestamp and planner value.
    if (changed) {
        task.RaisePlannerValue(1);
        task.SetTimestamp(now, true);
    }
    return changed;
}

// Ends a task that the new mission window leaves no room for. The plan subject's scheduling does
// it when there is a subject; without one the status is set directly. Callers must go on to the
// next task afterwards and write no more times to this one.
void ScenMissionPlan::EndTaskThatNoLongerFits(ScenTask& task, std::int32_t& result)
{
    ScenRealForce* subject = GetPlanSubject();
    if (subject != nullptr)
        subject->GetPlanScheduling().EndTask(task, 1, 0, 0);
    else
        task.SetStatus(TaskStatus::kCompleted);
    // The result only ever rises, so with several ended tasks the highest code is reported. This
    // depends on the numeric order of the kRetime codes.
    result = std::max(result, task.GetForce() == subject ? kRetimeEndedOwnTask : kRetimeEndedSubordinateTask);
}

// Works from snapshots b (boss), o (objective) and m (mission). The mission's new start, end,
// H-hour and start-at are gathered in nS, nE, nH and nA, and the distance each really moved in the
// matching shift variable. The plan tasks are then moved by those shifts, so the mission must be
// finished before the loop over them begins.
std::int32_t ScenMissionPlan::ApplyBossTaskTiming()
{
    if (m_status != kStatusCurrent)
        return kRetimeUnchanged;
    ScenTask* boss = GetBossTask();
    ScenTask* objective = GetObjectiveTask();
    ScenTask* mission = GetMissionTask();
    // A plan that lost its objective (damaged data) has no times to take
    // over: it is left as it stands rather than half retimed.
    if (boss == nullptr || objective == nullptr || mission == nullptr)
        return kRetimeUnchanged;
    const FPDateTime now = TimingNow();
    const FPDateTime soon = now + FPDuration(1);
    // Nothing has been written at this point, so an order that is already over leaves the plan's
    // times untouched.
    if (boss->GetEndTime() <= now)
        return kRetimeBossTaskOver;

    // Step 1: everything the rules read, taken once before anything moves.
    const TimingSnapshot b(*boss);
    const TimingSnapshot o(*objective);
    const TimingSnapshot m(*mission);
    const std::int32_t mStatus = mission->GetStatus();
    // The objective still holds the order's former end, so this is how far the order itself moved:
    // objective 500 and boss 560 give 60. The mission is moved by that amount, since its own end
    // may differ from the order's.
    std::int32_t endLag = TimingDiff(b.end, o.end);
    const std::int32_t endGap =
        static_cast<std::int32_t>(std::max(b.end, m.end).GetMinutes() - std::min(b.end, m.end).GetMinutes());
    // These two offsets let the start-at and H-hour keep their distance from the mission's start
    // when that start moves.
    const std::int32_t mStartAtOffset = TimingDiff(m.startAt, m.start);
    const std::int32_t mHHourOffset = TimingDiff(m.hHour, m.start);
    const bool mStarted = TimingReached(m.start, mStatus, now);
    // The objective serves as the record of the times last taken over. If it matches the boss
    // task, the order has not changed and the mission is left alone, even where its own times
    // differ.
    if (o.start == b.start && o.end == b.end && o.hHour == b.hHour && o.startAt == b.startAt &&
        o.moveRate == b.moveRate)
        return kRetimeUnchanged;
    // A rest or reorganisation the force gave itself, under an order of another type. It keeps its
    // own move rate in step 8.
    const bool ownRest = m.type != b.type && (m.type == TaskType::kReorg || m.type == TaskType::kRest) &&
                         mission->GetAssigner() == mission->GetForce();
    const bool typeChanged = m.type != b.type && TimingIsAttackOrProbe(m.type);
    std::int32_t result = kRetimeApplied;

    // Step 2: the objective takes the boss task's times; a time passed stays.
    bool objectiveChanged = false;
    // Both times must still be ahead: a start that has passed is kept, and one already passed is
    // not taken over.
    if (o.start >= now && b.start >= now) {
        objective->SetStart(b.start);
        objectiveChanged = true;
    }
    if (o.end >= now && b.end >= now) {
        objective->SetEnd(b.end);
        objectiveChanged = true;
    }
    // Read back after the writes, so that the H-hour is checked against the window the objective
    // now has.
    const FPDateTime objectiveStart = objective->GetStartTime();
    const FPDateTime objectiveEnd = objective->GetEndTime();
    // An H-hour equal to the old start may move even though it has passed. One outside the new
    // window is replaced whatever its age.
    if (((o.hasHHour || objectiveStart >= now) && (o.hHour >= now || o.hHour == o.start) && b.hHour >= now) ||
        o.hHour < objectiveStart || o.hHour > objectiveEnd) {
        objective->SetHHourClamped(b.hHour);
        objectiveChanged = true;
    }
    if (b.hasHHour && !objective->HasHHour())
        objective->SetFacingSetByHand(true);
    if (o.startAt >= now && b.startAt >= now) {
        objective->SetStartAtClamped(b.startAt);
        objectiveChanged = true;
    }
    if (o.moveRate != b.moveRate) {
        objective->SetMoveRate(b.moveRate);
        objectiveChanged = true;
    }
    if (objectiveChanged) {
        objective->RaisePlannerValue(1);
        objective->SetTimestamp(now, true);
    }

    // Step 3: the mission's start.
    FPDateTime nS = m.start;
    FPDateTime nE = m.end;
    FPDateTime nH = m.hHour;
    FPDateTime nA = m.startAt;
    std::int32_t shiftStart = 0;
    std::int32_t shiftEnd = 0;
    std::int32_t shiftHHour = 0;
    std::int32_t shiftStartAt = 0;
    bool mChanged = false;
    bool mHas = m.hasHHour;
    if (mStarted && b.start > m.start && b.start > now) {
        // A begun mission whose order moved later keeps its start; its end
        // makes room for an H-hour or arrival that moved later with it.
        const std::int32_t hLate =
            (m.hasHHour && m.hHour > now && b.hasHHour && b.hHour > now && b.hHour > m.hHour)
                ? TimingDiff(b.hHour, m.hHour)
                : 0;
        // A start-at equal to its task's start is no separate arrival, so both must lie after
        // their starts to count. The H-hour goes first; this delay is used only when the H-hour
        // gives none. With endLag 10 and a delay of 30, endLag becomes 30.
        const std::int32_t aLate = (m.startAt > m.start && m.startAt > now && b.startAt > b.start &&
                                    b.startAt > now && b.startAt > m.startAt)
                                       ? TimingDiff(b.startAt, m.startAt)
                                       : 0;
        if (hLate != 0)
            endLag = std::max(endLag, hLate);
        else if (aLate != 0)
            endLag = std::max(endLag, aLate);
    }
    if (!mStarted && b.start > now && m.start != b.start) {
        mission->SetStartTimeAfter(b.start);
        mChanged = true;
        // The stored value is read back because the shift must be what the setter really did. A
        // start moved from 120 to 150 gives 30, which step 7 applies to tasks that begin with the
        // mission.
        nS = mission->GetStartTime();
        shiftStart = TimingDiff(nS, m.start);
    }

    // Step 4: the mission's end.
    std::int32_t endShift = endLag;
    // A later H-hour needs a longer mission, but by no more than the gap between the two ends.
    // With endLag 10, a gap of 40 and an H-hour 25 later, the shift is 25; with a gap of 15 it is
    // 15.
    if (b.hHour > m.hHour && m.hHour > now)
        endShift = std::max(endLag, std::min(std::max(endGap, 0), TimingDiff(b.hHour, m.hHour)));
    if (m.end != b.end && endShift > 0) {
        // The boss task's end caps the move. A mission end of 480 with a shift of 60 and a boss
        // end of 500 gives 500. A mission that ended later than the order is pulled back instead:
        // 520 also gives 500, and shiftEnd becomes -20.
        nE = std::max({now, nS, std::min(b.end, TimingShift(m.end, endShift))});
        mission->SetEndTimeAfter(nE);
        mChanged = true;
        nE = mission->GetEndTime();
        shiftEnd = TimingDiff(nE, m.end);
    }
    if (m.end != b.end && endShift < 0) {
        // Only a mission reaching past the order is shortened, and not below the order's end:
        // mission 500, boss 450 and a shift of -30 give 470. A mission ending earlier keeps its
        // end, and shiftEnd stays 0.
        if (m.end > b.end) {
            nE = std::max({now, nS, b.end, TimingShift(m.end, endShift)});
            mission->SetEndTimeAfter(nE);
            mChanged = true;
            nE = mission->GetEndTime();
        }
        shiftEnd = TimingDiff(nE, m.end);
        // The end is held to now or later, so an order cut short can bring it to exactly now. The
        // method leaves here, before any plan task is moved.
        if (mission->GetEndTime() <= now)
            return kRetimeMissionOver;
        if (nS > now && b.start <= now) {
            // The order has begun but the mission not yet: it starts sooner.
            nS = std::max(soon, std::min(nE, TimingShift(m.start, endLag)));
            // With now at 100, a mission start of 120 and an endLag of -30, the wanted start of 90
            // is raised to 101, so the start still lies ahead.
            if (nS != m.start) {
                mission->SetStartTimeAfter(nS);
                mChanged = true;
                nS = mission->GetStartTime();
                shiftStart = TimingDiff(nS, m.start);
            }
        }
    }

    // Step 5: the mission's H-hour, unless it has come.
    const FPDateTime hHourFloor = TimingShift(nE, -kTimingHHourLead);
    if (!TimingReached(m.hHour, mStatus, now)) {
        const FPDateTime movedHHour = TimingShift(nS, mHHourOffset);
        bool write = false;
        // The order's H-hour is past and cannot be copied, so the mission's own moves along with
        // its start.
        if (b.hHour < now) {
            if (mHas && (movedHHour != m.hHour || nE <= m.hHour)) {
                if (movedHHour >= hHourFloor) {
                    // Too close to the end to be an H-hour: the mission goes
                    // in at its start.
                    nH = nS;
                    // With the flag cleared, step 7 treats the mission as having no H-hour, and
                    // its tasks follow the end shift. For example, a start of 400 with an offset
                    // of 90 gives 490, past a limit of 485, so the H-hour becomes 400.
                    mHas = false;
                } else {
                    nH = std::max(nS, std::min(hHourFloor, movedHHour));
                }
                write = true;
            }
        } else if (mHas || (b.hasHHour && TimingIsAttackOrProbe(m.type))) {
            if (mHas && !b.hasHHour) {
                // The order has no H-hour of its own, so the mission keeps its distance from the
                // start, held between start and end.
                nH = std::max(nS, std::min(nE, movedHHour));
            } else if (mHas) {
                nH = b.hHour;
            } else {
                nH = b.hHour;
                // An attack or probe gains an H-hour from the order, but one at or before the
                // start does not count as such.
                mHas = nH > nS;
            }
            write = true;
        } else if (m.hHour != nS) {
            // Without an H-hour the field simply follows the start. shiftHHour stays 0, so no plan
            // task is moved on account of this write.
            mission->SetHHourClamped(nS);
            mChanged = true;
            nH = mission->GetHHour();
        }
        if (write && nH != m.hHour) {
            mission->SetHHourClamped(nH);
            mChanged = true;
            // The setter clamps, so the shift is taken from the stored H-hour rather than from the
            // wanted one.
            nH = mission->GetHHour();
            shiftHHour = TimingDiff(nH, m.hHour);
        }
    }

    // Step 6: the mission's start-at time, unless it has come.
    if (!TimingReached(m.startAt, mStatus, now)) {
        // If the order's start-at has come, or is merely its start, the mission keeps its own
        // distance: start 120 and start-at 150 with a new start of 140 give 170. Otherwise it
        // takes the order's start-at, held inside the mission.
        FPDateTime wanted = m.startAt;
        if (b.startAt <= now)
            wanted = TimingShift(nS, mStartAtOffset);
        else if (b.startAt == b.start)
            wanted = std::max(nS, std::min(nE, TimingShift(nS, mStartAtOffset)));
        else
            wanted = std::max(nS, std::min(nE, b.startAt));
        if (wanted != m.startAt) {
            mission->SetStartAtClamped(wanted);
            mChanged = true;
            nA = mission->GetStartAtTime();
            shiftStartAt = TimingDiff(nA, m.startAt);
        }
    }
    if (mChanged) {
        mission->RaisePlannerValue(1);
        mission->SetTimestamp(now, true);
    }

    // Step 7: every plan task keeps its place inside the mission.
    SortPlanTasks();
    // The loop runs over a copy made after sorting, so ending a task inside it cannot disturb the
    // iteration even if m_planTasks changes.
    const TaskList tasks = m_planTasks;
    for (const CPodIDPtr<ScenTask>& entry : tasks) {
        ScenTask* task = entry.Get();
        if (task == nullptr || task->GetStatus() == TaskStatus::kCompleted ||
            task->GetStatus() == TaskStatus::kAbandoned)
            continue;
        const TimingSnapshot t(*task);
        const std::int32_t tStatus = task->GetStatus();
        const std::int32_t role = task->GetPlanTaskType();
        const ScenTask* assaultChild = task->FindLinkedAssault();
        const bool startAtZero = t.startAt == FPZeroDateTime;
        const std::int32_t startAtOffset = startAtZero ? 0 : TimingDiff(t.startAt, t.start);
        const std::int32_t hHourOffset = TimingDiff(t.hHour, t.start);
        FPDateTime ntS = t.start;
        FPDateTime ntE = t.end;
        bool changed = false;

        // A start stays put if it has passed, if a current task begins within the minute while the
        // mission's end moves later, or if the task begins together with a current mission whose
        // own start did not move.
        const bool moveStart = !(t.start <= now || (t.start <= soon && tStatus == TaskStatus::kCurrent && shiftEnd > 0) ||
                                 (mStatus == TaskStatus::kCurrent && shiftStart == 0 && t.start == m.start));
        const bool assaultBelow = task->LeadsToAttack(true);
        const bool attackType = t.type == TaskType::kAssault || TimingIsAttackOrProbe(t.type);
        // Tasks that lead to an attack or carry an H-hour follow the mission's H-hour, the others
        // its end. With the H-hour 10 later and the end 30 later, the former start 10 later and
        // the latter 30. If the H-hour did not move, their shift is 0 even when the end moved.
        const bool hDriven = mHas && m.hHour >= now && (assaultBelow || t.hasHHour);
        const std::int32_t lead = hDriven ? shiftHHour : shiftEnd;
        if (moveStart) {
            if (mHas && m.hHour >= now && t.type == TaskType::kAssault) {
                // An assault begins exactly at the mission's H-hour, whatever its earlier distance
                // from it.
                ntS = nH;
            } else if (t.start == m.start || (t.start == m.start + FPDuration(1) && task->HasNoPrecedingTask())) {
                // A task that opens the mission, or starts a minute later with nothing before it,
                // stays with the mission's start: 120 to 150 takes 121 to 151. Only if that start
                // did not move does the H-hour or end shift apply.
                if (shiftStart != 0)
                    ntS = TimingHold(now, nS, nE, TimingShift(t.start, shiftStart));
                else if (shiftEnd != 0 || hDriven)
                    ntS = TimingHold(now, nS, nE, TimingShift(t.start, lead));
            } else {
                std::int32_t moved = 0;
                if (shiftEnd != 0 || hDriven) {
                    moved = lead;
                    ntS = TimingHold(now, nS, nE, TimingShift(t.start, lead));
                }
                // A task timed after its preceding tasks starts after the
                // last of them ends.
                const FPDateTime last = task->GetLatestPrecedingEnd(false);
                // With a preceding end of 200 and a moved start of 195, the task starts at 201.
                // The minute's gap is dropped when the predecessor ends now and the shortened
                // mission would leave this task's own end in the past.
                if (last != FPZeroDateTime && last >= ntS) {
                    if (last == now && shiftEnd < 0 && TimingShift(t.end, moved != 0 ? moved : shiftEnd) <= now)
                        ntS = now;
                    else
                        ntS = std::max(ntS, last + FPDuration(1));
                }
            }
            // Waiting for a preceding task can push the start beyond the mission's end. Such a
            // task is ended instead of being squeezed in.
            if (ntS > nE) {
                EndTaskThatNoLongerFits(*task, result);
                continue;
            }
            if (ntS != t.start) {
                task->SetStartTimeAfter(ntS);
                changed = true;
            }
        }

        // The H-hour can move while the mission's end stays, and tasks tied to the attack must
        // then still have their ends moved.
        const bool lateStages = (assaultBelow && shiftHHour != 0) || (attackType && shiftHHour != 0);
        // An end that has passed stays. The second case covers a task of no length lying exactly
        // at now, which can be stretched when its shift allows.
        const bool moveEnd =
            (t.end > now && (shiftEnd != 0 || lateStages)) ||
            (t.end == now && t.start == t.end &&
             (shiftEnd > 0 || (assaultBelow && shiftHHour > 0) || (attackType && shiftHHour != 0)));
        if (moveEnd) {
            // Reserve tasks are tied to the mission's end even when they lead to an attack, so
            // these two roles are kept from following the H-hour.
            const bool byHHour = mHas && m.hHour >= now && role != Role::kReserve &&
                                 role != Role::kAdvanceToReserve &&
                                 (assaultBelow || assaultChild != nullptr || attackType);
            const std::int32_t by = byHHour ? shiftHHour : shiftEnd;
            // An advance to the reserve not yet there keeps its end rather
            // than have it pulled into the past.
            if ((role == Role::kAdvanceToReserve || role == Role::kIndependentAdvanceToReserve) &&
                !task->IsForceAtLocation() && TimingShift(t.end, by) <= now)
                ntE = TimingHold(now, ntS, nE, t.end);
            else
                ntE = TimingHold(now, ntS, nE, TimingShift(t.end, by));
            if (ntE != t.end) {
                task->SetEndTimeAfter(ntE);
                // TimingHold never goes below now, so an end pulled too far forward arrives at
                // now, leaving the task no time to run.
                if (task->GetEndTime() <= now) {
                    EndTaskThatNoLongerFits(*task, result);
                    continue;
                }
                changed = true;
            }
        } else if (t.end > now && ContainsListedTask(task) && t.end > objective->GetEndTime()) {
            // Support outside the time line ends with the objective at the latest.
            task->SetEndTimeAfter(objective->GetEndTime());
            if (task->GetEndTime() <= now) {
                EndTaskThatNoLongerFits(*task, result);
                continue;
            }
            changed = true;
        }

        const FPDateTime taskHHourFloor = TimingShift(ntE, -kTimingHHourLead);
        const FPDateTime movedHHour = TimingShift(ntS, hHourOffset);
        // Here too the H-hour needs its lead before the end. A task from 250 to 300 with an offset
        // of 50 would have it at 300, past the limit of 285, so it falls back to the start, 250.
        const FPDateTime fit =
            movedHHour > taskHHourFloor ? ntS : std::max(ntS, std::min(taskHHourFloor, movedHHour));
        FPDateTime ntH = ntS;
        // Under a mission H-hour, attacks and probes share it, except an independent attack, which
        // keeps its own place. Tasks of other types have theirs set to their start. Without a
        // mission H-hour, a task that has one keeps it, moved with its start.
        if (mHas) {
            if (TimingIsAttackOrProbe(t.type))
                ntH = role == Role::kIndependentAttack ? (t.hasHHour ? fit : ntS) : nH;
        } else if (t.hasHHour) {
            ntH = fit;
        }
        if (ntH != t.hHour) {
            task->SetHHourClamped(ntH);
            changed = true;
        }

        if (!TimingReached(t.startAt, tStatus, now)) {
            FPDateTime ntA = ntS;
            // Tasks that open the mission take its later start-at directly; others keep their own
            // distance from their start, held to their end.
            if (shiftStartAt > 0 && (ntS == nS || ntS == nS + FPDuration(1)))
                ntA = nA;
            else if (startAtOffset != 0)
                ntA = std::max(ntS, std::min(ntE, TimingShift(ntS, startAtOffset)));
            else if (startAtZero)
                ntA = FPZeroDateTime;
            if (ntA != t.startAt) {
                task->SetStartAtClamped(ntA);
                changed = true;
            }
        }
        if (changed) {
            task->RaisePlannerValue(1);
            task->SetTimestamp(now, true);
        }
    }

    // Step 8: the order's move rate, unless the mission is of its own kind.
    if (b.moveRate != m.moveRate && !ownRest && !typeChanged &&
        (o.type == m.type || !TimingIsAttackOrProbe(m.type))) {
        mission->SetMoveRate(b.moveRate);
        mission->SetTimestamp(now, true);
        // Tasks ended in step 7 may still be listed, so their status is checked again before the
        // rate is written.
        for (const CPodIDPtr<ScenTask>& entry : m_planTasks) {
            ScenTask* task = entry.Get();
            if (task == nullptr || task->GetStatus() == TaskStatus::kCompleted ||
                task->GetStatus() == TaskStatus::kAbandoned || task->GetMoveRate() == b.moveRate)
                continue;
            task->SetMoveRate(b.moveRate);
            task->SetTimestamp(now, true);
        }
    }

    // The plan was current on entry, so this test matters only if the calls in between, such as
    // ending tasks, changed its status.
    if (m_status == kStatusCurrent)
        SetRetimedAt(now);
    return result;
}
