// How an attack is going: failed sub-attacks, an assault that has stopped
// moving, an objective with no enemy left at it. Each check runs at most once
// per standing-procedure interval and draws on the simulation's generator,
// so a failing attack ends sooner or later rather than at a fixed minute.

#include "tasks/TaskAttack.h"

#include "events/ScenReportComposers.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <vector>

namespace
{
// Standing procedures the checks are timed by and mark.
constexpr std::int32_t kProgressProcedureBunkerDown = 4;
// All three checks below ask IsDue about this one procedure on the task's force, so when one of
// them marks it as actioned, the other two can be held back as well.
constexpr std::int32_t kProgressProcedureAttackCheck = 11;
constexpr std::int32_t kProgressProcedureReorganise = 13;
// Marked with a zero duration whenever one of the checks ends or replans the attack, alongside the
// mark for the procedure that led to it.
constexpr std::int32_t kProgressProcedureReplan = 15;

// Compared with GetPlanTaskType. The stall check looks at roles 1, 3 and 7, the sub-attack check
// at 8 and 10; a plan task in another role is passed over by both.
constexpr std::int32_t kProgressRoleAdvanceToFormUp = 1;
constexpr std::int32_t kProgressRoleAssault = 3;
constexpr std::int32_t kProgressRoleIndependentAdvanceToFormUp = 7;
constexpr std::int32_t kProgressRoleAttack = 8;
constexpr std::int32_t kProgressRoleSoakOff = 10;
constexpr std::int32_t kProgressFormationInSitu = 10;

// An assault not moved for this long may have stalled; beyond the longer
// limit it certainly has.
constexpr std::uint32_t kProgressStillMinutes = 30;
// The gap between this limit and the shorter one, 120 - 30 = 90 minutes, is the divisor of the
// stall chance in CheckAttackStalled, so changing either limit means changing that 90 too.
constexpr std::uint32_t kProgressStalledMinutes = 120;
// How near the objective the side's picture is read for enemies, and how
// far along an assault route.
constexpr std::int32_t kProgressObjectiveReach = 150;
// A lower bound only: CheckEnemyAtObjective uses the task's radius instead when that is larger.
constexpr std::int32_t kProgressRouteReach = 2000;
// Below this visibility an empty objective proves nothing.
const CPodFloat kProgressClearSight(0.85);

FPDateTime ProgressNow()
{
    // Without a current scenario the zero time stands in, so callers need no null check of their
    // own.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The minutes from now until the time, 0 when it has passed.
FPDuration ProgressUntil(FPDateTime time, FPDateTime now)
{
    // The comparison comes first so that a time already past gives an empty duration instead of a
    // negative difference.
    return time > now ? time - now : FPDuration();
}

bool ProgressIsAttackOrProbe(const ScenTask* task)
{
    return task != nullptr && (task->GetType() == TaskType::kAttack || task->GetType() == TaskType::kProbe);
}

// Completed and abandoned tasks fall outside, so their units are not asked whether they are worn.
bool ProgressIsLive(const ScenTask& task)
{
    return task.GetStatus() == TaskStatus::kCurrent || task.GetStatus() == TaskStatus::kFuture;
}

// A missing force counts as having no orders pending, which lets callers pass GetForce()
// unchecked.
bool ProgressHasOrdersPending(const ScenRealForce* force)
{
    return force != nullptr && force->HasPendingOrders(FPZeroDateTime, nullptr);
}

// Takes the rating as a pointer to a ScenCommander getter, so determination and aggression share
// the one null check; a force without a commander gets the neutral rating.
CPodFloat ProgressRating(const ScenRealForce& force, CPodFloat (ScenCommander::*rating)() const noexcept)
{
    const ScenCommander* commander = force.GetCommander();
    return commander != nullptr ? (commander->*rating)() : ScenRealForce::kNeutralCommanderRating;
}

void ProgressRecord(ScenRealForce& force, std::int32_t kind, FPDateTime now)
{
    force.GetActionHistory().RecordProcedure(now, kind);
}

// Whether the side knows enemies along the assault route from where the
// assaulting force stands, within reach of it.
bool ProgressEnemyOnAssaultRoute(const ScenSideIntel& intel, ScenTask& assault, ScenRealForce* assaulting,
                                 const ScenRealForce* attacker, std::int32_t reach)
{
    if (assaulting == nullptr)
        return false;
    // The assault's own route is preferred. Failing that, if the assaulting force is a different
    // one from the attacker, the route of the assault task it is carrying out now is used. With
    // neither there is nothing to search, and the answer is that no enemy is known.
    ScenTask* routeTask = nullptr;
    if (assault.HasRoute()) {
        routeTask = &assault;
    } else if (assaulting != attacker) {
        ScenTask* current = assaulting->GetTask();
        if (current != nullptr && current->GetType() == TaskType::kAssault && current->HasRoute())
            routeTask = current;
    }
    if (routeTask == nullptr)
        return false;
    // The route is brought up to date before it is read, as the points copied out below are what
    // the search follows.
    routeTask->UpdateRoute(false);
    FPRouteOutput route;
    routeTask->GetEvaluatedRoute(route, true);
    if (!route.HasRoute())
        return false;
    // Only the part of the route still ahead matters, so the search starts at the force's own
    // point. A negative index is raised to 0, which searches the route from its beginning.
    const std::int32_t start = std::max(0, route.FindPointIndex(assaulting->GetLocation()));
    const std::vector<FPPoint<std::int32_t>> path(route.GetPoints().begin(), route.GetPoints().end());
    ScenSideIntel::CellList cells;
    // The last index is the point count less one, so the final point is included. A single enemy
    // cell is enough for a yes.
    intel.CollectEnemyCellsAlongPath(path, reach, cells, false, start, route.GetPointCount() - 1, FPNullPoint, 0);
    return !cells.empty();
}

// Worn: any of the four figures at or below the threshold.
bool ProgressIsWorn(const ScenForceGroupValues* values, const ScenRealForce& force, CPodFloat threshold)
{
    // Fatigue runs the other way from cohesion, so it is turned round first: with a threshold of
    // 0.6, a fatigue of 0.45 gives 0.55 and counts as worn even at full cohesion. A figure equal
    // to the threshold is worn too.
    if (values != nullptr && (values->cohesion <= threshold || CPodFloat(1) - values->fatigue <= threshold))
        return true;
    // The unit's own figures are read even when the group's pass, and they decide alone when there
    // are no group values.
    return force.GetCohesion() <= threshold || CPodFloat(1) - force.GetFatigue() <= threshold;
}
} // namespace

// Counts the attack and soak-off tasks in the plan and how many of them are failing. If all fail
// the mission is given up at once; above half it is a matter of chance; at half or below it
// carries on. Of four sub-attacks, two failing changes nothing, three leaves it to the draw and
// four ends it.
std::int32_t TaskAttack::CheckSubAttacks(ScenTask& mission, std::int32_t& reason)
{
    reason = 0;
    ScenRealForce* force = mission.GetForce();
    const ScenMissionPlan* plan = mission.GetMissionPlan();
    if (force == nullptr || plan == nullptr)
        return kCarryOn;
    const FPDateTime now = ProgressNow();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsDue(kProgressProcedureAttackCheck, now, true))
        return kCarryOn;
    TraceCheck("TaskAttack::CheckSubAttacks");

    std::int32_t count = 0;
    std::int32_t failing = 0;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        const ScenTask* attack = entry.Get();
        if (attack == nullptr ||
            (attack->GetPlanTaskType() != kProgressRoleAttack && attack->GetPlanTaskType() != kProgressRoleSoakOff))
            continue;
        ++count;
        // One attacker with orders pending stops the whole check, not just its own count, because
        // the share of failures could change once those orders arrive.
        const ScenRealForce* attacker = attack->GetForce();
        // A unit about to receive new orders is never given up.
        if (ProgressHasOrdersPending(attacker))
            return kCarryOn;
        // Abandoned tasks fail outright. A current one fails if its unit is reacting, is
        // retreating or worse, or if the task is no longer an attack or probe. Future and
        // completed tasks add to the count but not to the failures, so they lower the ratio.
        if (attack->GetStatus() == TaskStatus::kAbandoned)
            ++failing;
        else if (attack->GetStatus() == TaskStatus::kCurrent &&
                 ((attacker != nullptr && (attacker->GetReactionStatus() > kScenReactionNone ||
                                           attacker->GetRoutStatus() >= kScenRoutRetreating)) ||
                  !ProgressIsAttackOrProbe(attack)))
            ++failing;
    }
    // Also covers a plan without sub-attacks, where count is 0, and so keeps the division below
    // from dividing by zero.
    if (failing == 0)
        return kCarryOn;
    const CPodFloat ratio = CPodFloat(failing) / CPodFloat(count);
    bool giveUp = failing == count;
    if (!giveUp && ratio > CPodFloat(0.5)) {
        // A determined commander holds on longer.
        const CPodFloat resolve =
            CPodFloatLerp(ProgressRating(*force, &ScenCommander::GetDetermination), CPodFloat(0.67), CPodFloat(1.33), 1);
        // With three of four failing and a resolve of 1, the chance is 0.75 / 2 = 0.375. The
        // halving keeps it well under certainty: at a resolve of 1.33 the same case gives about
        // 0.5.
        const CPodFloat chance = (ratio / CPodFloat(2)) * resolve;
        giveUp = Random() <= chance;
    }
    if (!giveUp)
        return kCarryOn;
    // Reached only when the mission is given up. The check is marked with the time left to the
    // mission's end, or with nothing if that has passed.
    procedures.SetActioned(kProgressProcedureAttackCheck, now, ProgressUntil(mission.GetEndTime(), now));
    procedures.SetActioned(kProgressProcedureReplan, now, FPDuration());
    ProgressRecord(*force, kProgressProcedureAttackCheck, now);
    reason = kReasonInactiveSubAttacks;
    return kEndTask;
}

// Looks through the forming-up advances and the assault for one that is abandoned or is due but
// standing still, then draws against a chance that grows with the time since the last move. A
// stalled attack under a higher attack goes to BunkerDown; otherwise the task ends.
std::int32_t TaskAttack::CheckAttackStalled(ScenTask& task, std::int32_t& reason)
{
    reason = 0;
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (force == nullptr || mission == nullptr)
        return kCarryOn;
    const FPDateTime now = ProgressNow();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsDue(kProgressProcedureAttackCheck, now, true))
        return kCarryOn;
    TraceCheck("TaskAttack::CheckAttackStalled");

    const FPDuration still = FPDuration::FromMinutes(kProgressStillMinutes);
    // Early in the scenario, with 30 minutes or less on the clock, subtracting would reach or pass
    // the zero time, so the zero time is used instead.
    const FPDateTime stillSince = now.GetMinutes() > still.GetMinutes() ? now - still : FPZeroDateTime;
    FPDateTime lastMove = now;
    bool stalled = false;
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        ScenTask* phase = entry.Get();
        // Completed phases are skipped: a unit that has finished its advance may well stand still
        // without the attack being stalled.
        if (phase == nullptr || phase->GetStatus() == TaskStatus::kCompleted)
            continue;
        const std::int32_t role = phase->GetPlanTaskType();
        if (role != kProgressRoleAssault && role != kProgressRoleAdvanceToFormUp &&
            role != kProgressRoleIndependentAdvanceToFormUp)
            continue;
        ScenRealForce* mover = phase->GetForce();
        if (mover == nullptr)
            continue;
        lastMove = mover->GetLastMoveTime();
        // As with the sub-attacks, one mover with orders pending puts off the whole decision, even
        // if an earlier phase was already found stalled.
        if (ProgressHasOrdersPending(mover))
            return kCarryOn;
        if (phase->GetStatus() == TaskStatus::kAbandoned) {
            stalled = true;
            continue;
        }
        if (phase->GetStatus() != TaskStatus::kCurrent)
            continue;
        // A phase is looked at from just after five minutes before its planned end: one ending at
        // 10:00 is passed over at 09:55 and examined at 09:56. It must also not have arrived, and
        // its unit must have last moved more than 30 minutes ago. A task without a doctrine counts
        // as not arrived.
        const FPDateTime overdue = phase->GetEndTime() - FPDuration::FromMinutes(5);
        const TaskDoctrine* doctrine = GetDoctrineForTask(*phase);
        if (!(now > overdue) || (doctrine != nullptr && doctrine->HasArrived(*phase, true)) ||
            !(lastMove < stillSince))
            continue;
        const bool reacting = mover->GetReactionStatus() > kScenReactionNone || mover->GetRoutStatus() > kScenRoutNormal;
        // Where the picture comes from depends on who moves. The force's own phase supplies it
        // directly; a subordinate's comes from the task it is carrying out under the plan made for
        // this phase. It stays null when no such current plan or task is found, and the phase is
        // then not judged further.
        ScenTaskSituation* situation = nullptr;
        if (mover == force) {
            situation = &phase->GetSituation(false);
        } else if (const ScenOpPlan* opPlan = mover->GetOpPlan()) {
            if (const ScenMissionPlan* sub = opPlan->FindMissionPlanByBossTask(phase)) {
                if (sub->GetStatus() == ScenMissionPlan::kStatusCurrent) {
                    if (ScenTask* current = mover->GetTask())
                        situation = &current->GetSituation(false);
                } else if (sub->GetStatus() == ScenMissionPlan::kStatusSuspended ||
                           sub->GetStatus() == ScenMissionPlan::kStatusAbandoned) {
                    // A subordinate whose plan for this phase is suspended or abandoned is no
                    // longer carrying it out, so the phase is stalled without looking at its
                    // situation.
                    stalled = true;
                }
            }
        }
        if (situation == nullptr)
            continue;
        // With no guard sub-groups, standing still is a stall only if the unit is reacting or its
        // rout status is above normal. With guards, some must be in trouble and the latest guard
        // move must be known and more than 30 minutes old; a zero time means no move is known and
        // proves nothing.
        if (situation->guardSubGroupCount == 0) {
            if (reacting)
                stalled = true;
        } else if (situation->troubledGuardCount != 0 && situation->guardLatestMove != FPZeroDateTime &&
                   situation->guardLatestMove < stillSince) {
            stalled = true;
        }
    }
    if (!stalled)
        return kCarryOn;

    ScenTask* boss = plan->GetBossTask();
    // The higher task must be an attack or probe with an H-hour. This later chooses between
    // handing the attack back and ending it.
    const bool bossAttack = boss != nullptr && boss->HasHHour() && ProgressIsAttackOrProbe(boss);
    // A unit its player holds on a short rein is only reported; the report
    // names the task its orders came as, and without one there is none.
    if (force->GetPlayerOrdersFlag() && !task.GetAutoManageFlag()) {
        if (boss != nullptr)
            ReportTaskStalled(force, boss);
        return kCarryOn;
    }

    // Stays at 1 unless the last move lies between the two limits, so a stall beyond 120 minutes
    // is not softened by the draw's scaling below.
    CPodFloat chance(1);
    const FPDuration longest = FPDuration::FromMinutes(kProgressStalledMinutes);
    const FPDateTime stalledSince = now.GetMinutes() > longest.GetMinutes() ? now - longest : FPZeroDateTime;
    // Example: 75 minutes without a move gives (75 - 30) / 90 = 0.5. With an eagerness of 1 that
    // lies midway between 0.5 and 1, a chance of 0.75. The product is capped at 1, since a high
    // eagerness could carry it beyond, and the chance never starts below a half.
    if (lastMove < stillSince && !(lastMove < stalledSince)) {
        const CPodFloat spent = CPodFloat(static_cast<std::int32_t>((now - lastMove).GetMinutes()) -
                                          static_cast<std::int32_t>(kProgressStillMinutes)) /
                                CPodFloat(90);
        const CPodFloat eagerness =
            CPodFloatLerp(ProgressRating(*force, &ScenCommander::GetAggression), CPodFloat(0.8), CPodFloat(1.2), 0);
        chance = CPodFloatLerp(std::min(CPodFloat(1), spent * eagerness), CPodFloat(0.5), CPodFloat(1), 0);
    }
    if (Random() > chance)
        return kCarryOn;

    if (bossAttack) {
        // The attack goes back to the staff, who have the unit hold where it
        // can (the higher attack plans around it).
        const bool forced = (force->IsHumanControlled() && task.GetAutoManageFlag()) ||
                            mission->GetType() == TaskType::kProbe;
        ScenMissionPlan* replanned = nullptr;
        const std::int32_t code = BunkerDown(task, replanned, FPNullPoint, 0, false, forced);
        // Any other answer from BunkerDown is passed straight on, with no procedure marked and the
        // reason still 0.
        if (code != kReplanned)
            return code;
        if (ScenTask* objective = plan->GetObjectiveTask()) {
            objective->SetAuxiliaryPoint(FPNullPoint);
            objective->SetLocation(objective->GetLocation());
        }
        // A replan may come back without a plan or mission task; the procedures are then marked
        // with an empty duration. Otherwise the new mission's end is what counts, not the old
        // one's.
        const ScenTask* newMission = replanned != nullptr ? replanned->GetMissionTask() : nullptr;
        const FPDuration left = newMission != nullptr ? ProgressUntil(newMission->GetEndTime(), now) : FPDuration();
        procedures.SetActioned(kProgressProcedureBunkerDown, now, left);
        procedures.SetActioned(kProgressProcedureAttackCheck, now, left);
        procedures.SetActioned(kProgressProcedureReplan, now, FPDuration());
        ProgressRecord(*force, kProgressProcedureBunkerDown, now);
        // The reason is written here as well, although the task is replanned and not ended.
        reason = kReasonAttackStalled;
        return kReplanned;
    }
    procedures.SetActioned(kProgressProcedureAttackCheck, now, ProgressUntil(mission->GetEndTime(), now));
    procedures.SetActioned(kProgressProcedureReplan, now, FPDuration());
    ProgressRecord(*force, kProgressProcedureAttackCheck, now);
    reason = kReasonAttackStalled;
    return kEndTask;
}

// Passes a row of guards that each mean an empty objective can't be judged yet, then looks for
// enemies near the objective and along the assault routes. If none are found, fresh attackers end
// the task, while worn ones get a reorganisation: the planned one brought forward, or a new one
// where they stand.
std::int32_t TaskAttack::CheckEnemyAtObjective(ScenTask& task, std::int32_t& reason)
{
    reason = 0;
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (force == nullptr || mission == nullptr || scenario == nullptr || intel == nullptr)
        return kCarryOn;
    const FPDateTime now = scenario->GetCurrentTime();
    SOPLastActionedTimes& procedures = force->GetSOPLastActionedTimes();
    if (!procedures.IsDue(kProgressProcedureAttackCheck, now, false))
        return kCarryOn;
    // In the dark or in fog an objective that looks empty proves nothing.
    CPodFloat visibility;
    scenario->GetVisibilityFactor(visibility);
    if (visibility <= kProgressClearSight)
        return kCarryOn;
    if (plan->IsAttackInCloseRange())
        return kCarryOn;
    ScenTask* finalReorg = plan->FindLastFinalReorg(false);
    // Leaves a mission alone that is about to end or whose final reorganisation is this task, has
    // begun or starts within a minute. Past this point a final reorganisation starts more than a
    // minute from now, which keeps the shift worked out further down above zero.
    if (mission->GetEndTime() < now + FPDuration::FromMinutes(5) || finalReorg == &task ||
        (finalReorg != nullptr && !(finalReorg->GetStartTime() > now + FPDuration::FromMinutes(1))))
        return kCarryOn;
    const FPPoint<std::int32_t> location = mission->GetLocation();
    if (location == FPNullPoint)
        return kCarryOn;
    const GridLoc cell(location);
    // The inside test must come first, so that the sum is only asked for a cell the side's picture
    // covers.
    if (!intel->IsInside(cell) || intel->SumLayer6Around(cell) == 0)
        return kCarryOn;
    TraceCheck("TaskAttack::CheckEnemyAtObjective");

    bool enemy = intel->GetLayer16SumNear(cell, kProgressObjectiveReach) != 0;
    // A task radius of 500 gives a reach of 2000, one of 3000 gives 3000.
    const std::int32_t reach = std::max(task.GetRadius(), kProgressRouteReach);
    // Without an assault phase of its own, the mission's assaults are in the plans of its
    // sub-attackers, so each one's route is searched until an enemy turns up. Otherwise the plan's
    // single assault is searched.
    if (!enemy && mission->LacksAssaultPhase()) {
        std::vector<ScenTask*> attacks;
        plan->CollectAttackTasks(attacks, false, false);
        for (ScenTask* attack : attacks) {
            ScenRealForce* attacker = attack != nullptr ? attack->GetForce() : nullptr;
            const ScenOpPlan* opPlan = attacker != nullptr ? attacker->GetOpPlan() : nullptr;
            if (opPlan == nullptr)
                continue;
            // The plan made to carry out the sub-attack is tried first, then the plan the
            // sub-attack belongs to. If neither has an assault, that sub-attack says nothing about
            // enemies.
            const ScenMissionPlan* sub = opPlan->FindMissionPlanByBossTask(attack);
            if (sub == nullptr)
                sub = opPlan->FindMissionPlanForTask(*attack);
            ScenTask* assault = sub != nullptr ? sub->FindAssaultTask(false) : nullptr;
            if (assault != nullptr &&
                ProgressEnemyOnAssaultRoute(*intel, *assault, assault->GetForce(), attacker, reach)) {
                enemy = true;
                break;
            }
        }
    } else if (!enemy) {
        if (ScenTask* assault = plan->FindAssaultTask(false))
            enemy = ProgressEnemyOnAssaultRoute(*intel, *assault, assault->GetForce(), plan->GetPlanSubject(), reach);
    }
    if (enemy)
        return kCarryOn;

    // No enemy left: worn attackers reorganise before the attack ends.
    const CPodFloat threshold = CPodFloat(0.7) * CPodFloatLerp(Random(), CPodFloat(0.75), CPodFloat(1.25), 0);
    // The threshold lies between 0.7 x 0.75 = 0.525 and 0.7 x 1.25 = 0.875. It is drawn once, so
    // every attacker in this check is held to the same figure.
    bool worn = false;
    if (mission->LacksAssaultPhase()) {
        for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
            const ScenTask* attack = entry.Get();
            const ScenRealForce* attacker = attack != nullptr ? attack->GetForce() : nullptr;
            // Only live attacks whose unit is in its assault phase are asked; one worn attacker is
            // enough to reorganise.
            if (attacker == nullptr || !ProgressIsLive(*attack) || !ProgressIsAttackOrProbe(attack) ||
                !attacker->IsInAssaultPhase())
                continue;
            if (ProgressIsWorn(attack->GetForceGroupValues(false), *attacker, threshold)) {
                worn = true;
                break;
            }
        }
    } else if (force->IsInAssaultPhase()) {
        worn = ProgressIsWorn(mission->GetForceGroupValues(false), *force, threshold);
    }

    // Ending is the default. The reason is set only when the attackers are not worn, so the
    // retimed and reorganise answers leave it at 0.
    std::int32_t result = kEndTask;
    if (!worn) {
        reason = kReasonNoEnemyAtObjective;
    } else if (finalReorg != nullptr) {
        // Bring the final reorganisation forward to now.
        const FPDuration ahead = finalReorg->GetStartTime() - now - FPDuration::FromMinutes(1);
        // Example: at 10:00, with the final reorganisation planned for 10:40, ahead is 39 minutes.
        // A mission end of 12:00 becomes 11:21, and the plan's tasks are shifted by -39, which
        // would start the reorganisation at 10:01.
        mission->SetEnd(mission->GetEndTime() - ahead);
        // An H-hour still being waited for would otherwise lie behind the shifted timings, so it
        // is set to now.
        if (mission->IsWaitingForHHour())
            mission->SetHHour(now);
        const std::int32_t shifted =
            plan->ShiftPlanTasks(-static_cast<std::int32_t>(ahead.GetMinutes()), true, false, false);
        if (shifted < ScenMissionPlan::kRetimeEndedSubordinateTask) {
            mission->RaisePlannerValue(1);
            mission->SetTimestamp(now, true);
        } else {
            mission->SetPlannerValue(10);
            mission->SetTimestamp(now);
        }
        // The planned place may be somewhere the assault never reached, so the reorganisation is
        // moved to where the assaulting force is now.
        if (const ScenRealForce* assaulting = plan->GetAssaultForce(false))
            finalReorg->SetLocation(assaulting->GetLocation());
        result = kRetimed;
    } else {
        // Reorganise where they stand. The plan keeps no reorganisation
        // timings of its own yet, so there are none to reset first.
        ScenTask* reorg = force->GetPlanScheduling().CreateTask(force, TaskType::kReorg, plan, 0);
        // If no task can be made, nothing has been marked or ended yet, so the attack simply
        // carries on.
        if (reorg == nullptr)
            return kCarryOn;
        force->GetPlanScheduling().FitTaskToPlan(plan, reorg);
        if (const ScenForceGroup* group = mission->GetForceGroup(); group != nullptr && reorg->GetForceGroup() != nullptr)
            group->CopyTo(*reorg->GetForceGroup());
        reorg->SetLocation(force->GetLocation());
        // The start is one minute from now, but never after the mission's end. The reorganisation
        // then runs to that end and takes its thresholds and formation from the mission, before
        // the formation type is replaced.
        const FPDateTime soon = std::min(mission->GetEndTime(), now + FPDuration::FromMinutes(1));
        reorg->SetStartTimeAfter(soon);
        reorg->SetEndTimeAfter(mission->GetEndTime());
        reorg->SetHHourClamped(soon);
        reorg->SetStartAtClamped(soon);
        reorg->CopyThresholdsFrom(*mission, false);
        reorg->CopyFormationFrom(*mission, true, false, nullptr, nullptr);
        reorg->SetFormationType(kProgressFormationInSitu);
        // The current task is ended only after its replacement has been placed in the plan and
        // filled in, so the force has something to go on to.
        force->GetPlanScheduling().EndTask(task, 1);
        reorg->RaisePlannerValue(10);
        reorg->SetTimestamp(now);
        result = kReorganise;
    }
    // The mission's end is read again here, so after a retiming the mark uses the new end: in the
    // example above, 81 minutes and not 120.
    procedures.SetActioned(kProgressProcedureAttackCheck, now, ProgressUntil(mission->GetEndTime(), now));
    // Ending the task marks the replan procedure; retiming or reorganising marks the reorganise
    // one.
    procedures.SetActioned(result == kEndTask ? kProgressProcedureReplan : kProgressProcedureReorganise, now,
                           FPDuration());
    ProgressRecord(*force, kProgressProcedureAttackCheck, now);
    return result;
}
