// A headquarters that comes upon the enemy near its task may turn aside and
// attack: the checks that it can and will, the fitting of the engagement
// into its plan's timings, and the tasks of the attacking group and of the
// rest of its force. A refusal while the enemy is known calls for fire.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/OperationTiming.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenRoute.h"
#include "plandoctrine/EnemyChoice.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// These refusal codes travel in the same std::int32_t return value as the AbandonReason constants,
// so a new one must not clash with either set.
constexpr std::int32_t kEngageMoraleFailure = 11;
constexpr std::int32_t kEngageNoEnemy = 13;
constexpr std::int32_t kEngageNoCapability = 3;
constexpr std::int32_t kEngageTooRisky = 16;
constexpr std::int32_t kEngageBossReplanning = 10;
constexpr std::int32_t kEngageBunkeringDown = 21;
constexpr std::int32_t kEngageNoLineUnits = 24;
constexpr std::int32_t kEngageNoFitLineUnits = 38;
constexpr std::int32_t kEngageRoleReserve = 5;
const FPDuration kEngageMinute = FPDuration::FromMinutes(1);
// A floor under the lead time. With the extra minute added in PlanEnemyEngagement, an engagement
// starts no sooner than six minutes from now.
const FPDuration kEngageLeastLead = FPDuration::FromMinutes(5);
constexpr CPodFloat kEngageNightRate = CPodFloat(0.4);
// The comparison is strict, so losses of exactly a fifth of the base strength still pass.
constexpr CPodFloat kEngageMoraleLimit = CPodFloat(0.2);
// An H-hour this far off counts in full against a rest.
constexpr std::int32_t kEngageRestHorizon = 480;
constexpr std::int32_t kEngageTimingMode = 2;
constexpr std::int32_t kEngageHastyTimingMode = 3;

// Without a current scenario this yields FPZeroDateTime, so callers need no null check of their
// own.
FPDateTime EngageNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The engagement takes the force from where it stands.
FPDuration EngageTime(ScenForceGroup& group, const ScenRealForce& force, CPodFloat factor, FPDateTime start,
                      bool hasty, FPDateTime hHour)
{
    // A group without values has nothing to estimate from and yields a zero duration.
    const ScenForceGroupValues* values = group.GetValues(false);
    if (values == nullptr)
        return FPDuration();
    const FPPoint<std::int32_t> here = force.GetLocation();
    return EstimateTaskStartTime(&group, force, *values, factor, start, nullptr, hasty, here, here, here, hHour);
}

// The mean of the line units' morale-test values (their recent losses);
// 0 for a group without line units.
CPodFloat GetMeanLineValue(const ScenForceGroupValues& values)
{
    // Guards the division below.
    if (values.lineCount <= 0)
        return CPodFloat();
    return values.lineValueSum / CPodFloat(values.lineCount);
}

// Returns the first match in plan task order, or null. Entries may no longer resolve to a task, so
// each is tested before use, and a reserve task with any other status is passed over.
ScenTask* FindLiveReserve(const ScenMissionPlan& plan)
{
    for (const CPodIDPtr<ScenTask>& entry : plan.GetPlanTasks()) {
        ScenTask* task = entry.Get();
        if (task != nullptr && task->GetPlanTaskType() == kEngageRoleReserve &&
            (task->GetStatus() == TaskStatus::kCurrent || task->GetStatus() == TaskStatus::kFuture))
            return task;
    }
    return nullptr;
}
} // namespace

// Screens out a force that plainly cannot attack before the costlier planning starts. The order of
// the checks decides which code is reported when several apply. A pass goes on to
// PlanEnemyEngagement with no cell list and a factor of 1, which means the task's own enemy cells
// and a full engagement. Refusals made here return before any strikes are requested.
std::int32_t PlanDoctrine::TryEngageEnemyAlongRoute(ScenMissionPlan& plan, std::int32_t planningMode,
                                                    std::int32_t planningFlag, std::int32_t haltKind, ScenTask& task,
                                                    FPRouteOutput& route, bool hasty, bool probe)
{
    const ScenRealForce* force = task.GetForce();
    // A rout that has reached kScenRoutHalted no longer blocks the attack; only a status above it
    // does. A task without a force passes here and is refused by PlanEnemyEngagement.
    if (force != nullptr && force->GetRoutStatus() > kScenRoutHalted)
        return kEngageMoraleFailure;
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    // A missing core group or missing values counts as having no line units, which also makes
    // values safe to dereference in the checks below.
    if (values == nullptr || values->lineCount == 0)
        return kEngageNoLineUnits;
    if (values->lineFitCount == 0)
        return kEngageNoFitLineUnits;
    if (!values->canMove)
        return kEngageNoCapability;
    if (force != nullptr && force->IsBunkeringDown())
        return kEngageBunkeringDown;
    // The route belongs to the caller, so what is filled in here is visible to it afterwards. A
    // route that already has points is left alone, as is that of any task other than a move.
    if (task.GetType() == TaskType::kMove && route.GetPointCount() == 0) {
        route.Reset();
        task.GetRoute().GetRouteAhead(route, 0);
    }
    return PlanEnemyEngagement(plan, planningMode, planningFlag, haltKind, task, route, hasty, probe, nullptr,
                               CPodFloat(1));
}

// Steps 1 and 2 return at once, but steps 3 to 7 only record the first refusal in reason. Control
// then still reaches the enemy cells, so that a force that will not attack can ask for strikes on
// them. Turning those later refusals into early returns would lose the strikes.
std::int32_t PlanDoctrine::PlanEnemyEngagement(ScenMissionPlan& plan, std::int32_t planningMode,
                                               std::int32_t planningFlag, std::int32_t haltKind, ScenTask& task,
                                               FPRouteOutput& route, bool hasty, bool probe,
                                               TaskEnemySuperGrids* enemyCells, CPodFloat factor)
{
    ScenRealForce* force = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    ScenTask* mission = plan.GetMissionTask();
    if (force == nullptr || scenario == nullptr || core == nullptr || mission == nullptr)
        return kEngageNoEnemy;
    // 1. A player's force fights only where its orders say so.
    if (force->IsHumanControlled() && !task.GetAttackFlag())
        return kEngageNoEnemy;

    // 2. The earliest start, after the orders and the preparation.
    const FPDateTime now = scenario->GetCurrentTime();
    // Orders delay and task time add up before the floor applies. A sum of 2 minutes is raised to
    // 5 and gives a start 6 minutes from now; a sum of 20 gives 21.
    const FPDuration lead = force->EstimateOrdersDelay(true, false) + force->EstimateTaskTime(core, CPodFloat(1), true);
    const FPDateTime start = now + kEngageMinute + std::max(kEngageLeastLead, lead);
    if (start >= scenario->GetEndTime())
        return AbandonReason::kLackOfTime;

    std::int32_t reason = AbandonReason::kNotAbandoned;
    FPDuration duration;
    FPDuration adjusted;
    FPDateTime hHour = FPZeroDateTime;
    // 3. Fit line units able to fight.
    const ScenForceGroupValues* values = core->GetValues(false);
    // Later steps dereference values only while reason is still kNotAbandoned, and this test is
    // what guarantees that it is not null there.
    if (values == nullptr || values->lineNotRoutedCount == 0 || values->lineFitCount == 0 || !values->canMove)
        reason = kEngageNoCapability;
    // 4. Morale: recent losses against the group's strength.
    if (reason == AbandonReason::kNotAbandoned) {
        const CPodFloat losses = GetMeanLineValue(*values);
        const std::int64_t full = values->estabPersonnel;
        // Adding the losses back approximates the strength before them, capped by the
        // establishment. With 1000 established, 700 present and mean losses of 150, the base is
        // 850 and the ratio about 0.18, which passes. Losses of 200 give 200 / 900, about 0.22,
        // and the group refuses. The sum is 64-bit so that it cannot overflow.
        const std::int64_t present = std::int64_t{values->personnel} + losses.ToInt();
        const std::int64_t base = std::min(full, present);
        // A group with no establishment or no one left has nothing to test.
        if (base > 0 && losses / CPodFloat(static_cast<std::int32_t>(std::min<std::int64_t>(base, INT32_MAX))) >
                            kEngageMoraleLimit)
            reason = kEngageMoraleFailure;
    }
    if (reason == AbandonReason::kNotAbandoned) {
        // 5. How long the engagement takes, in daylight and as the dark
        //    stretches it.
        const bool waits = mission->IsWaitingForHHour();
        // A zero H-hour stands for a mission that is not waiting for one, and is passed on in that
        // form to both time estimates.
        hHour = waits ? mission->GetHHour() : FPZeroDateTime;
        duration = EngageTime(*core, *force, factor, start, hasty, hHour);
        FPDateTime finish;
        adjusted = AdjustDurationForDarkness(duration, start, finish, kEngageNightRate, mission->GetRestLevel(), core);
        // 6. The dark leaves too little before the scenario ends.
        if (adjusted < duration && start + adjusted >= scenario->GetEndTime()) {
            // The ratio is the part of the needed time that is left. A duration of zero minutes
            // gives 0 instead of a division by zero, and so a certain refusal.
            const CPodFloat r = duration.GetMinutes() != 0
                                    ? CPodFloat::FromRatio(static_cast<std::int32_t>(adjusted.GetMinutes()),
                                                           static_cast<std::int32_t>(duration.GetMinutes()))
                                    : CPodFloat();
            // At half the time or less the refusal is certain, and no random number is drawn.
            // Above that its chance falls in a straight line to nothing at the full time: 90
            // minutes left of 120 gives 0.75, and so a chance of 0.5.
            if (r <= CPodFloat(0.5) || Random() <= CPodFloat(1) - (r - CPodFloat(0.5)) / CPodFloat(0.5))
                reason = AbandonReason::kLackOfTime;
        }
        // 7. The night's halt may win over the fight.
        if (reason == AbandonReason::kNotAbandoned && adjusted > duration &&
            mission->GetRestLevel() >= TaskRestLevel::kNormalRest) {
            // The chance of resting starts as the share of the stretched time that the dark adds.
            // A duration of 120 minutes stretched to 200 gives 80 / 200, or 0.4, and a hasty
            // attack halves that to 0.2 before the need for rest scales it.
            CPodFloat p = CPodFloat::FromRatio(static_cast<std::int32_t>((adjusted - duration).GetMinutes()),
                                               static_cast<std::int32_t>(adjusted.GetMinutes()));
            if (hasty)
                p = p * CPodFloat(0.5);
            p = p * TaskDoctrine::EstimateRestNeed(*force, *values);
            if (waits) {
                // A mission waiting for its H-hour rests less readily the closer that hour is. One
                // already reached leaves the weight at 0.2. One 239 minutes off counts as 240 of
                // 480, a share of 0.5, and gives 0.2 + 0.8 * 0.5 = 0.6.
                CPodFloat w = CPodFloat(0.2);
                if (mission->GetHHour() > now) {
                    const std::int64_t ahead = std::int64_t{(mission->GetHHour() - now).GetMinutes()} + 1;
                    const CPodFloat share =
                        ahead >= kEngageRestHorizon
                            ? CPodFloat(1)
                            : CPodFloat::FromRatio(static_cast<std::int32_t>(ahead), kEngageRestHorizon);
                    w = CPodFloat(0.2) + CPodFloat(0.8) * share;
                }
                p = p * w;
            }
            if (Random() <= p)
                reason = AbandonReason::kResting;
        }
    }

    // 8. The enemy near the task, nearest first.
    TaskEnemySuperGrids* cells = enemyCells != nullptr ? enemyCells : &task.GetEnemySuperGrids(false);
    if (cells->cells.empty()) {
        // An earlier refusal is kept, since it says more than the lack of an enemy. With no cells
        // there is nothing to shell either, so this returns before the strike request.
        if (reason == AbandonReason::kNotAbandoned)
            reason = kEngageNoEnemy;
        return reason;
    }
    if (cells->cells.size() > 1)
        SortCellsNearestFirst(cells->cells, GridLoc(force->GetLocation()));
    // 9. The engagement itself.
    if (reason == AbandonReason::kNotAbandoned)
        reason = ScheduleEngagement(plan, planningMode, planningFlag, haltKind, task, *cells, route, start, hHour,
                                    duration, adjusted, hasty, probe, factor);
    // 10. What the force will not attack it shells.
    if (reason != AbandonReason::kNotAbandoned)
        RequestStrikesOnEnemyCells(plan, *cells);
    return reason;
}

// Chooses the target and the attacking group, then fits the engagement between start and the
// objective's end, asking the objective's force to slip its plan if the time is short. The
// durations passed in were estimated for the whole core group, so they are corrected for the group
// chosen. The factor then decides between a full engagement and one that shares the core group
// with the mission.
std::int32_t PlanDoctrine::ScheduleEngagement(ScenMissionPlan& plan, std::int32_t planningMode,
                                              std::int32_t planningFlag, std::int32_t haltKind, ScenTask& task,
                                              TaskEnemySuperGrids& enemyCells, FPRouteOutput& route,
                                              FPDateTime start, FPDateTime hHour, FPDuration duration,
                                              FPDuration adjustedDuration, bool hasty, bool probe, CPodFloat factor)
{
    ScenRealForce* force = task.GetForce();
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenTask* mission = plan.GetMissionTask();
    if (force == nullptr || subject == nullptr || scenario == nullptr || objective == nullptr || mission == nullptr)
        return kEngageTooRisky;

    // 1. The enemy and the group that attacks it.
    ScenForceGroup group;
    // The choice holds pointers to locals and parameters of this call, so it must not outlive it.
    // ChooseEnemyToEngage answers through it: the attacking group lands in the local group, and
    // the target is read from the choice later.
    EnemyChoice choice;
    choice.plan = &plan;
    choice.enemyCells = &enemyCells;
    choice.route = &route;
    choice.hasty = hasty;
    choice.probe = probe;
    choice.factor = factor;
    choice.group = &group;
    if (const std::int32_t reason = ChooseEnemyToEngage(choice); reason != AbandonReason::kNotAbandoned)
        return reason;
    if (!group.HasHead())
        return kEngageTooRisky;

    // 2. The engagement in the plan's time.
    const FPDuration estimate = EngageTime(group, *force, factor, start, hasty, hHour);
    FPDuration adjusted = adjustedDuration;
    // The adjusted time moves by the difference between the chosen group's estimate and the core
    // group's. With 120 minutes stretched to 200, an estimate of 150 gives 230 and one of 90 gives
    // 170. If the dark had cut the time to 100 instead, an estimate of 90 just caps it at 90.
    if (estimate > duration) {
        adjusted += estimate - duration;
    } else if (estimate < duration) {
        if (adjusted >= duration)
            adjusted -= duration - estimate;
        else
            adjusted = std::min(adjusted, estimate);
    }
    FPDateTime end = start + adjusted;
    // Ending exactly with the scenario is accepted, while a start at that moment was refused
    // earlier.
    if (end > scenario->GetEndTime())
        return AbandonReason::kLackOfTime;
    const FPDateTime objectiveEnd = objective->GetEndTime();
    // Clamped at zero when the objective ends before the engagement could start; the overrun is
    // counted separately as late.
    const FPDuration inHand = objectiveEnd > start ? objectiveEnd - start : FPDuration();
    if (inHand < adjusted) {
        // The boss's plan must give way.
        ScenRealForce* owner = objective->GetForce();
        // Extra time can only come from another force's plan, so an objective without a force, or
        // one held by this same force, leaves nothing to ask for.
        if (owner == nullptr || owner == force)
            return AbandonReason::kLackOfTime;
        FPDuration shortfall = adjusted - inHand;
        FPDuration late;
        // The plan must first slip far enough to reach the start, plus a minute. With the
        // objective ending 20 minutes before start, late is 21, and a 60-minute engagement asks
        // for 81.
        if (inHand == FPDuration() && start > objectiveEnd)
            late = (start + kEngageMinute) - objectiveEnd;
        shortfall += late;
        SlipWorkingSet slips;
        // The slips are only collected here and take effect in ApplySlippage below, so the
        // refusals in between leave them unapplied.
        const FPDuration delay = owner->GetPlanSlippage().ComputeSlippage(plan.GetBossTask(), shortfall, slips, false);
        if (!(delay > FPDuration()))
            return AbandonReason::kLackOfTime;
        const ScenCommander* commander = force->GetCommander();
        const CPodFloat determination = commander != nullptr ? commander->GetDetermination() : CPodFloat();
        const CPodFloat give = CPodFloatLerp(determination, CPodFloat(0.05), CPodFloat(0.25), 0);
        // The commander accepts an engagement cut short by up to his give.
        const std::int64_t found = std::int64_t{inHand.GetMinutes()} + delay.GetMinutes();
        // With a give of 0.25, a 60-minute engagement needs only 45, so 20 minutes in hand and a
        // delay of 25 are just enough.
        const CPodFloat needed = (CPodFloat(1) - give) * CPodFloat(static_cast<std::int32_t>(adjusted.GetMinutes()));
        // Both sides are compared as raw fixed-point values in 64 bits, so a large number of
        // minutes cannot overflow the product.
        if (found * CPodFloat::kOne < std::int64_t{needed.GetRaw()})
            return AbandonReason::kLackOfTime;
        // The late part of the delay only bridges the gap up to start, so it is taken off again.
        // With nothing in hand, a delay of 81 and 21 late, the engagement ends 60 minutes after
        // start.
        end = start + inHand + delay - late;
        owner->GetPlanSlippage().ApplySlippage(slips, force);
        // The boss task is fetched again once the owner's slippage is applied. If the plan has
        // none by then, the engagement stops here, before the force's own plan is slipped to
        // match.
        if (plan.GetBossTask() == nullptr)
            return kEngageBossReplanning;
        force->GetPlanSlippage().ApplyToObjectiveTask(&plan, slips);
    }

    const std::int32_t taskType = probe ? TaskType::kProbe : TaskType::kAttack;
    if (factor == CPodFloat(1)) {
        // 3. A full engagement: the group attacks, the rest carries on.
        ScenForceGroup* core = plan.GetCoreForceGroup();
        ScenForceGroup* main = plan.GetMainForceGroup();
        // Core and main groups are copied before the engagement task is created, so that a refusal
        // can put them back. The remainder is the core group less the attackers, and is empty when
        // the whole core attacks.
        ScenForceGroup savedCore;
        ScenForceGroup savedMain;
        ScenForceGroup remainder;
        if (core != nullptr) {
            core->CopyTo(savedCore);
            core->CopyTo(remainder);
            if (!remainder.IsEqual(group))
                remainder.RemoveGroup(group);
            else
                remainder.Clear();
        }
        if (main != nullptr)
            main->CopyTo(savedMain);
        const std::int32_t reason = CreateEngagementTask(plan, planningMode, planningFlag, haltKind, taskType,
                                                         choice.target, end, hasty, route, group);
        if (reason == AbandonReason::kNotAbandoned) {
            // The rest gets its task only once the attack has been accepted, so a refused attack
            // leaves no remainder task behind.
            if (remainder.HasHead())
                CreateRemainderTask(plan, remainder, planningMode);
        } else if (remainder.HasHead()) {
            if (core != nullptr)
                savedCore.CopyTo(*core);
            if (main != nullptr)
                savedMain.CopyTo(*main);
        }
        return reason;
    }

    // 4. A reduced engagement: one task shares the core group with the
    //    mission by priority.
    const FPDateTime soon = EngageNow() + kEngageMinute;
    ScenTask* engagement = force->GetPlanScheduling().CreateTask(force, taskType, &plan, TaskClass::kPlanTask);
    if (engagement == nullptr)
        return AbandonReason::kNotAbandoned;
    engagement->SetLocation(choice.target);
    engagement->SetEndTimeAfter(end);
    engagement->SetStartTimeAfter(soon);
    engagement->SetStartAtClamped(soon);
    engagement->SetHHourClamped(soon);
    engagement->CopyThresholdsFrom(*mission, false);
    // The priority grows with the factor: 0.5 gives 2.5. DivideCoreGroup runs after this is set,
    // since the split goes by priority.
    engagement->SetPriority(CPodFloat(5) * factor);
    plan.AddFirstExtraTask(engagement);
    DivideCoreGroup(plan, *engagement);
    const ScenForceGroup* share = engagement->GetForceGroup();
    if (share != nullptr && share->HasHead()) {
        // A refusal by the plan check leads to a replanning of the mission and is not returned.
        // The caller therefore sees kNotAbandoned and requests no strikes.
        const std::int32_t reason =
            force->GetPlanScheduling().CheckMissionPlan(&plan, planningMode, planningFlag, haltKind, nullptr);
        if (reason != AbandonReason::kNotAbandoned)
            force->GetPlanScheduling().ReplanMission(&plan, reason, 0);
    } else {
        // The division left the engagement without units. It is taken out of the plan before it is
        // deleted, so that the plan does not keep a task that is gone.
        plan.RemoveFirstExtraTask(engagement);
        engagement->Delete();
    }
    return AbandonReason::kNotAbandoned;
}

// Builds the attack as a temporary mission task of the plan's subject and submits it to
// CheckMissionPlan, whose verdict becomes the result of the whole engagement. Thresholds and
// timing are taken from the objective task.
std::int32_t PlanDoctrine::CreateEngagementTask(ScenMissionPlan& plan, std::int32_t planningMode,
                                                std::int32_t planningFlag, std::int32_t haltKind,
                                                std::int32_t taskType, const FPPoint<std::int32_t>& target,
                                                FPDateTime end, bool hasty, const FPRouteOutput& route,
                                                const ScenForceGroup& group)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* objective = plan.GetObjectiveTask();
    if (subject == nullptr || objective == nullptr)
        return AbandonReason::kNotAbandoned;
    ScenPlanScheduling& staff = subject->GetPlanScheduling();
    ScenTask* task = staff.CreateTask(subject, taskType, &plan, TaskClass::kTempMissionTask);
    if (task == nullptr)
        return AbandonReason::kNotAbandoned;
    task->SetStatus(TaskStatus::kFuture);
    // The task receives its own copy, because the caller's group is a local that ends with
    // ScheduleEngagement.
    if (task->GetForceGroup() != nullptr)
        group.CopyTo(*task->GetForceGroup());
    task->SetLocation(target);
    // Capped by the end, so that a very short engagement cannot start after it finishes.
    const FPDateTime start = std::min(end, EngageNow() + kEngageMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(end);
    // The start time is read back from the task, so the H-hour follows the value the task actually
    // holds.
    task->SetHHourClamped(task->GetStartTime());
    task->EstimateTiming(objective, hasty ? kEngageHastyTimingMode : kEngageTimingMode, nullptr);
    task->CopyThresholdsFrom(*objective, false);
    task->SetFormationFlag(true);
    if (hasty)
        task->SetMoveRate(TaskMoveRate::kMax);
    // An empty route is not passed on, so the task keeps whatever route it has.
    if (route.GetPointCount() != 0)
        task->SetRoute(route);
    return staff.CheckMissionPlan(&plan, planningMode, planningFlag, haltKind, task);
}

// Gives the units left out of the attack a plan task of their own, modelled on the objective or on
// a live reserve task, and lasting until the mission ends. If a task it depends on is missing, it
// returns without creating anything.
void PlanDoctrine::CreateRemainderTask(ScenMissionPlan& plan, const ScenForceGroup& group, std::int32_t mode)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* objective = plan.GetObjectiveTask();
    ScenTask* mission = plan.GetMissionTask();
    if (subject == nullptr || objective == nullptr || mission == nullptr)
        return;
    ScenTask* source = objective;
    if (ScenTask* reserve = FindLiveReserve(plan); reserve != nullptr && group.HasHead()) {
        const FPPoint<std::int32_t> head = group.GetHead()->GetLocation();
        // The reserve wins a tie. A group whose head is 4 from the reserve and 6 from the
        // objective joins the reserve.
        if (head.DistanceTo(reserve->GetLocation()) <= head.DistanceTo(objective->GetLocation()))
            source = reserve;
    }
    ScenTask* task = subject->GetPlanScheduling().CreateTask(subject, source->GetType(), &plan, TaskClass::kPlanTask);
    if (task == nullptr)
        return;
    if (task->GetForceGroup() != nullptr)
        group.CopyTo(*task->GetForceGroup());
    task->SetLocation(source->GetLocation());
    const FPDateTime start = std::min(mission->GetEndTime(), EngageNow() + kEngageMinute);
    task->SetStartTimeAfter(start);
    task->SetEndTimeAfter(mission->GetEndTime());
    task->SetHHourClamped(start);
    // Timing is tied to the objective even when the reserve is the model, while type, location and
    // thresholds come from the model.
    task->EstimateTiming(objective, mode, nullptr);
    task->CopyThresholdsFrom(*source, false);
    plan.AddFirstExtraTask(task);
}
