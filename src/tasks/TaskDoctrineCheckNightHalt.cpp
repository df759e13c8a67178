// Whether a unit on the move stops for the night: when dark has fallen or
// dusk is coming, nothing threatens it and its mission allows a pause, it
// draws a chance from the light, its need for rest, the weather and its
// headquarters' own rest, and on success rests until shortly before dawn.

#include "tasks/TaskDoctrine.h"

#include "events/ScenDailyWeather.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSlippage.h"
#include "planning/SlipWorkingSet.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>

namespace
{
// This one number is used to ask for the hold, to mark it after a halt and to record the action,
// so all three uses must stay in step.
constexpr std::int32_t kProcedureNightHalt = 0;
constexpr std::int32_t kCheckNightHaltProcedurePlanMark = 15;
constexpr std::int32_t kSupportRole = 11;
// Added to the formation radius for the wider of the two enemy tests: a radius of 300 makes it
// look 1800 out.
constexpr std::int32_t kAssaultReach = 1500;
constexpr std::int32_t kLeadPointReach = 1000;
// No halt starts this close to dawn: the night is as good as over.
constexpr std::uint32_t kDawnCutoffMinutes = 180;
// A wait this long before the rest would have to begin brings the chance to zero; shorter waits
// lower it in proportion.
constexpr std::int32_t kLeadInMinutes = 240;
constexpr std::int32_t kShortestNightRest = 60;

FPDateTime CheckNightHaltLater(FPDateTime a, FPDateTime b)
{
    return a > b ? a : b;
}

FPDateTime CheckNightHaltEarlier(FPDateTime a, FPDateTime b)
{
    return a < b ? a : b;
}

// Negative input counts as zero, because the cast to unsigned would otherwise turn -1 into more
// than four billion minutes.
FPDuration Minutes(std::int32_t minutes)
{
    return FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(minutes, 0)));
}

// The unit's rest length adjusted by its need: up to an hour shorter for a
// fresh unit, up to an hour longer for a worn one.
FPDuration AdjustedRest(FPDuration rest, CPodFloat need)
{
    // A need of 0.75 gives parameter 0 and takes off the full 60 minutes; a need of 1 gives
    // parameter 1 and takes off none.
    if (need <= CPodFloat(1)) {
        const CPodFloat shorter = CPodFloatLerp((need - CPodFloat(0.75)) * CPodFloat(4), CPodFloat(-60), CPodFloat(0), 0);
        const std::int32_t minutes = (CPodFloat() - shorter).ToInt();
        // The comparison comes before the subtraction, so a rest shorter than the cut becomes zero
        // and cannot run below it.
        return rest > Minutes(minutes) ? rest - Minutes(minutes) : FPDuration();
    }
    // Need 1 adds nothing and need 2 adds the full 60 minutes, so the two branches meet at need 1
    // without a jump.
    const CPodFloat longer = CPodFloatLerp(need - CPodFloat(1), CPodFloat(0), CPodFloat(60), 0);
    return rest + Minutes(longer.ToInt());
}
} // namespace

// Refusals return kNotAbandoned. A halt returns kNoValidRoute, which here says that the unit has
// stopped to rest, not that its route failed. The steps build on each other: the gates, then the
// rest window, whose lead-in feeds the chance, then the end of the rest, and last the change to
// the plan.
std::int32_t TaskDoctrine::CheckNightHalt(ScenTask& task, ScenMissionPlan* givenPlan, std::int32_t firstMode,
                                          std::int32_t secondMode)
{
    TraceCheck("CheckNightHalt");
    ScenRealForce* unit = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (unit == nullptr || scenario == nullptr)
        return AbandonReason::kNotAbandoned;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPDateTime gameEnd = scenario->GetEndTime();
    // A plan handed in goes before the task's own, and everything below, the new rest task
    // included, works on the plan chosen here.
    ScenMissionPlan* plan = givenPlan != nullptr ? givenPlan : task.GetMissionPlan();
    const ScenWeatherRegion* region = unit->GetWeatherRegion();
    ScenSide* side = unit->GetSide();
    // With now before the game's end, the later fallbacks to gameEnd lie ahead of now and gameEnd
    // - now is a real span.
    if (!(now < gameEnd) || plan == nullptr || region == nullptr || side == nullptr)
        return AbandonReason::kNotAbandoned;

    // Gates.
    if (unit->IsResting(false) || unit->IsReorganising(false) || unit->IsRefueling())
        return AbandonReason::kNotAbandoned;
    const std::int32_t restLevel = task.GetRestLevel();
    // Level 0 rules out the halt altogether. Level 1 matters again further down, where it lets a
    // tired unit sleep past the usual rising time.
    if (restLevel == 0)
        return AbandonReason::kNotAbandoned;
    if (task.GetType() == TaskType::kAssault || task.GetPlanTaskType() == kSupportRole ||
        unit->IsAssaultUnderWay(plan))
        return AbandonReason::kNotAbandoned;
    SOPLastActionedTimes& procedures = unit->GetSOPLastActionedTimes();
    // A successful halt marks this procedure with the time left to its mission's end, so this gate
    // keeps the unit from halting again and again under the same mission.
    if (!procedures.IsPastHold(kProcedureNightHalt, now))
        return AbandonReason::kNotAbandoned;
    const bool dark = region->IsDarkAt(now);
    // Either darkness or dusk will do, but which of them it is decides how the light factor is
    // worked out below.
    if (!dark && !region->IsDuskOrSunsetAt(now))
        return AbandonReason::kNotAbandoned;
    const std::int32_t rout = unit->GetRoutStatus();
    if (rout != kScenRoutNormal && rout != kScenRoutHalted)
        return AbandonReason::kNotAbandoned;
    // Held: the staff's check of the halt below may replace the mission task.
    const CPtr<ScenTask> mission(plan->GetMissionTask());
    ScenTask* objective = plan->GetObjectiveTask();
    if (mission != nullptr && plan->TestTaskFlag(mission.Get()) && !task.GetStragglersFlag())
        return AbandonReason::kNotAbandoned;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (values == nullptr)
        return AbandonReason::kNotAbandoned;
    // The space the formation takes up, from its headcount, place and shape. Both enemy tests
    // start from it, so a larger force needs more clear ground.
    const std::int32_t radius = EstimateFormationRadius(values->personnel, task.GetLocation(), task.GetFormationType(),
                                                   task.GetFormationFlag());
    const FPPoint<std::int32_t> location = unit->GetLocation();
    if (side->IsKnownEnemyWithinRange(location, radius))
        return AbandonReason::kNotAbandoned;
    if (side->IsKnownEnemyWithin(unit, radius + kAssaultReach, FPNullPoint))
        return AbandonReason::kNotAbandoned;
    if (mission != nullptr) {
        const std::int32_t missionType = mission->GetType();
        // A hold the unit gave itself is refused here, while a hold assigned by another force may
        // still be interrupted for the night.
        if (missionType == TaskType::kHold && mission->GetAssigner() == unit)
            return AbandonReason::kNotAbandoned;
        if ((missionType == TaskType::kAttack || missionType == TaskType::kProbe) &&
            (unit->IsInAssaultPhase() || (objective != nullptr && objective->IsWaitingForHHour())))
            return AbandonReason::kNotAbandoned;
    }
    // Short of its goal in quiet country, a unit whose head is nearly there
    // pushes on rather than camping a kilometre out.
    if (const ScenSideIntel* intel = unit->GetSideIntel()) {
        const FPPoint<std::int32_t> taskLocation = task.GetLocation();
        if (intel->SumLayer16Around(GridLoc(taskLocation)) == 0 && !task.IsForceAtLocation() &&
            !location.IsFartherThan(taskLocation, kLeadPointReach))
            return AbandonReason::kNotAbandoned;
    }

    // The rest window.
    const FPDateTime dawn = region->GetNextDawnTime(now);
    // If the region gives no dawn after now, the end of the game takes its place, so wake lies in
    // the future either way.
    const FPDateTime wake = dawn > now ? dawn : gameEnd;
    // With dawn at 06:00 a unit can still halt at 03:00 but not at 03:01. The same cutoff applies
    // before the game's end when that stands in for dawn.
    if (now > wake - FPDuration::FromMinutes(kDawnCutoffMinutes))
        return AbandonReason::kNotAbandoned;
    // Need counts twice: it sets the length of the rest here and multiplies the chance below, so a
    // worn unit is both likelier to stop and stays down longer.
    const CPodFloat need = EstimateRestNeed(*unit, *values);
    const FPDuration rest = AdjustedRest(GetRestDuration(restLevel), need);
    const bool attacking =
        mission != nullptr && (mission->GetType() == TaskType::kAttack || mission->GetType() == TaskType::kProbe);
    // An attacker wants more time before first light: with dawn at 06:00 it is to be up by 04:00,
    // other units by 05:30.
    const FPDuration margin = FPDuration::FromMinutes(attacking ? 120 : 30);
    const FPDateTime start = now + FPDuration::FromMinutes(1);
    const FPDateTime restEnd = start + rest;
    // Finds how long the unit could still march and get its full rest. At 20:00 with six hours'
    // rest, dawn at 06:00 and a 30 minute margin, start is 20:01, latest 05:30 and begin 23:30, a
    // lead-in of 209 minutes. If the rest already runs past the margin, latest is restEnd and the
    // lead-in is 0.
    const FPDateTime latest = CheckNightHaltLater(restEnd, wake - margin);
    const FPDateTime begin = CheckNightHaltLater(start, latest - rest);
    const std::uint32_t leadIn = (begin - start).GetMinutes();
    // Unsigned on purpose: a task without end has all the time in the world.
    const std::uint32_t left = (task.GetEndTime() + FPDuration::FromMinutes(1) - now).GetMinutes();

    // The chance.
    CPodFloat factor;
    if (dark) {
        // More than 120 minutes left on the task is passed as -1, anything shorter as the real
        // count: 130 becomes -1, 90 stays 90.
        factor = GetNightLightFactor(true, left > 120 ? -1 : static_cast<std::int32_t>(left), 0, 0);
    } else {
        FPDateTime nightfall = region->GetNextNightfallTime(now);
        if (nightfall < now)
            nightfall = gameEnd;
        // At dusk the task must outlast nightfall, otherwise it is over before there is any night
        // to rest through.
        if (!(task.GetEndTime() > nightfall))
            return AbandonReason::kNotAbandoned;
        const ScenDailyWeather* day = region->GetDayWeather(now);
        std::int32_t twilight = 0;
        if (day != nullptr) {
            // A nightfall hour of 0 is read as 24. With sunset at 22 the twilight is then 120
            // minutes instead of -1320.
            const std::int32_t nightfallHour = day->GetNightfallHour() != 0 ? day->GetNightfallHour() : 24;
            twilight = (nightfallHour - day->GetSunsetHour()) * 60;
        }
        const std::uint32_t toNightfall = (nightfall - now).GetMinutes();
        // Capped at one day before the cast, so a very distant nightfall cannot turn into a
        // negative number.
        factor = GetNightLightFactor(false, 0, static_cast<std::int32_t>(std::min<std::uint32_t>(toNightfall, 1440)),
                                     twilight);
    }
    CPodFloat close(1);
    if (leadIn > 0) {
        const std::int32_t lead = static_cast<std::int32_t>(std::min<std::uint32_t>(leadIn, kLeadInMinutes));
        // A lead of 60 minutes leaves 0.75 of the chance and 120 leaves half. At 240 or more
        // nothing is left, and the unit moves on without a draw.
        close = CPodFloat(1) - CPodFloat(lead) / CPodFloat(kLeadInMinutes);
        if (close == CPodFloat())
            return AbandonReason::kNotAbandoned;
    }
    // A unit that assigned its own objective has no headquarters to follow, so it is treated like
    // one without any and its chance is not lowered.
    ScenRealForce* hq = objective != nullptr ? objective->GetAssigner() : nullptr;
    if (hq == unit)
        hq = nullptr;
    const bool hqResting = hq != nullptr && hq->IsResting(false);
    // A headquarters that is awake cuts the chance to a quarter; one at rest leaves it whole.
    const CPodFloat hqFactor = hq != nullptr && !hqResting ? CPodFloat(0.25) : CPodFloat(1);
    const CPodFloat weather = GetWeatherHardshipFactor();
    // Light 0.8, need 1.25, a waking headquarters, weather 1 and close 0.5 give 0.8 * 1.25 * 0.25
    // * 0.5 = 0.125, so a draw above 0.125 refuses. The cap of 0.99 keeps even the best case from
    // being certain.
    factor = std::clamp(factor * (((need * hqFactor) * weather) * close), CPodFloat(0), CPodFloat(0.99));
    if (Random() > factor)
        return AbandonReason::kNotAbandoned;

    // When the rest ends.
    FPDateTime wakeUp;
    const ScenTask* hqTask = hqResting ? hq->GetTask() : nullptr;
    // With its headquarters on a rest task, the unit rises with it, and its own rest length and
    // the dawn margin play no part.
    if (hqTask != nullptr && hqTask->GetType() == TaskType::kRest && hqTask->GetEndTime() > now) {
        // wakeUp is kept one minute past the last minute of rest, and the halt takes that minute
        // off again. A headquarters rest ending at 05:00 gives 05:01 here and a rest task ending
        // at 05:00.
        wakeUp = CheckNightHaltEarlier(gameEnd, hqTask->GetEndTime()) + FPDuration::FromMinutes(1);
    } else {
        wakeUp = CheckNightHaltEarlier(restEnd, gameEnd + FPDuration::FromMinutes(1));
        const FPDateTime rise = wake - margin;
        const CPodFloat fatigue = values->fatigue;
        // The rest is trimmed back towards rise unless the unit is at rest level 1 with fatigue
        // above 0.5; that one sleeps on past the margin.
        if (wakeUp > rise && wakeUp != gameEnd && (restLevel > 1 || fatigue <= CPodFloat(0.5))) {
            FPDuration cut = wakeUp - rise;
            // Up to fatigue 0.5 the cut goes all the way back to rise. Above it only the part of
            // the rest beyond six hours can be cut: eight hours have 120 minutes to spare, five
            // hours none, so those stay whole.
            if (fatigue > CPodFloat(0.5)) {
                const CPodFloat keep =
                    CPodFloatLerp((fatigue - CPodFloat(0.5)) * CPodFloat(2), CPodFloat(0), CPodFloat(1), 1);
                const FPDuration spare = rest > FPDuration::FromMinutes(360) ? rest - FPDuration::FromMinutes(360)
                                                                            : FPDuration();
                cut = spare * keep;
            }
            const FPDateTime cutTo = cut < wakeUp - rise ? wakeUp - cut : rise;
            wakeUp = CheckNightHaltLater(cutTo, rise);
        }
    }
    if (objective != nullptr) {
        // A rest that would outlast the objective makes the headquarters
        // that gave it slip its plan; whatever it cannot take ends the rest
        // with the objective.
        const FPDateTime objectiveEnd = objective->GetEndTime();
        if (wakeUp - FPDuration::FromMinutes(1) > objectiveEnd) {
            ScenRealForce* assigner = objective->GetAssigner();
            FPDuration shift;
            if (assigner != nullptr && assigner != unit) {
                const FPDuration over = wakeUp - FPDuration::FromMinutes(1) - objectiveEnd;
                // Asks for the overrun plus the time left on the current task, but never for more
                // than the game has left: 60 minutes over with 90 left asks for 150.
                const FPDuration delay = std::min(over + FPDuration::FromMinutes(left), gameEnd - now);
                SlipWorkingSet slips;
                shift = assigner->GetPlanSlippage().ComputeSlippage(plan->GetBossTask(), delay, slips, false);
                // ComputeSlippage fills the working set that both calls below apply, first to the
                // headquarters' plan and then to this unit's objective. The objective's end is
                // read again only afterwards, since the slip may have moved it.
                if (shift > FPDuration()) {
                    assigner->GetPlanSlippage().ApplySlippage(slips, unit);
                    unit->GetPlanSlippage().ApplyToObjectiveTask(plan, slips);
                    wakeUp = std::min(wakeUp, objective->GetEndTime() + FPDuration::FromMinutes(1));
                }
            }
            // Also reached when the objective has no assigner or the unit assigned it itself, as
            // no slip is asked for then.
            if (shift == FPDuration())
                wakeUp = objectiveEnd + FPDuration::FromMinutes(1);
        }
    }
    // At 23:00 a wakeUp of 23:59 is refused and one of 00:00 accepted.
    if (wakeUp < now + FPDuration::FromMinutes(kShortestNightRest))
        return AbandonReason::kNotAbandoned;

    // The halt.
    const FPDateTime end = CheckNightHaltEarlier(gameEnd, wakeUp - FPDuration::FromMinutes(1));
    // The staff's check may give the rest task up: it is held here until read.
    const CPtr<ScenTask> restTask(CreateRestTask(*plan, end));
    unit->GetPlanScheduling().CheckMissionPlan(plan, std::min(firstMode, 1), secondMode, kScenReactionResting, restTask.Get());
    // The end is read only after the plan check, which may have changed it. Without a rest task
    // the planned end stands in, so the overlapping missions are still cleared.
    const FPDateTime restTaskEnd = restTask != nullptr ? restTask->GetEndTime() : end;
    AbandonOverlappingMissions(*unit, plan, restTaskEnd + FPDuration::FromMinutes(1), AbandonReason::kResting);
    unit->SetReactionStatus(kScenReactionResting);
    // The hold runs to the end of the mission held since the gates, not of one the plan check may
    // have put in its place. With no mission, or one already over, it is zero.
    const FPDateTime missionEnd = mission != nullptr ? mission->GetEndTime() : now;
    procedures.MarkActioned(kProcedureNightHalt, now, missionEnd > now ? missionEnd - now : FPDuration());
    procedures.MarkActioned(kCheckNightHaltProcedurePlanMark, now, FPDuration());
    unit->GetActionHistory().RecordProcedure(now, kProcedureNightHalt);
    return AbandonReason::kNoValidRoute;
}
