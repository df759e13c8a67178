// How much of a secured objective's force stays at the objective, and
// which known enemy concentrations around it are worth a blocking group.

#include "plandoctrine/PlanSecure.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/EnemyEstimates.h"
#include "allocation/EstimateCombatStrength.h"
#include "allocation/GetForceSizeClass.h"
#include "allocation/PrepareRouteSearch.h"
#include "estab/EstabForce.h"
#include "events/ScenWeatherRegion.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapGoalRouteSearch.h"
#include "intel/MapReachableSearch.h"
#include "intel/MapRouteFinder.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "planning/ScenMissionPlan.h"
#include "plandoctrine/SecureBlockGroup.h"
#include "plandoctrine/SecureThreat.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

namespace
{
constexpr CPodFloat kSecureBaseReserve = CPodFloat(0.1);
constexpr CPodFloat kSecureLeastReserve = CPodFloat(0.025);
constexpr CPodFloat kSecureMostReserve = CPodFloat(0.25);
constexpr CPodFloat kSecureCapacityDivisor = CPodFloat(0.33);
// Odds at which an enemy is no threat worth a group.
constexpr CPodFloat kSecureEasyOdds = CPodFloat(10);
// Enemy this near the objective is the main body's to fight.
constexpr std::int32_t kSecureMainBodyReach = 3000;
// Known enemies this many cells round a threat's cell are its enemy.
constexpr std::int32_t kSecureEnemyCells = 2;
// A route passing this near a delaying task is already blocked.
constexpr std::int32_t kSecureBlockedMargin = 500;
// The weather the enemy moves in is judged over at most this long.
const FPDuration kSecureWeatherWindow = FPDuration::FromMinutes(6 * 60);
// The farther enemy counts down to this part of its strength.
constexpr CPodFloat kSecureFarthestWeight = CPodFloat(0.3);

CPodFloat SecureJudgementOf(const ScenCommander* commander)
{
    return commander != nullptr ? commander->GetJudgement() : CPodFloat(0.5);
}

CPodFloat SecureAggressionOf(const ScenCommander* commander)
{
    return commander != nullptr ? commander->GetAggression() : CPodFloat(0.5);
}

// A fifth of the commander's misjudgement, with the sign the draw gives.
CPodFloat SecureSignedError(CPodFloat judgement, CPodFloat draw)
{
    const CPodFloat error = (CPodFloat(1) - judgement) / CPodFloat(5);
    return draw < CPodFloat(0.5) ? -error : error;
}

// The fixed-point value cut toward zero.
std::int32_t SecureTruncate(CPodFloat value)
{
    return value.GetRaw() >= 0 ? value.ToInt() : -((-value).ToInt());
}

// How much a body of that many men slows on the march, by its size class.
CPodFloat SecureSizeSpeedFactor(std::int32_t personnel)
{
    static constexpr CPodFloat kFactors[] = {CPodFloat(0.5), CPodFloat(0.6), CPodFloat(0.67), CPodFloat(0.75),
                                             CPodFloat(0.8), CPodFloat(0.85)};
    const std::int32_t sizeClass = GetForceSizeClass(personnel);
    if (sizeClass >= 0 && sizeClass < static_cast<std::int32_t>(std::size(kFactors)))
        return kFactors[sizeClass];
    return CPodFloat(1);
}

// The side's known enemies on the map within two cells of the cell, in the
// side's list order.
void SecureKnownEnemiesNear(ScenSide& side, const GridLoc& cell, std::vector<const ScenIntelEnemyForce*>& out)
{
    out.clear();
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : side.GetKnownEnemies()) {
        const ScenIntelEnemyForce* picture = entry.Get();
        if (picture == nullptr || !picture->IsOnMap())
            continue;
        const GridLoc at(picture->GetLocation());
        if (std::abs(at.column - cell.column) <= kSecureEnemyCells && std::abs(at.row - cell.row) <= kSecureEnemyCells)
            out.push_back(picture);
    }
}

// Every chosen cell's enemy heads for the same objective: their routes
// share one field of the costs to it, and so do later plans of the same
// objective (the field follows the terrain's content and is rebuilt when
// the goal, table or terrain changes).
thread_local bool secureSharedRoutesOn = true;
thread_local std::unique_ptr<MapGoalRouteSearch> secureSharedRoutes;

MapGoalRouteSearch* SecureSharedRouteSearch(MapTerrainTable& terrain)
{
    if (!secureSharedRoutesOn)
        return nullptr;
    if (secureSharedRoutes == nullptr || &secureSharedRoutes->GetTerrain() != &terrain)
        secureSharedRoutes = std::make_unique<MapGoalRouteSearch>(terrain);
    return secureSharedRoutes.get();
}

} // namespace

void PlanSecure::SetSharedEnemyRoutes(bool shared)
{
    secureSharedRoutesOn = shared;
    if (!shared)
        secureSharedRoutes.reset();
}

std::int64_t PlanSecure::GetSharedEnemyRouteLegCount()
{
    return secureSharedRoutes != nullptr ? secureSharedRoutes->GetAnsweredLegCount() : 0;
}

CPodFloat PlanSecure::GetReserveFraction(CPodFloat judgement, CPodFloat draw, CPodFloat& signedError)
{
    signedError = SecureSignedError(judgement, draw);
    CPodFloat fraction = kSecureBaseReserve + signedError;
    Clamp(kSecureLeastReserve, fraction, kSecureMostReserve);
    return fraction;
}

std::int32_t PlanSecure::GetEngagementCapacity(CPodFloat reserveFraction, std::int32_t ownAntiPersonnel,
                                               CPodFloat aggression)
{
    const std::int32_t free = SecureTruncate((CPodFloat(1) - reserveFraction) * ownAntiPersonnel);
    const CPodFloat divisor =
        kSecureCapacityDivisor * CPodFloatLerp(aggression, CPodFloat(0.75), CPodFloat(1.25), 1);
    return SecureTruncate(CPodFloat(free) / divisor);
}

void PlanSecure::PlanBlockingPositions(ScenMissionPlan& plan, std::int32_t planningMode,
                                       const ScenForceGroupValues& values, ScenStrengthCounts& objectiveEnemy,
                                       const CellList& candidates, CPodFloat ratio, CPodFloat& reserveFraction,
                                       GroupList& groups, ThreatList& threats)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenCommander* commander = subject != nullptr ? subject->GetCommander() : nullptr;
    CPodFloat error;
    reserveFraction = GetReserveFraction(SecureJudgementOf(commander), Random(), error);
    // Odds that are poor at the objective itself keep more of the force there.
    if (objectiveEnemy.counters[ScenStrengthCounts::kAntiPersonnel] != 0 && ratio > CPodFloat())
        reserveFraction = std::max(reserveFraction, (CPodFloat(1) + error * 2) / ratio);

    const std::int32_t ownAntiPersonnel = values.GetAntiPersonnelValue(1, 100);
    const std::int32_t capacity =
        GetEngagementCapacity(reserveFraction, ownAntiPersonnel, SecureAggressionOf(commander));
    if (capacity <= 0) {
        reserveFraction = CPodFloat(1);
        return;
    }
    CellList cells;
    CountsList counts;
    SelectThreatCells(plan, capacity, candidates, cells, &counts);
    if (cells.empty()) {
        reserveFraction = CPodFloat(1);
        return;
    }
    BuildBlockGroups(plan, planningMode, cells, objectiveEnemy, reserveFraction, groups, threats, &counts);
}

void PlanSecure::SelectThreatCells(ScenMissionPlan& plan, std::int32_t capacity, const CellList& candidates,
                                   CellList& out, CountsList* counts)
{
    const ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    const ScenSideIntel* intel = subject != nullptr ? subject->GetSideIntel() : nullptr;
    if (intel == nullptr || mission == nullptr)
        return;
    CellList cells = candidates;
    if (cells.size() > 1)
        SortCellsNearestFirst(cells, GridLoc(mission->GetLocation()));
    std::int64_t sum = 0;
    for (const GridLoc& cell : cells) {
        if (sum >= capacity)
            break;
        ScenStrengthCounts around;
        intel->AddEnemyCountsAroundExcept(cell, around, nullptr);
        if (around.counters[ScenStrengthCounts::kCounterCount - 1] == 0)
            continue;
        sum += around.counters[ScenStrengthCounts::kAntiPersonnel];
        // No longer below 1.1 times the capacity: this cell is one too many.
        if (sum * 10 >= std::int64_t{capacity} * 11)
            break;
        out.push_back(cell);
        if (counts != nullptr)
            counts->push_back(around);
    }
}

void PlanSecure::AssessThreat(ScenMissionPlan& plan, ScenStrengthCounts& objectiveEnemy, SecureThreat& threat,
                              CPodFloat& reserveFraction, CPodFloat reserveShare, CPodFloat groupShare,
                              std::int32_t chosenAntiPersonnel, std::int32_t holdRadius, FPDuration prepTime,
                              FPDuration ownTime, const ScenStrengthCounts* cellCounts)
{
    const auto drop = [&]() {
        threat.dropped = true;
        reserveFraction += reserveShare * threat.share;
        objectiveEnemy.Add(threat.counts);
    };
    ScenRealForce* subject = plan.GetPlanSubject();
    const ScenTask* mission = plan.GetMissionTask();
    ScenForceGroup* core = plan.GetCoreForceGroup();
    const ScenForceGroupValues* values = core != nullptr ? core->GetValues(false) : nullptr;
    const ScenSideIntel* intel = subject != nullptr ? subject->GetSideIntel() : nullptr;
    ScenSide* side = subject != nullptr ? subject->GetSide() : nullptr;
    if (intel == nullptr || side == nullptr || mission == nullptr || values == nullptr) {
        drop();
        return;
    }
    const ScenCommander* commander = subject->GetCommander();
    const FPPoint<std::int32_t> objective = mission->GetLocation();

    threat.counts.Clear();
    // Counted already when the cells were chosen, over the same intelligence.
    if (cellCounts != nullptr)
        threat.counts = *cellCounts;
    else
        intel->AddEnemyCountsAroundExcept(threat.cell, threat.counts, nullptr);
    const std::int32_t antiPersonnel = threat.counts.counters[ScenStrengthCounts::kAntiPersonnel];
    if (antiPersonnel == 0) {
        drop();
        return;
    }

    threat.share = std::max(CPodFloat(0.01), CPodFloat::FromRatio(antiPersonnel, std::max(1, chosenAntiPersonnel)));
    threat.weight = groupShare * 10 * threat.share;
    Clamp(CPodFloat(0.001), threat.weight, CPodFloat(5));

    const CPodFloat ownShare = std::max(CPodFloat(0.01), reserveShare * threat.share);
    threat.ratio = EstimateCombatStrength(*values, threat.counts, ownShare, CPodFloat(1));
    threat.ratio *= CPodFloat(1) + SecureSignedError(SecureJudgementOf(commander), Random());
    if (threat.ratio >= kSecureEasyOdds) {
        drop();
        return;
    }

    const FPPoint<std::int32_t> centre = threat.cell.GetCentre();
    if (centre == objective || !centre.IsFartherThan(objective, holdRadius + kSecureMainBodyReach)) {
        drop();
        return;
    }

    std::vector<const ScenIntelEnemyForce*> enemies;
    SecureKnownEnemiesNear(*side, threat.cell, enemies);
    const auto immobile = [](const ScenIntelEnemyForce* enemy) {
        const EstabForce* estab = enemy->GetEstab();
        return estab != nullptr && estab->GetSpeed(0) == CPodFloat();
    };
    if (enemies.empty() || (enemies.size() == 1 && immobile(enemies.front()))) {
        drop();
        return;
    }

    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    threat.enemyPosition = GetEnemyCentroid(enemies, centre);
    threat.moveKind = threat.counts.GetMoveType();
    if (terrain != nullptr)
        SnapToPassableCell(*terrain, threat.enemyPosition, threat.moveKind, 0);

    CPodFloat weather(1);
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (const ScenWeatherRegion* region = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr) {
        const FPDateTime start = mission->GetStartTime();
        const FPDateTime end = std::min(start + kSecureWeatherWindow, mission->GetEndTime());
        weather = region->GetAverageMovementFactor(threat.moveKind, start, end);
    }
    threat.rate = GetAverageEnemySpeed(enemies) *
                  SecureSizeSpeedFactor(threat.counts.counters[ScenStrengthCounts::kPersonnel]) * weather;

    threat.route.Reset();
    if (terrain != nullptr) {
        FPRouteInput request;
        SetUpRouteInput(request, threat.enemyPosition, objective, threat.moveKind, threat.moveKind, threat.moveKind,
                        false, 0, CPodFloat());
        if (MapGoalRouteSearch* shared = SecureSharedRouteSearch(*terrain))
            shared->FindRoute(request, threat.route);
        else
            MapRouteFinder(*terrain).FindRoute(MapRouteFinder::kModeAStar, request, threat.route);
    }
    if (!threat.route.HasRoute()) {
        drop();
        return;
    }
    if (side->RoutePassesNearDelayTask(&threat.route, kSecureBlockedMargin, holdRadius)) {
        drop();
        return;
    }

    threat.SetBlockingPoint(prepTime, ownTime);
    if (threat.blockingPoint == objective || !threat.blockingPoint.IsFartherThan(objective, holdRadius)) {
        drop();
        return;
    }

    // An enemy with a long way to come weighs less, down to 0.3 of its
    // strength at the search distance.
    const std::int32_t search = 4 * GetEngagementRangeForSize(*subject, values);
    const std::int32_t length = threat.route.GetStepLength();
    CPodFloat weight(1);
    if (length > 2 * holdRadius && search > 0)
        weight = CPodFloatLerp(CPodFloat::FromRatio(length - 2 * holdRadius, search), kSecureFarthestWeight,
                               CPodFloat(1), 1);
    threat.threat = static_cast<std::int32_t>((std::int64_t{weight.GetRaw()} * antiPersonnel) >> CPodFloat::kFractionBits);
}
