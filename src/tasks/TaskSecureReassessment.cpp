// The Secure doctrine's own reassessment: a force holding an objective inside
// a Defend mission regroups when it is in trouble, strikes at the enemy it
// finds near the objective, or counter-attacks an enemy that came close.

#include "tasks/TaskSecure.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/EnemyEstimates.h"
#include "allocation/EstimateCombatStrength.h"
#include "allocation/GetForceSizeClass.h"
#include "allocation/GetFormationFrontageDepth.h"
#include "allocation/PrepareRouteSearch.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "intel/UnitActionHistory.h"
#include "map/MapTerrainTable.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"
#include "tasks/TaskEnemySuperGrids.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
// Standing procedures the steps are timed by.
constexpr std::int32_t kSecureProcedureReplan = 15;
// Regrouping and counter-attacking share this timer: TryRegroup and TryCounterAttack both ask
// whether it is due and both stamp it, so either one can hold the other off.
constexpr std::int32_t kSecureProcedureRegroup = 17;
constexpr std::int32_t kSecureProcedureAttack = 18;

// Answers to the reassessment.
constexpr std::int32_t kSecureCarryOn = 0;
constexpr std::int32_t kSecureReplanned = 5;
constexpr std::int32_t kSecureEndTask = 6;

// Metres beyond the objective's near ring that enemy cells are looked for.
constexpr std::int32_t kSecureSearchMargin = 1000;
// No counter-attack goes for an enemy farther than this from the force.
constexpr std::int32_t kSecureCounterAttackReach = 5000;
constexpr std::int32_t kSecureNoTarget = 99999;
// Delay tasks keep counter-attack routes this far beyond their formation.
constexpr std::int32_t kSecureDelayFireCap = 1000;
// Sizes of known enemies a counter-attack may aim at: all of them.
constexpr std::int32_t kSecureAnyEnemySize = 8;
// Report ages (bands 0 and 1) recent enough to aim at.
constexpr std::int32_t kSecureFreshestStaleBand = 1;

// The counter-attack odds: below even always, below this only with a
// large enough shortfall.
const CPodFloat kSecureCounterAttackCeiling(3);
const CPodFloat kSecureShortfallShare(0.4);

FPDateTime SecureNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// The aggression of the mission (0.7 .. 1.3) times a draw's spread (0.9 .. 1.1).
CPodFloat SecureOddsFactor(const ScenTask* mission, CPodFloat draw)
{
    const CPodFloat aggression = mission != nullptr ? ComputeTaskAggression(*mission) : CPodFloat(0.5);
    // With aggression and draw both at 0.5 the factors are 1 and 1, and the odds stay as
    // estimated. Aggression 1 with a draw of 1 gives 1.3 x 1.1 = 1.43, so odds of 2 count as 2.86.
    // A missing mission takes the middle aggression.
    return CPodFloatLerp(aggression, CPodFloat(0.7), CPodFloat(1.3), 0) *
           CPodFloatLerp(draw, CPodFloat(0.9), CPodFloat(1.1), 0);
}

// Stamps the replanning procedure along with the given one, at the same time, so a step taken here
// also counts as a replan. The action history records only the given kind.
void SecureMarkActioned(ScenRealForce& force, std::int32_t kind, FPDateTime now)
{
    SOPLastActionedTimes& procedures = force.GetSOPLastActionedTimes();
    procedures.SetActioned(kind, now, FPDuration());
    procedures.SetActioned(kSecureProcedureReplan, now, FPDuration());
    force.GetActionHistory().RecordProcedure(now, kind);
}

// Half the objective's frontage, but never less than a grid cell's half diagonal, so a narrow
// frontage or a missing objective falls back on the size of a cell.
std::int32_t SecureNearRing(const ScenTask* objective)
{
    const std::int32_t half = objective != nullptr ? objective->GetFrontage() / 2 : 0;
    return std::max(half, GridLoc::GetHalfDiagonal());
}

// Whether the route from the aim passes too near one of the plan's Delay
// positions: it would run through a delaying force's fire.
bool SecureRouteCrossesDelay(const ScenMissionPlan& plan, const FPRouteOutput& route)
{
    for (const CPodIDPtr<ScenTask>& entry : plan.GetFirstExtraTasks()) {
        ScenTask* delay = entry.Get();
        if (delay == nullptr || delay->GetType() != TaskType::kDelay)
            continue;
        const FPPoint<std::int32_t> start = delay->GetStartPoint();
        const ScenForceGroupValues* values = delay->GetForceGroupValues(false);
        const std::int32_t personnel = values != nullptr ? values->personnel : 0;
        // The reach is capped: a formation radius of 200 with weapons reaching 1500 gives a margin
        // of 200 + 1000 = 1200. Without group values, personnel and reach are both zero and only
        // the formation radius is left.
        const std::int32_t reach =
            values != nullptr ? std::min(values->GetAntiPersonnelMaxRange(1), kSecureDelayFireCap) : 0;
        const std::int32_t margin = GetFormationRadius(personnel, start, delay->GetFormationType(), true) + reach;
        if (route.PassesWithin(start, margin))
            return true;
    }
    return false;
}
} // namespace

// Any one sign is enough. The guard counts work as a pair: 2 halted against 3 troubled is weak, 2
// against 2 is not. TryRegroup goes on only when this is true and TryAttackTargets only when it is
// false, so with the same odds and situation at most one of them acts.
bool TaskSecure::IsWeakSituation(ScenTask& task, CPodFloat ratio)
{
    if (ratio < CPodFloat(1))
        return true;
    const ScenTaskSituation& situation = task.GetSituation(false);
    return situation.IsGroupAlerted() || situation.haltedGuardCount < situation.troubledGuardCount;
}

// Compares the odds against the cells chosen for the strike with those of the whole reassessment;
// local odds that are no worse mean no counter-attack, even below even.
bool TaskSecure::DecideCounterAttack(CPodFloat local, CPodFloat ratio, CPodFloat draw)
{
    if (!(local < ratio))
        return false;
    if (local < CPodFloat(1))
        return true;
    if (!(local < kSecureCounterAttackCeiling))
        return false;
    // Here ratio is above local and local is at least 1, so the division never meets zero. With
    // ratio 4 and local 2 the shortfall is 0.5: a draw of 0.5 sets the bar at 0.4 and the answer
    // is yes, while a draw of 1 raises it to 0.5 and the answer is no.
    const CPodFloat shortfall = (ratio - local) / ratio;
    const CPodFloat spread = CPodFloatLerp(draw, CPodFloat(0.75), CPodFloat(1.25), 0);
    return shortfall > kSecureShortfallShare * spread;
}

// Works out the odds once, then offers them to the three steps in a fixed order; the first
// non-zero code ends the pass, and a step that declines lets the next one try. Because regrouping
// goes first, a weak force with extra tasks out is pulled together before an attack is considered.
std::int32_t TaskSecure::ReassessObjective(ScenTask& task, std::int32_t& reason)
{
    reason = 0;
    ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* mission = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (mission == nullptr || mission->GetType() != TaskType::kDefend)
        return kSecureCarryOn;
    ScenRealForce* force = task.GetForce();
    ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (intel == nullptr || intel->GetCellCount() == 0)
        return kSecureCarryOn;
    TraceCheck("TaskSecure::ReassessObjective");

    const ScenTask* objective = plan->GetObjectiveTask();
    const FPPoint<std::int32_t> point = objective != nullptr ? objective->GetLocation() : task.GetLocation();
    const std::int32_t tasks = plan->CountActiveFirstExtraTasks();
    // Stays zero without a total group or its values, which rules out the counter-attack below.
    // Otherwise the smaller count decides: 5 not routed but 1 fit gives 1, short of the 2 needed.
    std::int32_t ready = 0;
    if (ScenForceGroup* total = plan->GetTotalForceGroup())
        if (const ScenForceGroupValues* values = total->GetValues(false))
            ready = std::min(values->lineNotRoutedCount, values->lineFitCount);

    const std::int32_t nearRing = SecureNearRing(objective);
    // Enemies are counted 1000 farther out than own forces: a near ring of 400 takes own cells up
    // to 400 and enemy cells up to 1400, so an enemy still outside the near ring already lowers
    // the odds.
    const std::int32_t farRing = nearRing + kSecureSearchMargin;
    const GridLoc cell(point);
    ScenSideIntel::CellList enemyCells;
    intel->CollectCellsWithLayer16(cell, 0, farRing, enemyCells, false);
    ScenStrengthCounts enemy;
    intel->AddEnemyCountsForCells(enemyCells, enemy);
    ScenSideIntel::CellList ownCells;
    intel->CollectCellsWithLayer6(cell, 0, nearRing, ownCells);
    ScenStrengthCounts own;
    intel->AddOwnCountsForCells(ownCells, own);

    // The one draw of every reassessment comes first.
    const CPodFloat ratio = EstimateCountsStrength(own, enemy) * SecureOddsFactor(mission, Random());
    const bool enemyPresent = enemy.counters[ScenStrengthCounts::kCounterCount - 1] != 0;

    if (tasks > 0 && enemyPresent)
        if (const std::int32_t code = TryRegroup(task, ratio, reason); code != kSecureCarryOn)
            return code;
    if (enemyPresent)
        if (const std::int32_t code = TryAttackTargets(task, ratio, enemyCells, farRing); code != kSecureCarryOn)
            return code;
    // Needs no enemy inside the far ring, since TryCounterAttack gathers its own targets. Odds of
    // exactly 1 are not enough.
    if (ratio > CPodFloat(1) && ready >= 2)
        if (const std::int32_t code = TryCounterAttack(task, own, ratio); code != kSecureCarryOn)
            return code;
    return kSecureCarryOn;
}

std::int32_t TaskSecure::TryRegroup(ScenTask& task, CPodFloat ratio, std::int32_t& reason)
{
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (force == nullptr || plan == nullptr)
        return kSecureCarryOn;
    const FPDateTime now = SecureNow();
    if (!force->GetSOPLastActionedTimes().IsDue(kSecureProcedureRegroup, now, true))
        return kSecureCarryOn;
    if (!IsWeakSituation(task, ratio))
        return kSecureCarryOn;
    // The forces out on extra tasks come back under the mission as a whole.
    if (plan->CountFirstExtraTasks() != 0)
        plan->ClearFirstExtraTasks();
    ScenForceGroup* total = plan->GetTotalForceGroup();
    ScenForceGroup* core = plan->GetCoreForceGroup();
    // The total group is copied over the core before the plan is checked, so the check runs on a
    // mission whose core is the whole group.
    if (total != nullptr && core != nullptr)
        total->CopyTo(*core);
    // The outcome goes into reason, but the procedure is stamped and 5 returned whatever it says,
    // so even an abandoned regrouping restarts the timer.
    reason = force->GetPlanScheduling().CheckMissionPlan(plan, 2, 1, 0, nullptr);
    SecureMarkActioned(*force, kSecureProcedureRegroup, now);
    return kSecureReplanned;
}

std::int32_t TaskSecure::TryAttackTargets(ScenTask& task, CPodFloat ratio, const std::vector<GridLoc>& cells,
                                          std::int32_t searchRadius)
{
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    if (force == nullptr || plan == nullptr)
        return kSecureCarryOn;
    const FPDateTime now = SecureNow();
    if (!force->GetSOPLastActionedTimes().IsDue(kSecureProcedureAttack, now, true))
        return kSecureCarryOn;
    if (IsWeakSituation(task, ratio) || plan->IsAssaultUnderway(true))
        return kSecureCarryOn;
    // Past the weakness test the ratio is at least 1. A tenth of it is held between 0.3 and 0.7:
    // odds of 2 give 0.3, odds of 5 give 0.5 and odds of 9 give 0.7.
    CPodFloat aggressiveness = ratio / CPodFloat(10);
    Clamp(CPodFloat(0.3), aggressiveness, CPodFloat(0.7));
    TaskEnemySuperGrids targets(task);
    targets.reach = searchRadius;
    targets.SetCells(cells);
    // A plan that fails leaves the timer unstamped, so the next reassessment may try again, and
    // the counter-attack still gets its turn in this one.
    if (PlanAttackOnTargets(*plan, task, targets, aggressiveness) != AbandonReason::kNotAbandoned)
        return kSecureCarryOn;
    SecureMarkActioned(*force, kSecureProcedureAttack, now);
    return kSecureReplanned;
}

// The route the planning fills in is dropped on return; the caller goes by the reason code alone.
// A missing Secure doctrine answers kNotFeasible, which makes TryAttackTargets decline.
std::int32_t TaskSecure::PlanAttackOnTargets(ScenMissionPlan& plan, ScenTask& task, TaskEnemySuperGrids& targets,
                                             CPodFloat aggressiveness)
{
    // The engagement is the same for every doctrine; the holders' own one
    // carries it out.
    PlanDoctrine* doctrine = PlanDoctrine::GetDoctrine(TaskType::kSecure);
    if (doctrine == nullptr)
        return AbandonReason::kNotFeasible;
    FPRouteOutput route;
    return doctrine->PlanEnemyEngagement(plan, 2, 1, 0, task, route, false, false, &targets, aggressiveness);
}

// Gathers cells in a ring round the objective, keeps those whose fresh enemies have a route to it
// clear of the plan's Delay positions, and weighs the own counts handed in against the enemies
// around all kept cells. The cheap refusals come first, and the random number is drawn only once a
// kept cell lies within reach. It plans no attack itself: on success it answers 6 to end the task.
std::int32_t TaskSecure::TryCounterAttack(ScenTask& task, const ScenStrengthCounts& own, CPodFloat ratio)
{
    ScenRealForce* force = task.GetForce();
    ScenMissionPlan* plan = task.GetMissionPlan();
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (plan == nullptr || side == nullptr || intel == nullptr || intel->GetCellCount() == 0)
        return kSecureCarryOn;
    const FPDateTime now = SecureNow();
    // The route searches below are paid for only when the procedure is due.
    if (!force->GetSOPLastActionedTimes().IsDue(kSecureProcedureRegroup, now, true))
        return kSecureCarryOn;
    // Only a mission with forces out on extra tasks has a reserve to strike with.
    if (plan->CountFirstExtraTasks() == 0)
        return kSecureCarryOn;

    const ScenTask* objectiveTask = plan->GetObjectiveTask();
    const FPPoint<std::int32_t> objective =
        objectiveTask != nullptr ? objectiveTask->GetLocation() : task.GetLocation();
    const FPPoint<std::int32_t> origin = force->GetLocation();
    const std::int32_t inner = SecureNearRing(objectiveTask);
    ScenForceGroup* total = plan->GetTotalForceGroup();
    const ScenForceGroupValues* totalValues = total != nullptr ? total->GetValues(false) : nullptr;
    const std::int32_t outer = 4 * GetEngagementRangeForSize(*force, totalValues);

    ScenSideIntel::CellList targets;
    intel->CollectLatticeCellsNearLayer16(GridLoc(objective), inner, outer, targets, false, false);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t moveType = force->GetMoveType();

    std::int32_t closest = kSecureNoTarget;
    ScenSideIntel::CellList kept;
    std::vector<ScenIntelEnemyForce*> found;
    std::vector<const ScenIntelEnemyForce*> fresh;
    for (const GridLoc& target : targets) {
        std::vector<GridLoc> area;
        side->AddCellsAround(target, area);
        side->CollectKnownEnemiesInArea(found, area, kSecureAnyEnemySize);
        fresh.clear();
        for (const ScenIntelEnemyForce* enemy : found)
            if (enemy->GetInfoAgeBand() <= kSecureFreshestStaleBand)
                fresh.push_back(enemy);
        if (fresh.empty() || SelectLowestRatedEnemy(fresh, 1) == nullptr)
            continue;
        const FPPoint<std::int32_t> aim = GetEnemyCentroid(fresh, objective);
        if (terrain == nullptr)
            continue;
        // One search per kept cell: the cell's enemies must be able to reach
        // the objective for a counter-attack on them to matter.
        FPRouteInput request;
        // The route runs from the enemy to the objective, not from the holders to the enemy, yet
        // it is searched with the holders' own move type.
        SetUpRouteInput(request, aim, objective, moveType, moveType, moveType, false, 0, CPodFloat());
        FPRouteOutput route;
        if (!MapRouteFinder(*terrain).FindAStarRoute(request, route, nullptr) || !route.HasRoute())
            continue;
        if (SecureRouteCrossesDelay(*plan, route))
            continue;
        kept.push_back(target);
        // Distance is measured from the force, not from the objective. One kept cell within 5000
        // lets the method go on, and the strength sum below still takes in the kept cells that lie
        // farther off.
        closest = std::min(closest, origin.DistanceTo(aim));
    }
    if (kept.empty() || closest > kSecureCounterAttackReach)
        return kSecureCarryOn;

    ScenStrengthCounts enemy;
    intel->SumEnemyCountsAroundCellsOnce(kept, enemy, true);
    const CPodFloat draw = Random();
    // The same draw works twice: a high one raises the local odds here and also the shortfall
    // DecideCounterAttack asks for, so both effects make the strike less likely.
    const CPodFloat local = EstimateCountsStrength(own, enemy) * SecureOddsFactor(plan->GetMissionTask(), draw);
    if (!DecideCounterAttack(local, ratio, draw))
        return kSecureCarryOn;
    SecureMarkActioned(*force, kSecureProcedureRegroup, now);
    return kSecureEndTask;
}
