// A headquarters that will not attack the enemy near its task calls down
// fire on it: its guns turn their tasks into fire missions and the side's
// aircraft are asked for strikes.

#include "plandoctrine/PlanDoctrine.h"

#include "allocation/FireSupportCandidates.h"
#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "plandoctrine/DistanceFromForceLess.h"
#include "plandoctrine/DistanceFromPointLess.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnemySuperGrids.h"

#include <algorithm>
#include <utility>

namespace
{
// Pictures of enemy units seen this recently count as known where they are.
const FPDuration kFireSupportFreshness = FPDuration::FromMinutes(60);
// The second row of bombardment ranges: every weapon, deployed.
constexpr std::int32_t kFireSupportRangeRow = 1;
} // namespace

// Fills out with the side's enemy pictures that are on the map, recent enough and standing in one
// of the cells AddCellsAround returns for the given cell. The list is cleared first, so the caller
// can reuse one vector from cell to cell, and an empty result means nothing known is worth firing
// at there.
void PlanDoctrine::CollectKnownEnemiesNear(ScenSide& side, const GridLoc& cell,
                                           std::vector<ScenIntelEnemyForce*>& out)
{
    out.clear();
    std::vector<GridLoc> area;
    side.AddCellsAround(cell, area);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : side.GetKnownEnemies()) {
        ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || !picture->IsOnMap())
            continue;
        const FPDateTime seen = picture->GetLastSeenTime();
        // A picture dated now or later passes without the subtraction, so the age being compared
        // is above zero. The limit itself still counts as fresh: a sighting 60 minutes old is
        // kept, one of 61 minutes is dropped.
        if (seen < now && (now - seen) > kFireSupportFreshness)
            continue;
        // The picture's location is turned into its grid cell before the search, so the match is
        // by whole cell and not by exact point.
        if (std::find(area.begin(), area.end(), GridLoc(picture->GetLocation())) != area.end())
            out.push_back(picture);
    }
}

// The points compared are made of column and row, so nearness is measured in cells and from must
// be a cell on the same grid. The stable sort keeps the given order among cells equally near.
void PlanDoctrine::SortCellsNearestFirst(std::vector<GridLoc>& cells, const GridLoc& from)
{
    const DistanceFromPointLess less{FPPoint<std::int32_t>(from.column, from.row)};
    std::stable_sort(cells.begin(), cells.end(), [&less](const GridLoc& a, const GridLoc& b) {
        return less(FPPoint<std::int32_t>(a.column, a.row), FPPoint<std::int32_t>(b.column, b.row));
    });
}

// Starts from 1, takes off the share of the search distance already used, then adjusts for the
// enemy's mass. At distance 5 of 20 with sums of 350 and 40 it is 1 - 0.25 + 0.2 + 0.4 = 1.35; at
// 10 of 20 with sums of 10 and 0 it is 1 - 0.5 - 0.2 = 0.3. The result is not clamped, as callers
// just compare a random draw with it.
CPodFloat PlanDoctrine::GetStrikeWorth(std::int32_t distance, std::int32_t searchDistance,
                                       std::int32_t personnelSum, std::int32_t vehicleSum)
{
    CPodFloat worth = CPodFloat(1);
    // A search distance of 0 or less skips the distance term, which also avoids dividing by zero.
    if (searchDistance > 0)
        worth = worth - CPodFloat::FromRatio(std::max(distance, 0), searchDistance);
    if (personnelSum < 30 && vehicleSum < 4)
        worth = worth - CPodFloat(0.2);
    if (personnelSum > 130 && vehicleSum > 15)
        worth = worth + CPodFloat(0.2);
    // This adds to the step before it: a target above both pairs of limits gains 0.6 in total.
    // Both sums must exceed their limits, so 400 men with 10 vehicles gain nothing.
    if (personnelSum > 300 && vehicleSum > 30)
        worth = worth + CPodFloat(0.4);
    return worth;
}

FPDuration PlanDoctrine::EstimateSupportFireTime(const ScenRealForce& unit)
{
    const ScenTask* task = unit.GetTask();
    // The shift is how far the unit stands from its task's place; a unit without a task counts as
    // having none to make.
    const std::int32_t shift = task != nullptr ? unit.GetLocation().DistanceTo(task->GetLocation()) : 0;
    return TaskDoctrine::EstimateFireLeadTime(unit, shift, unit.GetStaffQuality());
}

void PlanDoctrine::RequestStrikesOnEnemyCells(ScenMissionPlan& plan, TaskEnemySuperGrids& enemyCells)
{
    if (enemyCells.cells.empty())
        return;
    ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* total = plan.GetTotalForceGroup();
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    if (side == nullptr)
        return;
    FireSupportCandidates supports;
    // The guns come from the plan's total force group. Without a head there is nothing to collect
    // and supports stays empty.
    if (total != nullptr && total->HasHead())
        CollectFireSupportForTask(mission, *total, supports, true, false);
    // The sorties the side's staff has waiting for the computer to call.
    const std::int32_t strikes = side->GetAirSorties2().GetSize();
    if (!supports.empty() || strikes != 0)
        RaiseStrikeRequests(plan, enemyCells, supports, strikes);
}

// Walks the cells in their given order, picks one enemy for a cell and draws for the guns and then
// for the air strikes against it. Guns taken are marked in supports, so the caller's list is
// changed. Returns whether some gun is still without a mission.
bool PlanDoctrine::RaiseStrikeRequests(ScenMissionPlan& plan, TaskEnemySuperGrids& enemyCells,
                                       std::vector<TaskDoctrine::FireSupportRecord>& supports,
                                       std::int32_t strikeCount)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    std::int32_t supportLeft = static_cast<std::int32_t>(supports.size());
    ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    if (side == nullptr || mission == nullptr)
        return supportLeft != 0;
    const FPPoint<std::int32_t> here = subject->GetLocation();
    // Nearest guns to the subject come first, so they are drawn for first at each cell. The stable
    // sort leaves equally near guns in the order they were collected.
    if (supports.size() > 1) {
        const DistanceFromForceLess nearer{subject};
        std::stable_sort(supports.begin(), supports.end(),
                         [&nearer](const TaskDoctrine::FireSupportRecord& a, const TaskDoctrine::FireSupportRecord& b) {
                             return nearer(a.unit.Get(), b.unit.Get());
                         });
    }
    const ScenSideIntel* intel = subject->GetSideIntel();
    const std::int32_t searchDistance = enemyCells.reach;
    std::int32_t strikesLeft = strikeCount;
    std::vector<ScenIntelEnemyForce*> enemies;
    for (const GridLoc& cell : enemyCells.cells) {
        if (supportLeft == 0 || strikeCount == 0)
            break;
        CollectKnownEnemiesNear(*side, cell, enemies);
        if (enemies.empty())
            continue;
        // One picture chosen at random stands for the whole cell. The empty case was skipped
        // above, so size - 1 is a valid last index.
        ScenIntelEnemyForce* enemy = enemies[static_cast<std::size_t>(
            RandomUpTo(static_cast<int>(enemies.size()) - 1))];
        const FPPoint<std::int32_t> at = enemy->GetLocation();
        const std::int32_t distance = here.DistanceTo(at);
        // The sum is done in 64 bits so that a reach near the 32-bit limit cannot overflow. With a
        // reach of 10, a distance of 11 still passes and 12 does not.
        if (std::int64_t{distance} > std::int64_t{searchDistance} + 1)
            continue;

        std::int32_t personnelSum = 0;
        std::int32_t vehicleSum = 0;
        const GridLoc enemyCell(at);
        // Outside the intel grid both sums stay 0, which GetStrikeWorth treats as a weak target
        // and marks down by 0.2.
        if (intel != nullptr && intel->IsInside(enemyCell)) {
            personnelSum = intel->GetLayer16SumNear(enemyCell, 0);
            vehicleSum = intel->GetLayer12SumNear(enemyCell, 0);
        }
        const CPodFloat worth = GetStrikeWorth(distance, searchDistance, personnelSum, vehicleSum);

        for (TaskDoctrine::FireSupportRecord& record : supports) {
            if (record.inUse)
                continue;
            // The draw comes before the checks on the unit, so a free record uses up one random
            // number whether or not it can fire. Moving it behind those checks would shift the
            // random sequence for what follows.
            const bool drawn = Random() <= worth;
            ScenRealForce* unit = record.unit.Get();
            const EstabForce* estab = unit != nullptr ? unit->GetEstab() : nullptr;
            ScenTask* task = unit != nullptr ? unit->GetTask() : nullptr;
            if (!drawn || estab == nullptr || task == nullptr ||
                unit->GetLocation().IsFartherThan(at, estab->GetBombardMaxRange(kFireSupportRangeRow)))
                continue;
            // The mark outlasts this cell, so a gun given a mission here is passed over for later
            // cells.
            record.inUse = true;
            task->SetSupportDuration(EstimateSupportFireTime(*unit));
            task->SetSupportRequestFlag(true);
            // The guns aim at what the side knows of the enemy, as every call
            // for fire does: the on-call fire follows that picture.
            task->SetTarget(enemy);
            --supportLeft;
        }

        // Each strike still waiting is a draw; a strike raised also shortens
        // the count the draws run to.
        for (std::int32_t i = 0; i < strikesLeft; ++i)
            if (Random() <= worth && TaskDoctrine::RequestStrikeOn(*mission, *side, *enemy))
                --strikesLeft;
    }
    return supportLeft != 0;
}
