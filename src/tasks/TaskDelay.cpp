/*
 * Holds a delaying force in place step by step and, as a separate question, decides whether it
 * should fall back from a point. ShouldGiveGround first looks for a threat to the route, then
 * weighs own against enemy strength around the point; clear cases are answered outright and the
 * rest by a random draw against a computed pressure. The route check sets enemy cells against the
 * own forces near them and uses up those forces as it goes. The contact point is written only
 * there, for an enemy cell that is not held off.
 */
#include "tasks/TaskDelay.h"

#include "allocation/EstimateCombatStrength.h"
#include "allocation/RouteParts.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/ScenTaskSituation.h"

#include <algorithm>
#include <vector>

namespace
{
// How far about the position the side's picture is read.
constexpr std::int32_t kTaskDelayContactReach = 2000;
// A force this near its position is holding it: its alerts and idleness count.
constexpr std::int32_t kTaskDelayHoldingReach = 500;
// A next task's force farther than this from where it should be is no link.
constexpr std::int32_t kTaskDelayLinkReach = 500;
// Enemies on the way back nearer than this to the force are its own fight.
constexpr std::int32_t kTaskDelayOwnFightReach = 500;
// Own forces farther than this from an enemy cell cannot hold it off.
constexpr std::int32_t kTaskDelayCoverReach = 1500;
constexpr std::int32_t kTaskDelayFormationVee = 8;

// The strength ratio is taken from this base, so before the commander's swing a ratio of 1 leaves
// a pressure of 0.33, and 1.33 or more leaves none.
const CPodFloat kTaskDelayBaseNerve(1.33);

FPDateTime TaskDelayNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Multiplies the pressure to give ground, so the better the force is dug in, the less likely it is
// to leave.
CPodFloat TaskDelayDeploymentFactor(std::int32_t deployment)
{
    switch (deployment) {
    case kScenDeploymentDeployed:
        return CPodFloat(0.95);
    case kScenDeploymentDugIn:
        return CPodFloat(0.9);
    case kScenDeploymentEntrenched:
        return CPodFloat(0.8);
    case kScenDeploymentFortified:
        return CPodFloat(0.75);
    default:
        return CPodFloat(1);
    }
}

// Nearest the objective's cell first; equal distances by column, then row.
void TaskDelaySortFrom(std::vector<GridLoc>& cells, const GridLoc& origin)
{
    // Squared distance is enough for ordering, and the products are taken in 64 bits to leave room
    // for large grids.
    const auto distance = [&origin](const GridLoc& cell) {
        const std::int64_t dc = cell.column - origin.column;
        const std::int64_t dr = cell.row - origin.row;
        return dc * dc + dr * dr;
    };
    // The tie-break by column and row makes the order independent of how the cells were collected,
    // which matters because own strength is spent in this order.
    std::stable_sort(cells.begin(), cells.end(), [&distance](const GridLoc& a, const GridLoc& b) {
        const std::int64_t da = distance(a);
        const std::int64_t db = distance(b);
        if (da != db)
            return da < db;
        if (a.column != b.column)
            return a.column < b.column;
        return a.row < b.row;
    });
}
} // namespace

// A delay has no place to reach or end state to wait for, so it counts as achieved from the start.
bool TaskDelay::IsAchieved(const ScenTask& task) const
{
    (void)task;
    return true;
}

void TaskDelay::ScheduleNextEvent(ScenTask& task)
{
    if (task.GetForce() == nullptr)
        return;
    // Where it stands is where it delays from: giving ground is the delay
    // mission's decision, not the step's.
    ConsumeFuel(task);
    PostDefendEvent(task);
    task.ResetRoute();
}

// A higher result favours staying: trouble lowers the odds and a quiet spell raises them. A ratio
// of 0.8 with trouble 0.25 and 12 idle minutes gives 0.8 * 0.75 * 1.5 = 0.9. The limits are
// strict, so exactly 5 minutes adds nothing.
CPodFloat TaskDelay::WeighOdds(CPodFloat ratio, CPodFloat trouble, std::int32_t idleMinutes)
{
    CPodFloat idle(1);
    if (idleMinutes > 15)
        idle = CPodFloat(2);
    else if (idleMinutes > 10)
        idle = CPodFloat(1.5);
    else if (idleMinutes > 5)
        idle = CPodFloat(1.25);
    return ratio * (CPodFloat(1) - trouble) * idle;
}

bool TaskDelay::ShouldGiveGround(const FPPoint<std::int32_t>& point, ScenTask& task, const FPRouteOutput* route,
                                 FPPoint<std::int32_t>& contact, const ScenTask* nextTask) const
{
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    // The mission's objective itself is not given up, and this comes before the route check so
    // that a threatened route cannot override it.
    if (objective != nullptr && point == objective->GetLocation())
        return false;
    ScenRealForce* force = task.GetForce();
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    if (intel == nullptr || point == FPNullPoint)
        return false;
    const GridLoc cell(point);
    if (!intel->IsInside(cell))
        return false;
    // A threatened way back decides the matter whatever the local odds are.
    if (route != nullptr && route->HasRoute() && IsRouteAheadThreatened(task, *route, contact))
        return true;

    const FPPoint<std::int32_t> here = force->GetLocation();
    FPPoint<std::int32_t> next = FPNullPoint;
    if (nextTask != nullptr)
        next = nextTask->GetLocation();
    else if (objective != nullptr)
        next = objective->GetWaypointCount() < 2 ? objective->GetLocation() : objective->GetWaypoint(1);
    // Alerts, trouble and idle time describe the force where it is now, so they count only when it
    // is at the point being judged.
    const bool holding = !here.IsFartherThan(point, kTaskDelayHoldingReach);

    ScenSideIntel::CellList enemyCells;
    intel->CollectCellsWithLayer16(cell, 0, kTaskDelayContactReach, enemyCells, false);
    ScenStrengthCounts enemy;
    intel->AddEnemyCountsForCells(enemyCells, enemy);
    // Tested before own strength: with nobody on either side the answer is to stay, while an enemy
    // facing no own strength means giving ground.
    if (enemyCells.empty() || enemy.counters[9] == 0)
        return false;
    ScenSideIntel::CellList ownCells;
    intel->CollectCellsWithLayer6(cell, 0, kTaskDelayContactReach, ownCells);
    ScenStrengthCounts own;
    intel->AddOwnCountsForCells(ownCells, own);
    if (ownCells.empty() || own.counters[9] == 0)
        return true;

    ScenTaskSituation& situation = task.GetSituation(false);
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    if (holding && (situation.IsForceAlerted() || situation.IsGroupAlerted()))
        return true;
    const CPodFloat trouble = holding ? situation.troubleScore : CPodFloat();
    CPodFloat ratio = EstimateCountsStrength(own, enemy);
    // At even strength or better and without trouble the force stays, with no draw.
    if (ratio >= CPodFloat(1) && trouble <= CPodFloat())
        return false;
    if (intel->GetLayer16SumNear(cell, 0) != 0)
        return true;

    std::int32_t idleMinutes = 0;
    const FPDateTime now = TaskDelayNow();
    // The comparison guards the subtraction against an activity time later than now, and the cap
    // keeps the minutes within the signed type they are cast to.
    if (holding && values != nullptr && now > values->latestActivity)
        idleMinutes = static_cast<std::int32_t>(std::min<std::uint32_t>((now - values->latestActivity).GetMinutes(), 100000));
    ratio = WeighOdds(ratio, trouble, idleMinutes);

    const ScenCommander* commander = force->GetCommander();
    const CPodFloat judgement = commander != nullptr ? commander->GetJudgement() : ScenRealForce::kNeutralCommanderRating;
    // Poorer judgement gives a wider swing, and the draw below picks its sign. A judgement of 0.6
    // shifts the pressure by 0.05 up or down, a judgement of 0 by 0.125.
    CPodFloat nerve = (CPodFloat(1) - judgement) / CPodFloat(8);
    if (Random() < CPodFloat(0.5))
        nerve = CPodFloat() - nerve;

    const CPodFloat ground = TaskDelayDeploymentFactor(force->GetDeployment());
    const CPodFloat steady = GetLossFactor(task, CPodFloat(0.75), CPodFloat(1.25));
    const CPodFloat stubborn = CPodFloatLerp(values != nullptr ? values->stubbornness : CPodFloat(0.5), CPodFloat(0.75),
                                             CPodFloat(1.25), 1);
    CPodFloat link(1);
    if (nextTask != nullptr) {
        const ScenRealForce* nextForce = nextTask->GetForce();
        // While the next task's force is still away from its place, the pressure is halved, so
        // this force tends to hold longer.
        if (nextForce != nullptr && next != FPNullPoint && nextForce->GetLocation().IsFartherThan(next, kTaskDelayLinkReach))
            link = CPodFloat(0.5);
    }
    const CPodFloat aggro = CPodFloatLerp(task.GetAggro(), CPodFloat(0.75), CPodFloat(1.25), 1);

    CPodFloat pressure = kTaskDelayBaseNerve + nerve - ratio;
    if (pressure < CPodFloat())
        pressure = CPodFloat();
    // The clamp keeps the modifiers together from more than halving the pressure or raising it by
    // over half. Dug in (0.9) with the link at 0.5 and the others at 1 gives 0.45, held at 0.5; a
    // ratio of 0.8 without swing then turns 0.53 into 0.265.
    const CPodFloat scale = std::clamp(stubborn * ground * aggro * steady * link, CPodFloat(0.5), CPodFloat(1.5));
    pressure = std::clamp(pressure * scale, CPodFloat(), CPodFloat(1));
    // The pressure acts as a chance, drawn anew on each call, so the same situation can give
    // different answers.
    return Random() <= pressure;
}

// Answers true also when the way ahead cannot be evaluated. In that case, and when a known enemy
// is found on the route, contact keeps the caller's value.
bool TaskDelay::IsRouteAheadThreatened(ScenTask& task, const FPRouteOutput& route, FPPoint<std::int32_t>& contact) const
{
    ScenRealForce* force = task.GetForce();
    const ScenSideIntel* intel = force != nullptr ? force->GetSideIntel() : nullptr;
    const ScenMissionPlan* plan = task.GetMissionPlan();
    const ScenTask* objective = plan != nullptr ? plan->GetObjectiveTask() : nullptr;
    if (intel == nullptr || !route.HasRoute())
        return false;
    // Without an objective the route's last point stands in, which relies on the HasRoute check
    // above.
    const FPPoint<std::int32_t> objectivePoint = objective != nullptr ? objective->GetLocation() : route.GetPoints()[route.GetPointCount() - 1];
    const FPPoint<std::int32_t> here = force->GetLocation();
    const ScenForceGroupValues* values = task.GetForceGroupValues(false);
    std::int32_t width = task.GetFrontage();
    if (width == 0) {
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        const EstabFormationEffects* vee =
            scenario != nullptr ? scenario->GetFormationEffects(kTaskDelayFormationVee) : nullptr;
        width = vee != nullptr && values != nullptr ? vee->GetFrontage(values->personnel, true).ToInt() : 0;
    }
    // Half the width looked at on either side, at least 2000: a frontage of 5000 gives 2500, one
    // of 3000 still gives 2000.
    const std::int32_t half = std::max(kTaskDelayContactReach, width / 2);

    // What lies beyond the ground the force covers from where it stands.
    const std::int32_t cellSize = std::max(1, GetTerrainCellSize());
    // With cells of 100 this is at most 450 + 2000 = 2450, which becomes point 24 below; one route
    // point per cell is assumed.
    const std::int32_t reach = std::min(route.GetStepLength(), (CPodFloat(4.5) * CPodFloat(cellSize)).ToInt() + half);
    const std::int32_t last = route.GetPointCount() - 1;
    const std::int32_t start = reach == 0 ? 0 : std::min(last, reach / cellSize);
    // The covered ground already takes in the last point, so there is no part left to evaluate.
    if (start == last)
        return true;
    FPRouteOutput ahead;
    EvaluateRoutePart(route, ahead, start, last, task, 0, FPNullPoint);
    if (!ahead.HasRoute())
        return true;
    if (ahead.FindFirstPointAtKnownEnemy(*intel, 0, here, kTaskDelayOwnFightReach) >= 0)
        return true;
    const std::int32_t peak = ahead.GetMaxThreatGridValue();
    // A peak of 1 or less is no threat, and 2 to 4 needs a first threat point as well; from 5 up
    // the cells are examined in any case.
    if (peak <= 1 || (peak < 5 && ahead.GetFirstThreatPoint() == FPNullPoint))
        return false;

    const std::vector<FPPoint<std::int32_t>> path(ahead.GetPoints().begin(), ahead.GetPoints().end());
    ScenSideIntel::CellList enemyCells;
    intel->CollectEnemyCellsAlongPath(path, half, enemyCells, false, 0, ahead.GetPointCount() - 1, FPNullPoint, 0);
    // Enemies are checked before own forces: no enemy cells means no threat, but enemy cells
    // without own ones cannot be held off.
    if (enemyCells.empty())
        return false;
    ScenSideIntel::CellList ownCells;
    intel->CollectOwnCellsAlongPathFor(path, half, ownCells, 0, ahead.GetStepLength());
    if (ownCells.empty())
        return true;
    const GridLoc origin(objectivePoint);
    // Own strength is spent on the enemies nearest the objective first. Sorting must come before
    // the counts are filled, since ownCounts is matched to ownCells by index.
    TaskDelaySortFrom(enemyCells, origin);
    TaskDelaySortFrom(ownCells, origin);
    std::vector<ScenStrengthCounts> ownCounts(ownCells.size());
    for (std::size_t index = 0; index < ownCells.size(); ++index)
        intel->SumOwnCountsAround(ownCells[index], ownCounts[index]);

    const ScenTaskSituation& situation = task.GetSituation(false);
    // The strength ratio that holds an enemy cell off. The clamp keeps it between 0.335 and
    // 0.6665: two factors of 1.25 make 1.5625, which is cut to 1.333 and halved.
    const CPodFloat need =
        CPodFloat(0.5) * std::clamp(CPodFloatLerp(situation.aggression, CPodFloat(0.75), CPodFloat(1.25), 1) *
                                        CPodFloatLerp(task.GetAggro(), CPodFloat(0.75), CPodFloat(1.25), 1),
                                    CPodFloat(0.67), CPodFloat(1.333));
    bool threatened = false;
    // Own forces used against one enemy cell stay used for the next.
    for (const GridLoc& enemyCell : enemyCells) {
        ScenStrengthCounts enemy;
        intel->AddEnemyCountsAroundExcept(enemyCell, enemy, nullptr);
        CPodFloat met;
        for (std::size_t index = 0; index < ownCells.size() && met < need; ++index) {
            ScenStrengthCounts& counts = ownCounts[index];
            // A cell used up earlier has this counter at zero and is passed over.
            if (counts.counters[8] == 0 ||
                ownCells[index].GetCentre().IsFartherThan(enemyCell.GetCentre(), kTaskDelayCoverReach))
                continue;
            const CPodFloat gain = EstimateCountsStrength(counts, enemy);
            const CPodFloat shortfall = need - met;
            met += gain;
            // The whole cell was needed, so nothing of it is left for later enemy cells.
            if (met <= need) {
                for (const std::int32_t counter : {0, 1, 2, 3, 8, 9})
                    counts.counters[static_cast<std::size_t>(counter)] = 0;
            } else {
                // Only the share needed is spent. With need 0.5, 0.3 already met and a gain of
                // 0.4, the shortfall is 0.2 and half the counts are kept. The gain exceeds the
                // shortfall here, so the division is sound.
                const CPodFloat kept = CPodFloat(1) - shortfall / gain;
                for (const std::int32_t counter : {0, 1, 2, 3})
                    counts.counters[static_cast<std::size_t>(counter)] =
                        (CPodFloat(counts.counters[static_cast<std::size_t>(counter)]) * kept).ToInt();
                // At least 1 is kept, because rounding down to zero would make the partly used
                // cell look spent.
                for (const std::int32_t counter : {8, 9})
                    counts.counters[static_cast<std::size_t>(counter)] = std::max(
                        CPodFloat(1), CPodFloat(counts.counters[static_cast<std::size_t>(counter)]) * kept).ToInt();
            }
        }
        // The walk goes on after a failure, so contact ends as the last cell not held off, the one
        // farthest from the objective in the sorted order.
        if (met < need) {
            threatened = true;
            contact = enemyCell.GetCentre();
        }
    }
    return threatened;
}
