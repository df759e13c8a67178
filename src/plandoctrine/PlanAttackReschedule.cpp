// Buying time for an attack that cannot be ready by its deadline: the delay
// is asked of whoever owns the deadline, the times move and the assault is
// planned again.

#include "plandoctrine/PlanAttack.h"

#include "forces/ScenRealForce.h"
#include "plandoctrine/AttackOption.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// The least lead a boss task's start must have over the current time before it counts as still
// lying ahead when slippage is asked for.
const FPDuration kRescheduleMinute = FPDuration::FromMinutes(1);
// The delay asked carries a quarter more than the shortfall.
constexpr CPodFloat kRescheduleMargin = CPodFloat(1.25);

// Clears the option's rejection before planning, since the lack of time it was rejected for may
// now be cured. The reference arguments go straight through, so the caller sees whatever the new
// planning changes in them.
std::int32_t ReschedulePlanAgain(PlanAttack& doctrine, ScenMissionPlan& plan, CPtr<ScenTask>& assaultTask,
                                 ScenTask& finalReorgTask, AttackOption& option, bool& attackFromPosition,
                                 bool& dropFinalReorg)
{
    option.SetRejected(false);
    return doctrine.PlanAssaultTask(plan, assaultTask, finalReorgTask, option, attackFromPosition, dropFinalReorg);
}
} // namespace

// Follows the chain from the objective to its assigner, the assigner's current task, that task's
// plan and the plan's mission. A gap anywhere in the chain answers false, as does a self-assigned
// objective, which has no superior to wait for.
bool PlanAttack::IsAssignerWithoutAssault(const ScenMissionPlan& plan)
{
    if (plan.IsObjectiveSelfAssigned())
        return false;
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenRealForce* assigner = objective != nullptr ? objective->GetAssigner() : nullptr;
    const ScenTask* current = assigner != nullptr ? assigner->GetTask() : nullptr;
    const ScenMissionPlan* currentPlan = current != nullptr ? current->GetMissionPlan() : nullptr;
    const ScenTask* currentMission = currentPlan != nullptr ? currentPlan->GetMissionTask() : nullptr;
    return currentMission != nullptr && currentMission->LacksAssaultPhase();
}

// Finds a delay in one of three ways: from the boss task of a player's force, from slack before
// the objective's end, or from the assigner's slippage. It then moves mission, objective and final
// reorganisation and plans the assault again. True means the new planning did not abandon the
// assault. The boss task and the assigner may be null; the other objects read here are required.
bool PlanAttack::RescheduleForLackOfTime(ScenMissionPlan& plan, CPtr<ScenTask>& assaultTask, ScenTask& finalReorgTask,
                                         AttackOption& option, bool& attackFromPosition, bool& dropFinalReorg)
{
    ScenTask* objective = plan.GetObjectiveTask();
    ScenTask* mission = plan.GetMissionTask();
    ScenTask* boss = plan.GetBossTask();
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (objective == nullptr || mission == nullptr || subject == nullptr || scenario == nullptr)
        return false;
    ScenRealForce* assigner = objective->GetAssigner();
    // Both ends are read before any slippage is applied. The new mission end is counted from this
    // value, so a slip that also moves the mission cannot be added twice.
    const FPDateTime missionEnd = mission->GetEndTime();
    const FPDateTime objectiveEnd = objective->GetEndTime();
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime missionHour = mission->GetHHour();
    const bool missionHasHour = mission->HasHHour();
    const bool reportsToPlayer = subject->GetPlayerOrdersFlag();
    const bool superiorPreparing = IsAssignerWithoutAssault(plan);

    // The need is the larger of the padded shortfall and the wait until the option is ready. A
    // shortfall of 40 minutes gives 50; if the option is ready 60 minutes after the mission's
    // H-hour, the need becomes 60 and the hour shifts by 60 as well.
    FPDuration need = option.GetTimeShortfall() * kRescheduleMargin;
    FPDuration hourShift;
    const FPDateTime ready = option.GetReadyTime();
    if (ready > missionHour) {
        hourShift = ready - missionHour;
        need = std::max(need, hourShift);
    }

    FPDuration delay;
    bool objectiveAdjusted = false;
    if (reportsToPlayer && boss != nullptr) {
        // A player's force takes the time from its own boss task, but never
        // past the scenario's end.
        delay = need;
        const FPDateTime bossEnd = std::min(scenario->GetEndTime(), missionEnd + need);
        // The boss task is only ever lengthened here; one that already ends late enough keeps its
        // end and its timestamp.
        if (bossEnd > boss->GetEndTime()) {
            boss->SetEnd(bossEnd);
            boss->SetTimestamp(now);
        }
        if (boss->GetOrderTimingFlag() && hourShift > FPDuration())
            boss->SetHHour(boss->GetHHour() + hourShift);
    } else if (!superiorPreparing && !(missionEnd + need > objectiveEnd)) {
        // The mission can run later and still end by the objective's end, so nobody is asked. With
        // a mission end of 10:00, a need of 50 minutes and an objective end of 11:00, the new end
        // of 10:50 fits.
        delay = need;
    } else if (assigner != nullptr && assigner != subject && !reportsToPlayer) {
        // The request is measured at the boss task's end, while the need is measured at the
        // objective's. With a need of 50 minutes, a boss ending 20 minutes after the objective
        // leaves only 30 to ask for; one ending 15 minutes before it raises the request to 65.
        FPDuration spare;
        FPDuration shortBy;
        FPDuration request = need;
        bool bossLater = false;
        if (boss != nullptr) {
            if (boss->GetEndTime() > objectiveEnd) {
                spare = boss->GetEndTime() - objectiveEnd;
                request = request > spare ? request - spare : FPDuration();
            } else if (boss->GetEndTime() < objectiveEnd) {
                shortBy = objectiveEnd - boss->GetEndTime();
                request += shortBy;
            }
            bossLater = boss->GetStartTime() > now + kRescheduleMinute;
        }
        if (request == FPDuration()) {
            // The boss task's spare time covers the whole need, so no slippage has to be computed
            // or applied.
            delay = need;
        } else {
            bool granted = true;
            SlipWorkingSet slips;
            delay = assigner->GetPlanSlippage().ComputeSlippage(boss, request, slips, bossLater);
            // Converts the answer back to the objective's terms. Of 65 minutes obtained with a gap
            // of 15, 50 are left for the mission; an answer of 15 or less only closes the gap and
            // counts as a refusal.
            if (shortBy > FPDuration()) {
                if (delay > shortBy) {
                    delay -= shortBy;
                } else {
                    delay = FPDuration();
                    granted = false;
                }
            }
            // Spare time is added back after the test for zero, so that it cannot pass for a
            // granted slip. A slip of 30 minutes with 20 spare gives 50.
            if (spare > FPDuration()) {
                if (delay == FPDuration())
                    granted = false;
                delay += spare;
            }
            if (shortBy == FPDuration() && spare == FPDuration() && delay == FPDuration())
                granted = false;
            if (granted) {
                assigner->GetPlanSlippage().ApplySlippage(slips, subject);
                if (boss == nullptr)
                    return false;
                subject->GetPlanSlippage().ApplyToObjectiveTask(&plan, slips);
                // The slips have already been applied to the objective task, so the later block
                // must not set its end and H-hour again.
                objectiveAdjusted = true;
                // Replaces the shift so that the mission's H-hour lands on the objective's. An
                // objective hour of 06:40 against a mission hour of 06:00 gives a shift of 40
                // minutes.
                if (objective->GetHHour() > mission->GetHHour())
                    hourShift = objective->GetHHour() - mission->GetHHour();
            } else {
                if (superiorPreparing && assigner->GetPlayerOrdersFlag() && objective->HasHHour())
                    mission->SetHHourClamped(mission->GetStartTime());
                // After a refusal the mission may still use the time left before the objective's
                // end. With a need of 50 minutes and a gap of 20, it takes 20.
                if (missionEnd < objectiveEnd) {
                    delay = std::min(need, objectiveEnd - missionEnd);
                } else {
                    // No time can be gained at all, so the assault is planned once more with the
                    // mission's end unchanged, and that result decides.
                    return ReschedulePlanAgain(*this, plan, assaultTask, finalReorgTask, option, attackFromPosition,
                                               dropFinalReorg) == AbandonReason::kNotAbandoned;
                }
            }
        }
    }
    // Reached with zero when none of the three ways applied, for example when there is no assigner
    // to ask, or when nothing was needed. Planning again would meet the same times.
    if (delay == FPDuration())
        return false;

    const FPDateTime newEnd = missionEnd + delay;
    mission->SetEnd(newEnd);
    FPDateTime newHour = FPZeroDateTime;
    if (missionHasHour) {
        // Reads the H-hour afresh instead of using the value saved at the top, because the refusal
        // path may have moved it to the mission's start.
        newHour = mission->GetHHour() + hourShift;
        mission->SetHHour(newHour);
    }
    if (!objectiveAdjusted) {
        // The objective's end is only pushed out to cover the mission, never pulled in.
        if (objectiveEnd < newEnd)
            objective->SetEnd(newEnd);
        if (objective->HasHHour() && objective->GetHHour() != newHour)
            objective->SetHHour(newHour);
    }
    // The final reorganisation moves by the same delay as the mission's end, which keeps its place
    // behind the assault. Its start is capped at its own end, so the two cannot cross.
    const FPDateTime end2 = finalReorgTask.GetEndTime() + delay;
    const FPDateTime start2 = std::min(end2, finalReorgTask.GetStartTime() + delay);
    finalReorgTask.SetStartTimeAfter(start2);
    finalReorgTask.SetEndTimeAfter(end2);
    finalReorgTask.SetStartAtClamped(start2);
    return ReschedulePlanAgain(*this, plan, assaultTask, finalReorgTask, option, attackFromPosition,
                               dropFinalReorg) == AbandonReason::kNotAbandoned;
}
