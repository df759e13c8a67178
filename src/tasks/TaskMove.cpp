/*
 * Moves a force to its task's location and decides on the way whether the orders still fit.
 * ReassessTask weighs the time left against the time needed, and the strength ratio against fixed
 * odds; it adjusts formation, route or pace itself, or hands over to ReactToContact when the force
 * has stopped or something has alerted it. ScheduleNextEvent is the separate step driver: it takes
 * a move step or stands, planning a route when there is none. Both sides work on the same task,
 * whose route, pace and situation carry decisions from one call to the next.
 */
#include "tasks/TaskMove.h"

#include "allocation/GetForceSizeClass.h"
#include "allocation/OperationTiming.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/UnitActionHistory.h"
#include "map/MapTerrainTable.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// Codes the reassessment acts on.
constexpr std::int32_t kMoveCarryOn = 0;
// Helper results are often tested just against zero, so any code that must end a pass has to stay
// non-zero.
constexpr std::int32_t kMoveHolding = 1;
constexpr std::int32_t kMoveSlipped = 2;
constexpr std::int32_t kMoveChanged = 4;

// Timing states.
constexpr std::int32_t kMoveOnTime = 0;
constexpr std::int32_t kMoveAhead = 1;
constexpr std::int32_t kMoveLate = 2;

// Standing procedures.
constexpr std::int32_t kMoveProcedureArtilleryFallBack = 3;
constexpr std::int32_t kMoveProcedureArtilleryStand = 4;
constexpr std::int32_t kMoveProcedureFormation = 7;
// The two settling kinds are compared by number: RaiseSettling keeps the greater, so 14 wins over
// 13. Renumbering them would change which one gets stamped.
constexpr std::int32_t kMoveProcedureLargeSettling = 13;
constexpr std::int32_t kMoveProcedureSmallSettling = 14;
constexpr std::int32_t kMoveProcedureArtilleryMark = 15;
constexpr std::int32_t kMoveProcedurePace = 16;
constexpr std::int32_t kMoveProcedureRoute = 31;
// Groups of a size class above this settle as small ones.
constexpr std::int32_t kMoveLargestLargeClass = 6;

// Actions recorded in the history.
constexpr std::int32_t kMoveActionHurried = 2;
constexpr std::int32_t kMoveActionMissionPace = 28;

// Change levels.
constexpr std::int32_t kMoveLevelPace = 3;
constexpr std::int32_t kMoveLevelRoute = 5;
constexpr std::int32_t kMoveLevelFormation = 6;

// The odds at which a force changes its formation, reconsiders its route,
// or, having stopped with none of the other alerts, simply goes on.
constexpr CPodFloat kMoveFormationOdds = CPodFloat(3);
constexpr CPodFloat kMoveRouteOdds = CPodFloat(5);
constexpr CPodFloat kMoveStoppedOdds = CPodFloat(7);
// How much an attack, and how much a move toward an H-hour, make light of
// the odds.
constexpr CPodFloat kMoveAttackOddsFactor = CPodFloat(1.2);
constexpr CPodFloat kMoveAheadHHourFactor = CPodFloat(1.1);
constexpr CPodFloat kMoveOnTimeHHourFactor = CPodFloat(1.3);
constexpr CPodFloat kMoveStoppedHHourFactor = CPodFloat(1.5);
// The kind of H-hour retiming a move asks for.
constexpr std::int32_t kMoveHHourRouteType = 5;
// A known enemy this near makes a holding force face it; artillery keeps
// out of a threat's reach once an enemy is known this near.
constexpr std::int32_t kMoveFacingRange = 3000;
constexpr std::int32_t kMoveArtilleryAlarmRange = 3000;
constexpr std::int32_t kMoveArtilleryKeepMargin = 1000;
constexpr std::int32_t kMoveArtilleryRangeMargin = 500;
// A force this near its exit while away from it is sent there.
constexpr std::int32_t kMoveExitRange = 3000;
constexpr std::int32_t kMoveControlEnemy = 2;
constexpr std::int32_t kMoveControlEnemyHeld = 3;
// The planned role a slip estimate is made for.
constexpr std::int32_t kMoveSlipRole = 16;
constexpr std::int32_t kMoveEstimateMode = 2;

FPDateTime MoveNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Minutes from a to b, signed, on 64 bits: an unset time lies beyond every
// scenario time and does not wrap.
std::int64_t MoveMinutesBetween(FPDateTime a, FPDateTime b)
{
    return std::int64_t{b.GetMinutes()} - std::int64_t{a.GetMinutes()};
}

// Takes a pointer to one of the commander's getters, so one helper serves aggression, judgement
// and determination. A force without a commander gets the neutral rating.
CPodFloat MoveCommanderRating(const ScenRealForce& force, CPodFloat (ScenCommander::*rating)() const noexcept)
{
    const ScenCommander* commander = force.GetCommander();
    return commander != nullptr ? (commander->*rating)() : ScenRealForce::kNeutralCommanderRating;
}

// The slip the force's plans grant for the lateness, with the tasks it moves:
// none is granted until headquarters keep track of their plans' slippage.
FPDuration MoveGrantedSlip(ScenTask&, FPDuration, std::vector<ScenTask*>& affected)
{
    affected.clear();
    return FPDuration();
}

bool IsMoveObjectiveFromOwnHQ(const ScenMissionPlan& plan)
{
    const ScenTask* objective = plan.GetObjectiveTask();
    const ScenOpPlan* opPlan = plan.GetOpPlan();
    // The assigner must be tested for null first; otherwise an objective without an assigner would
    // match a plan whose HQ is null as well.
    return objective != nullptr && opPlan != nullptr && objective->GetAssigner() != nullptr &&
           objective->GetAssigner() == opPlan->GetHQ();
}

// What the move's reassessment changes in place and the settling procedure
// it stamps when done.
class MoveProgressMarks
{
public:
    // Keeps references to the task, the force and the force's procedure times, so it must not
    // outlive them. The time is fixed at construction, which gives all stamps of one pass the same
    // minute.
    MoveProgressMarks(ScenTask& task, ScenRealForce& force, FPDateTime now)
        : m_task(task), m_force(force), m_procedures(force.GetSOPLastActionedTimes()), m_now(now)
    {
    }

    bool IsDue(std::int32_t kind) const { return m_procedures.IsDue(kind, m_now, true); }
    void Action(std::int32_t kind) { m_procedures.SetActioned(kind, m_now, FPDuration()); }
    void Stamp(std::int32_t level)
    {
        m_task.RaisePlannerValue(level);
        m_task.SetTimestamp(m_now, false);
    }
    void RaiseSettling(std::int32_t kind)
    {
        m_settling = std::max(m_settling, kind);
        m_actioned = true;
    }
    void ActionSettling() { Action(m_settling); }
    // ReassessTask calls this at its very end only. Branches that return sooner have to call
    // ActionSettling themselves if they want the settling time stamped.
    void Finish()
    {
        if (m_actioned)
            ActionSettling();
    }

    void RoutePlanned()
    {
        Stamp(kMoveLevelRoute);
        Action(kMoveProcedureRoute);
        m_force.GetActionHistory().RecordProcedure(m_now, kMoveProcedureRoute);
        RaiseSettling(kMoveProcedureSmallSettling);
    }

    void ChangeFormation(std::int32_t formationType, const ScenForceGroupValues* values)
    {
        m_task.SetFormationType(formationType);
        m_task.SetFormationFlag(true);
        m_task.SetExecutionFlag(true);
        Stamp(kMoveLevelFormation);
        Action(kMoveProcedureFormation);
        const std::int32_t personnel = values != nullptr ? values->personnel : m_force.GetPersonnel();
        // Class 6 still settles as large and 7 as small. If a route was planned earlier in the
        // same pass, 14 is already held and a large group's 13 does not lower it.
        RaiseSettling(GetForceSizeClass(personnel) > kMoveLargestLargeClass ? kMoveProcedureSmallSettling
                                                                            : kMoveProcedureLargeSettling);
        // Stamped at once because the late branch returns straight after a formation change and
        // never reaches Finish. Where Finish does run later, it stamps again with the same minute.
        ActionSettling();
        m_force.GetActionHistory().RecordProcedure(m_now, kMoveProcedureFormation);
    }

    void ChangePace(std::int32_t action)
    {
        Stamp(kMoveLevelPace);
        Action(kMoveProcedurePace);
        RaiseSettling(kMoveProcedureLargeSettling);
        m_force.GetActionHistory().RecordAction(m_now, action);
    }

private:
    ScenTask& m_task;
    ScenRealForce& m_force;
    SOPLastActionedTimes& m_procedures;
    FPDateTime m_now;
    // Starts at the lower of the two kinds, so std::max can only raise it.
    std::int32_t m_settling = kMoveProcedureLargeSettling;
    // Stays false when nothing was changed, and Finish then leaves the settling times alone.
    bool m_actioned = false;
};
} // namespace

FPDuration TaskMove::EstimateNeededTime(ScenTask&, std::int32_t, std::int32_t, const ScenForceGroupValues*)
{
    return FPDuration::FromMinutes(1);
}

// Tests from the top threshold down and takes the first one met, equality included, so the
// thresholds must fall from engage to probe or a lower rung would be hidden. With 5, 3 and 2, odds
// of 3 give rung 1 and odds of 1.9 give -1, which means no rung fits. The avoid value is not
// looked at here; ReactToContact uses it for its route check.
std::int32_t TaskMove::ChooseContactRung(CPodFloat odds, const ContactOdds& thresholds)
{
    if (odds >= thresholds.engage)
        return 0;
    if (odds >= thresholds.press)
        return 1;
    if (odds >= thresholds.probe)
        return 2;
    return -1;
}

bool TaskMove::IsAchieved(const ScenTask& task) const
{
    return IsForceAtTaskLocation(task);
}

// Goes through its checks in a fixed order: already there, no route, artillery under threat,
// contact or a stop, and last the timing. Several of them return as soon as they have a result, so
// moving a check changes which one wins. It also writes timingState into the task's situation,
// which ReactToContact reads back, so that must be set before the call.
std::int32_t TaskMove::ReassessTask(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || scenario == nullptr)
        return kMoveCarryOn;
    TraceCheck("TaskMove::CheckProgress");
    const FPDateTime now = scenario->GetCurrentTime();
    const FPPoint<std::int32_t> location = force->GetLocation();
    const std::int32_t formationType = task.GetFormationType();
    const std::int32_t moveRate = task.GetMoveRate();
    const std::int32_t rout = force->GetRoutStatus();
    ScenMissionPlan* plan = task.GetMissionPlan();
    // A direct order has no plan: no mission formation, pace or slip.
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    ScenTaskSituation& situation = task.GetSituation(false);
    const FPDateTime end = task.GetEndTime();
    // Counts the current minute as still usable: a task ending now has 1 minute left, and one that
    // ended two minutes ago has -1.
    const std::int64_t remaining = MoveMinutesBetween(now, end) + 1;
    std::int64_t needed =
        EstimateNeededTime(task, RouteType::kAvoidance, task.GetPlanTaskType(), values).GetMinutes();

    // There: only a road column the group was hit in looks to its formation.
    if (location == task.GetLocation()) {
        std::int32_t result = kMoveCarryOn;
        if (situation.groupRoll1 && formationType == kScenFormationRoadColumn) {
            // Only a formation change is reported from here. Any other result is dropped, the halt
            // is cleared and the force carries on.
            result = ReviewMoveFormation(task);
            if (result != kMoveChanged) {
                ClearHalt(task);
                result = kMoveCarryOn;
            }
        }
        return result;
    }

    MoveProgressMarks progress(task, *force, now);
    if (!task.HasRoute() && (rout == kScenRoutNormal || rout == kScenRoutHalted)) {
        task.PlanRoute();
        // Planning can fail, so the route is tested again; without that, a failed attempt would be
        // stamped and recorded as a planned route.
        if (task.HasRoute())
            progress.RoutePlanned();
    }

    // Long-range artillery looks along its route for threats before timing or contact is
    // considered, and any non-zero answer ends the pass. A force already reacting, retreating or
    // routing is left out.
    if (force->IsLongRangeArtillery() && force->GetReactionStatus() == kScenReactionNone &&
        rout != kScenRoutRetreating && rout != kScenRoutRouting && task.HasRoute()) {
        FPRouteOutput route;
        task.GetEvaluatedRoute(route, true);
        if (route.HasRoute()) {
            const std::int32_t result = CheckArtilleryRouteThreat(task, route);
            if (result != 0)
                return result;
        }
    }

    // Attacking subordinates are waited for.
    if (situation.latestAttackEnd > now)
        needed += MoveMinutesBetween(now, situation.latestAttackEnd);

    // On time means exact equality; a single minute either way makes the move ahead or late.
    situation.timingState = remaining == needed ? kMoveOnTime : remaining > needed ? kMoveAhead : kMoveLate;
    const CPodFloat odds = situation.strengthRatio;

    std::int32_t result = kMoveCarryOn;
    const bool groupAlerted = situation.IsGroupAlerted();
    const bool forceAlerted = situation.IsForceAlerted();
    // Gathers whatever apart from a stop sends the force to ReactToContact. Attacking subordinates
    // count here, but they do not by themselves bring in the pressed thresholds below.
    const bool otherAlerts = groupAlerted || forceAlerted || situation.subordinatesAttacking ||
                             situation.subordinateShaken || situation.forceShaken;
    if (!situation.movedRecently || otherAlerts) {
        // Strictly above 7: a stopped force at exactly 7 to 1 still goes through ReactToContact.
        if (!situation.movedRecently && !otherAlerts && odds > kMoveStoppedOdds) {
            ClearHalt(task);
        } else if (situation.timingState != kMoveLate && !groupAlerted && !forceAlerted &&
                   !situation.subordinateShaken && !situation.forceShaken) {
            // The untroubled thresholds apply when the move is not late and only a stop or
            // attacking subordinates led here. Lateness, an alert or a shaken unit selects the
            // pressed set instead.
            result = ReactToContact(task, kUntroubledContact.engage, kUntroubledContact.press,
                                    kUntroubledContact.probe, kUntroubledContact.avoid);
        } else {
            result = ReactToContact(task, kPressedContact.engage, kPressedContact.press, kPressedContact.probe,
                                    kPressedContact.avoid);
        }
    } else if (situation.timingState == kMoveLate) {
        // Lost time: take to the road when the mission leaves the formation open.
        if (mission != nullptr && progress.IsDue(kMoveProcedureFormation) && odds >= kMoveFormationOdds &&
            mission->GetFormationType() == kScenFormationUnspecified &&
            formationType != kScenFormationRoadColumn) {
            progress.ChangeFormation(kScenFormationRoadColumn, values);
            return kMoveChanged;
        }
        if (task.GetBypassFlag() && odds >= kMoveRouteOdds) {
            const std::int32_t replanned = ReplanRouteType(plan, task, situation.aggression, RouteType::kQuickest);
            if (replanned != 0)
                return replanned;
        }
        // WantsToHurry draws a random number, so it is asked last, only when the pace can still
        // rise and the procedure is due. Moving it forward would spend draws on forces that cannot
        // hurry.
        if (moveRate != TaskMoveRate::kMax && progress.IsDue(kMoveProcedurePace) && WantsToHurry(task)) {
            task.SetMoveRate(TaskMoveRate::kMax);
            progress.ChangePace(kMoveActionHurried);
            progress.ActionSettling();
            return kMoveChanged;
        }
        if (mission != nullptr && !plan->TestTaskFlag(mission)) {
            // A fresh estimate for the mission's own route type. The wait for attacking
            // subordinates that was added to the earlier figure is not part of it.
            const std::int64_t stillNeeded =
                EstimateNeededTime(task, mission->GetRouteType(), kMoveSlipRole, values).GetMinutes();
            if (MoveMinutesBetween(end, now) + stillNeeded > 0) {
                // Lateness is capped by the minutes between the mission's end and the scenario's
                // end. If 50 minutes are missing and the scenario runs 20 past the mission, 20 are
                // asked for; with no room left the value is zero or less and the step below is
                // skipped.
                const std::int64_t lateness = std::min(MoveMinutesBetween(end, now) + stillNeeded,
                                                       MoveMinutesBetween(mission->GetEndTime(), scenario->GetEndTime()));
                std::vector<ScenTask*> affected;
                if (lateness > 0) {
                    const FPDuration slip =
                        MoveGrantedSlip(task, FPDuration::FromMinutes(static_cast<std::uint32_t>(lateness)), affected);
                    if (slip > FPDuration()) {
                        task.SetEnd(end + slip);
                        if (plan->GetBossTask() != nullptr || IsMoveObjectiveFromOwnHQ(*plan))
                            result = kMoveSlipped;
                    } else {
                        affected.clear();
                    }
                }
            }
        }
        if (result != kMoveChanged && result != kMoveSlipped) {
            ClearHalt(task);
            result = kMoveCarryOn;
        }
    } else if (mission != nullptr) {
        // On time or ahead, the force returns to what its mission asks for, with road column
        // standing in for an open formation. Unlike the late branch, formation and pace can both
        // change in one pass, since neither returns.
        const std::int32_t wanted = mission->GetFormationType() == kScenFormationUnspecified
                                        ? kScenFormationRoadColumn
                                        : mission->GetFormationType();
        if (progress.IsDue(kMoveProcedureFormation) && odds >= kMoveFormationOdds && formationType != wanted) {
            progress.ChangeFormation(wanted, values);
            result = kMoveChanged;
        }
        if (progress.IsDue(kMoveProcedurePace) && situation.timingState == kMoveAhead &&
            moveRate != mission->GetMoveRate()) {
            // The mission's pace is put on the task before the estimate, because the task is what
            // the estimate is given. If the time left does not cover the result, the old pace is
            // put back below and nothing is stamped.
            task.SetMoveRate(mission->GetMoveRate());
            const std::int64_t atMissionPace =
                EstimateNeededTime(task, RouteType::kAvoidance, kMoveSlipRole, values).GetMinutes();
            if (remaining >= atMissionPace) {
                progress.ChangePace(kMoveActionMissionPace);
                result = kMoveChanged;
            } else {
                task.SetMoveRate(moveRate);
            }
        }
        if (result != kMoveChanged) {
            ClearHalt(task);
            result = kMoveCarryOn;
        }
    } else {
        ClearHalt(task);
    }
    progress.Finish();
    return result;
}

// Answers a stop or an alert. It first considers waiting for attacking subordinates, then scales
// the odds, tries to replan the mission by rung, tries another route, and finally reviews the
// formation, holds or clears the halt. A step that yields a result usually returns it, so the
// later steps run only when the earlier ones changed nothing. The caller picks the four
// thresholds; the state read here is the situation on the task.
std::int32_t TaskMove::ReactToContact(ScenTask& task, CPodFloat engageOdds, CPodFloat pressOdds, CPodFloat probeOdds,
                                      CPodFloat avoidOdds)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return kMoveCarryOn;
    TraceCheck("TaskMove::ReactToContact");
    ScenMissionPlan* plan = task.GetMissionPlan();
    // Without a plan or a mission task, the task stands in for its own mission, so the pointer is
    // never null further down.
    ScenTask* mission = plan != nullptr && plan->GetMissionTask() != nullptr ? plan->GetMissionTask() : &task;
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    const ScenTaskSituation& situation = task.GetSituation(false);
    const FPDateTime now = MoveNow();
    const ScenForceGroup* group = task.GetForceGroup();
    const bool groupEmpty = group == nullptr || group->IsEmpty();
    const bool review = task.GetBypassFlag();
    // Drawn before any test, so each call that gets this far spends one random number even when no
    // subordinate is attacking.
    const CPodFloat draw = Random();
    std::int32_t result = kMoveCarryOn;

    // Subordinates on the attack are waited for unless they are shaken.
    if (situation.attackingSubordinateCount != 0 && !situation.shakenSubordinateIsAttacking &&
        draw >= situation.troubleScore) {
        // A single attack is simply waited for. With two or more, the estimate and the commander's
        // ratings below decide whether to go on waiting.
        if (situation.attackingSubordinateCount == 1)
            return kMoveCarryOn;
        // An attack end already past counts as 0 minutes left. Together with the std::min against
        // the total below, this keeps the share between 0 and 1.
        const std::int64_t left = std::max<std::int64_t>(0, MoveMinutesBetween(now, situation.latestAttackEnd));
        std::int64_t total = 0;
        if (ScenForceGroupValues* missionValues = mission->GetForceGroupValues(false))
            total = EstimateTaskStartTime(mission->GetForceGroup(), *force, *missionValues, CPodFloat(1), now,
                                          nullptr, false, FPNullPoint, FPNullPoint, FPNullPoint,
                                          situation.hasHHour ? mission->GetHHour() : FPZeroDateTime)
                        .GetMinutes();
        // Nothing to wait on: the whole attack still to come.
        const CPodFloat share = total > 0 ? CPodFloat(1) - CPodFloat::FromRatio(static_cast<std::int32_t>(std::min(left, total)),
                                                                                static_cast<std::int32_t>(total))
                                          : CPodFloat(1);
        const CPodFloat aggression =
            CPodFloatLerp(MoveCommanderRating(*force, &ScenCommander::GetAggression), CPodFloat(0.5), CPodFloat(1.5), 0);
        // This draw only picks the last argument of the judgement lerp; the decision itself uses
        // the third draw. Sharing one draw would tie the two outcomes together.
        const CPodFloat second = Random();
        const CPodFloat judgement = CPodFloatLerp(MoveCommanderRating(*force, &ScenCommander::GetJudgement),
                                                  CPodFloat(0.5), CPodFloat(1.5), second < CPodFloat(0.5) ? 1 : 0);
        const CPodFloat third = Random();
        // The share is the part of the attack already behind: 30 minutes left of 120 gives 1 -
        // 30/120 = 0.75. With both factors at 1, a draw up to 0.75 keeps waiting, so patience
        // grows as the attack nears its end.
        if (third <= share * aggression * judgement)
            return kMoveCarryOn;
    }

    // Scaled on a copy, so the ratio in the situation stays as it was. The factors multiply: a
    // stopped attack at 4 to 1 with an H-hour counts as 4 x 1.2 x 1.5 = 7.2.
    CPodFloat odds = situation.strengthRatio;
    if (mission->GetType() == TaskType::kAttack || mission->GetType() == TaskType::kProbe)
        odds = odds * kMoveAttackOddsFactor;
    if (situation.hasHHour) {
        if (review) {
            result = ReplanStalledMove(plan, task, CPodFloat(1), kMoveHHourRouteType);
            // Only a real change ends the reaction here; with any other code the odds are still
            // scaled and the later steps still run.
            if (result == kMoveChanged)
                return result;
        }
        if (situation.movedRecently && situation.timingState == kMoveAhead)
            odds = odds * kMoveAheadHHourFactor;
        else if (situation.movedRecently && situation.timingState == kMoveOnTime)
            odds = odds * kMoveOnTimeHHourFactor;
        else
            odds = odds * kMoveStoppedHHourFactor;
    }

    FPPoint<std::int32_t> missionLocation;
    bool waiting = false;
    const bool missionFound = force->FindMissionLocation(missionLocation, waiting, plan, nullptr, false, false);
    std::int32_t reason = 0;
    if (!missionFound) {
        // A rung of -1 means the odds are below even the probe threshold; no mission replan is
        // tried then, and the force falls through to the checks below.
        const std::int32_t rung = ChooseContactRung(odds, {engageOdds, pressOdds, probeOdds, avoidOdds});
        if (rung >= 0) {
            // Engage, press on or probe.
            RoutePlanOptions options;
            // Rung 0 sets only hasty, rung 2 only probe, and rung 1 neither.
            options.hasty = rung == 0;
            options.probe = rung == 2;
            result = ReplanMission(plan, 2, 1, 0, task, &reason, options);
            if (result != 0)
                return result;
        }
    }

    // Moves with an H-hour had their own replan above, so only those without one are rerouted
    // here. Attacking subordinates also block it, and the bypass flag has to allow it.
    if (!situation.hasHHour && odds >= avoidOdds && !situation.subordinatesAttacking && review) {
        result = ReplanRouteType(plan, task, situation.aggression,
                                 objective != nullptr ? objective->GetRouteType() : task.GetRouteType());
        if (result != 0)
            return result;
    }

    if (!groupEmpty) {
        const bool groupAlerted = situation.IsGroupAlerted();
        const bool forceAlerted = situation.IsForceAlerted();
        // Guards are in trouble when more are troubled than halted: 2 against 1 counts, 2 against
        // 2 does not.
        const bool guardsInTrouble = situation.haltedGuardCount < situation.troubledGuardCount;
        // A force whose mission location was found never holds here, however alarmed its group is;
        // it takes the other branch and its halt is cleared.
        if (!missionFound && (groupAlerted || forceAlerted || guardsInTrouble || !situation.movedRecently)) {
            result = ReviewMoveFormation(task);
            if (result != 0)
                return result;
            if (!situation.movedRecently && plan != nullptr && !plan->TestTaskFlag(mission)) {
                // Sets both flags at once, which none of the rungs above does. This is tried only
                // after the formation review changed nothing.
                RoutePlanOptions probing;
                probing.hasty = true;
                probing.probe = true;
                result = ReplanMission(plan, 2, 1, 0, task, &reason, probing);
                if (result != 0)
                    return result;
            }
            result = kMoveHolding;
            const ScenSide* side = force->GetSide();
            // The force's own alert is enough to make it turn. An alert in the group or among the
            // guards needs a known enemy within 3000 of the force as well.
            if (forceAlerted || (side != nullptr && side->IsKnownEnemyWithinRange(force->GetLocation(), kMoveFacingRange) &&
                                 (groupAlerted || guardsInTrouble)))
                TurnToFaceThreat(task, false, CPodFloat());
        } else {
            // A stopped force gets here only if its mission location was found, since any other
            // stop takes the holding branch.
            if (!situation.movedRecently) {
                result = CheckFormationFatigue(task);
                if (result != 0)
                    return result;
            }
            ClearHalt(task);
            result = kMoveCarryOn;
        }
    }
    // Reached only when no step returned earlier. A stopped force passes half the factor of a
    // moving one.
    HurryReassessment(*force, nullptr, situation.movedRecently ? CPodFloat(1) : CPodFloat(0.5));
    return result;
}

// Draws before the null check, so every call spends one random number. The group's fatigue is
// preferred to the force's own and is turned into a factor on the commander's determination: a
// determination of 0.6 with a factor of 1.25 hurries on any draw up to 0.75.
bool TaskMove::WantsToHurry(ScenTask& task)
{
    const ScenRealForce* force = task.GetForce();
    const CPodFloat draw = Random();
    if (force == nullptr)
        return false;
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    const CPodFloat fatigue = values != nullptr ? values->fatigue : force->GetFatigue();
    const CPodFloat factor = CPodFloatLerp(fatigue, CPodFloat(0.75), CPodFloat(1.25), 1);
    return draw <= MoveCommanderRating(*force, &ScenCommander::GetDetermination) * factor;
}

// Decides whether artillery should stop short of a threat on its route. It returns 0, leaving the
// move alone, when the route has no threat point, no known enemy is within 3000, or the threat
// lies beyond reach. Otherwise it falls back or digs in and returns that step's result, which
// ReassessTask passes on if it is not zero.
std::int32_t TaskMove::CheckArtilleryRouteThreat(ScenTask& task, const FPRouteOutput& route)
{
    ScenRealForce* force = task.GetForce();
    const ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    if (side == nullptr || estab == nullptr)
        return 0;
    const FPPoint<std::int32_t> location = force->GetLocation();
    const FPPoint<std::int32_t> threat = route.GetFirstThreatPoint();
    // Units carry no hold-in-place flag of their own yet: none is held.
    if (threat == FPNullPoint || !side->IsKnownEnemyWithinRange(location, kMoveArtilleryAlarmRange))
        return 0;
    const std::int32_t radius = force->GetRadius();
    // The distance to keep is the larger of two margins, both measured from the edge of the force.
    // Radius 200 with a minimum range of 1500 gives max(1200, 1700) = 1700.
    const std::int32_t keep =
        std::max(radius + kMoveArtilleryKeepMargin, radius + estab->GetBombardMinRange(1));
    // The reach is cut by 500, so with a maximum range of 10000 a threat farther than 9500 is
    // ignored for now.
    if (location.IsFartherThan(threat, estab->GetBombardMaxRange(1) - kMoveArtilleryRangeMargin))
        return 0;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // At least 1, as it is the divisor below.
    const std::int32_t spacing = std::max(1, terrain != nullptr ? terrain->GetAverageCellStep() : 1);
    // Steps back from the threat along the route, with the distance rounded up to whole steps.
    // Keeping 1700 at a spacing of 100 takes 17 steps: a threat at index 20 leaves stop at 3, one
    // at index 12 gives -5. Only the sign matters below: negative means there is no room left
    // ahead and the force falls back, otherwise it digs in where it stands.
    const std::int32_t threatIndex = route.GetFirstSignificantThreatIndex();
    const std::int32_t stop = threatIndex != FPRouteOutput::kNoIndex ? threatIndex - (keep + spacing - 1) / spacing
                                                                     : route.GetPointCount() - 1;
    const FPDateTime now = MoveNow();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    ScenMissionPlan* newPlan = nullptr;
    std::int32_t result = 0;
    if (stop < 0) {
        std::int32_t out = 0;
        result = FallBackToDefend(task, newPlan, out);
        // The procedure times and the history entry are written whatever FallBackToDefend
        // returned, and the other branch does the same for its own step.
        procedures.SetActioned(kMoveProcedureArtilleryFallBack, now, FPDuration());
        procedures.SetActioned(kMoveProcedureArtilleryMark, now, FPDuration());
        force->GetActionHistory().RecordProcedure(now, kMoveProcedureArtilleryFallBack);
    } else {
        result = BunkerDown(task, newPlan, location, 0, false, true);
        procedures.SetActioned(kMoveProcedureArtilleryStand, now, FPDuration());
        procedures.SetActioned(kMoveProcedureArtilleryMark, now, FPDuration());
        force->GetActionHistory().RecordProcedure(now, kMoveProcedureArtilleryStand);
    }
    return result;
}

// Every path with a force ends either in a move step or in standing with a defend event, so the
// task keeps getting steps. The exit is worked out first because it overrides arrival: while one
// applies, being at the task's location does not finish the move.
void TaskMove::ScheduleNextEvent(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    if (force == nullptr)
        return;
    const FPPoint<std::int32_t> location = force->GetLocation();
    ScenMissionPlan* plan = task.GetMissionPlan();
    FPPoint<std::int32_t> missionLocation;
    bool waiting = false;
    const bool missionFound = force->FindMissionLocation(missionLocation, waiting, plan, nullptr, false, false);
    FPPoint<std::int32_t> exit;
    std::int32_t exitRadius = 0;
    // FindExitPoint stands first so that it is asked even when a mission location rules the exit
    // out; the control check below reads the exit point without testing exitApplies.
    const bool exitApplies = force->FindExitPoint(exit, exitRadius, plan, nullptr) && !missionFound;
    const bool exitNear = exitApplies && !location.IsFartherThan(exit, exitRadius);

    const auto holdHere = [&] {
        ConsumeFuel(task);
        PostDefendEvent(task);
    };
    // A new route planned at once: moving on when one was found.
    const auto planAndMove = [&] {
        // The old route has to go first, since the task's location has just been changed and that
        // route led to the former one.
        task.ResetRoute();
        task.PlanRoute();
        task.UpdateRoute(true);
        if (task.GetRouteResultCode() == 0 && task.HasRoute())
            MoveStep(task);
        else
            holdHere();
    };

    if (!exitApplies && IsAchieved(task)) {
        holdHere();
        // Dropped after arrival, so if the force is later away from the location the next step
        // plans from where it stands instead of following a stale route.
        task.ResetRoute();
        return;
    }
    if (location == task.GetLocation()) {
        const ScenSide* side = force->GetSide();
        const std::int32_t control = side != nullptr ? side->GetDominantControlAround(exit, force->GetFrontage()) : 0;
        // The force is at its location but not yet at the exit. If the exit is within 3000 and not
        // under enemy control, the task itself is moved there. Without a side the control is 0,
        // which does not block the move.
        if (exitApplies && !exitNear && location.IsWithinDistance(exit, kMoveExitRange) &&
            control != kMoveControlEnemy && control != kMoveControlEnemyHeld) {
            task.SetLocation(exit);
            planAndMove();
        } else {
            holdHere();
        }
        return;
    }
    if (task.HasRoute()) {
        MoveStep(task);
        return;
    }
    // No route is held at this point, so nothing needs resetting. If planning fails the force
    // stands for this step, and the next call tries again.
    task.PlanRoute();
    task.UpdateRoute(true);
    if (task.GetRouteResultCode() == 0 && task.HasRoute())
        MoveStep(task);
    else
        holdHere();
}
