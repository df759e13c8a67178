// The sites a side proposes near a route: depot sites for a base, and
// places behind the route where a force can stand back. Both walk the
// control cells of the route's search area, keep the cells a force could
// use and rate each by the same measures; the callers sort the list and try
// the sites in turn.
#include "scenario/ScenSide.h"

#include "allocation/RouteSearchArea.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "foundation/ControlGridLoc.h"
#include "foundation/FPRect.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/BaseSiteCandidate.h"
#include "scenario/RearSiteCandidate.h"
#include "scenario/ScenScenario.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;

// The scan takes one cell in this many metres / 2 in each direction.
constexpr std::int32_t kSiteScanSpacing = 1000;
// Who holds the ground around a site, and the terrain rated, within this.
constexpr std::int32_t kSiteAreaRadius = 500;
constexpr std::int32_t kSiteSearchRange = 10000;
constexpr std::int32_t kSiteMinEnemyDistance = 3000;
constexpr std::int32_t kSiteNoSupplyDistance = 99999;
constexpr std::int32_t kSiteNearestRouteBound = 99999;
// A site must lie behind its route point: at least about 102 degrees off
// the bearing.
constexpr CPodFloat kSiteMaxBearingCosine = CPodFloat(-0.2);
// Entry points whose supply comes by air weigh their distance more.
constexpr std::int32_t kSiteAirDropEntry = 1;
constexpr std::int32_t kSiteAirLandingEntry = 2;
// A base site on ground rougher than this needs a town of at least three
// points to set up in.
constexpr CPodFloat kSiteRoughGroundCost = CPodFloat(0.5);
constexpr std::int32_t kSiteMinTownPoints = 3;
// The bearing bands of the rating: well behind, half behind, abeam.
constexpr CPodFloat kSiteShortCutCosine = CPodFloat(-0.33);
constexpr CPodFloat kSiteAbeamCosine = CPodFloat(-0.5);
constexpr CPodFloat kSiteHalfBehindCosine = CPodFloat(-0.866);
// The group's anti-personnel value is read at this range, row 1.
constexpr std::int32_t kSiteGroupFireRow = 1;
constexpr std::int32_t kSiteGroupFireDivisor = 20;

// The full weights of the costs, in the order the ratings add them.
struct SiteWeights
{
    CPodFloat origin;
    CPodFloat supply;
    CPodFloat enemyAgainstOwn;
    CPodFloat enemyCellsAgainstOwnCells;
    CPodFloat enemy;
    CPodFloat enemyCells;
    CPodFloat bearing;
    CPodFloat route;
    CPodFloat terrain;
    CPodFloat influence;

    CPodFloat Sum(bool withRoute) const
    {
        return origin + supply + std::max(enemyAgainstOwn, enemyCellsAgainstOwnCells) + std::max(enemy, enemyCells) +
               bearing + (withRoute ? route : CPodFloat()) + terrain + influence;
    }
};

std::int16_t SaturateToInt16(std::int32_t value)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// The weights the two site ratings share: the distances to the origin and
// to the supply point, the enemy against own forces and ground, the enemy's
// distance and the side's influence.
template <class Record>
void ScaleSharedSiteWeights(const Record& site, SiteWeights& weights)
{
    const CPodFloat range(kSiteSearchRange);
    if (site.bearingCosine <= kSiteShortCutCosine && site.distanceToOrigin < kSiteSearchRange)
        weights.origin = weights.origin * site.distanceToOrigin / range;
    if (site.distanceToSupplyPoint < kSiteSearchRange)
        weights.supply = weights.supply * site.distanceToSupplyPoint / range;
    weights.enemyAgainstOwn =
        CPodFloatLerp(CPodFloat(site.enemyDistance - site.ownForceDistance) / range, CPodFloat(),
                      weights.enemyAgainstOwn, 1);
    weights.enemyCellsAgainstOwnCells =
        CPodFloatLerp(CPodFloat(site.enemyCellDistance - site.ownCellDistance) / range, CPodFloat(),
                      weights.enemyCellsAgainstOwnCells, 1);
    // The nearer the enemy, the dearer the site; an enemy at or beyond the
    // search range (or none found, which reads as the range) costs nothing,
    // as one just inside it nearly does.
    weights.enemy =
        weights.enemy * (CPodFloat(1) - CPodFloat(std::min(site.enemyDistance, kSiteSearchRange)) / range);
    weights.enemyCells =
        weights.enemyCells * (CPodFloat(1) - CPodFloat(std::min(site.enemyCellDistance, kSiteSearchRange)) / range);
    const std::int32_t g = std::max(1, site.groupAntiPersonnel / kSiteGroupFireDivisor);
    if (site.influence == 0)
        weights.influence = CPodFloat();
    else if (site.influence < g)
        weights.influence = weights.influence * (CPodFloat(1) - CPodFloat(site.influence) / g);
}

// What the scan found at one cell, before the pass fills its record.
struct SiteMeasures
{
    Point site;
    Point nearestRoutePoint;
    CPodFloat bearingCosine;
    std::int32_t control = 0;
};

// Everything the two passes read once.
struct SiteScan
{
    MapTerrainTable* terrain = nullptr;
    CPtr<const MapMovementTable> movement;
    std::int32_t moveType = 0;
    std::int16_t groupAntiPersonnel = 0;
    std::vector<Rect> squares;
    Rect rectangle;
};

// Walks the cells of the search area and hands each cell that passes the
// tests the two passes share (and, for a rear site, those of its own) to
// keep, which fills and appends the record.
template <class Keep>
void ScanRouteSites(const ScenSide& side, const SiteScan& scan, const Point& origin,
                    const std::vector<Point>& routePoints, CPodFloat bearing, bool skipOrigin, bool rear, Keep keep)
{
    const std::int32_t cellSize = std::max(1, ScenSide::GetControlGridCellSize());
    const std::int32_t step = std::max(1, kSiteScanSpacing / cellSize / 2);
    const std::int32_t endColumn = std::min(side.GetControlGridWidth(), scan.rectangle.GetRight() / cellSize);
    const std::int32_t endRow = std::min(side.GetControlGridHeight(), scan.rectangle.GetBottom() / cellSize);
    const ControlGridLoc originCell(origin);
    for (std::int32_t row = scan.rectangle.GetTop() / cellSize; row < endRow; row += step) {
        for (std::int32_t column = scan.rectangle.GetLeft() / cellSize; column < endColumn; column += step) {
            const ControlGridLoc cell(column, row);
            if (skipOrigin && cell == originCell)
                continue;
            SiteMeasures measures;
            measures.site = cell.GetCentre();
            const std::int32_t around = side.GetDominantControlAround(measures.site, kSiteAreaRadius);
            if (around == ScenSide::kControlEnemyNow || around == ScenSide::kControlEnemyEarlier ||
                around == ScenSide::kControlContested)
                continue;
            if (scan.terrain->HasBridgeOrFerryAt(measures.site) || scan.terrain->IsCrossingPointAt(measures.site))
                continue;
            SnapToPassableCell(*scan.terrain, measures.site, scan.moveType, 0);
            if (rear && skipOrigin && measures.site == origin)
                continue;
            if (!scan.movement->AreConnected(measures.site, origin))
                continue;
            if (rear && ScenSide::IsPointInAnyRect(scan.squares, measures.site))
                continue;
            measures.nearestRoutePoint = ScenSide::FindNearestRoutePoint(routePoints, measures.site);
            measures.bearingCosine = measures.nearestRoutePoint == measures.site
                                         ? CPodFloat(1)
                                         : BearingCosine(bearing, measures.nearestRoutePoint, measures.site);
            if (measures.bearingCosine > kSiteMaxBearingCosine)
                continue;
            measures.control = side.GetControlCellValue(column, row);
            keep(measures);
        }
    }
}

// The distance fields, the group's fire and the side's influence, shared by
// both records; false when the enemy is too near for a site.
template <class Record>
bool FillSiteRecord(const ScenSide& side, const SiteScan& scan, const SiteMeasures& measures, const Point& origin,
                    const Point& supplyPoint, Record& record)
{
    record.location = measures.site;
    record.nearestRoutePoint = measures.nearestRoutePoint;
    record.bearingCosine = measures.bearingCosine;
    record.groupAntiPersonnel = scan.groupAntiPersonnel;
    record.influence = SaturateToInt16(side.GetInfluenceAt(measures.site, true, false));
    record.distanceToOrigin = measures.site.DistanceTo(origin);
    record.distanceToRoute = measures.site.DistanceTo(measures.nearestRoutePoint);
    record.distanceToSupplyPoint = kSiteNoSupplyDistance;
    if (!(supplyPoint == FPNullPoint)) {
        record.supplyPoint = supplyPoint;
        record.distanceToSupplyPoint = measures.site.DistanceTo(supplyPoint);
    }
    record.enemyDistance = side.GetDistanceToNearestKnownEnemy(measures.site, kSiteSearchRange);
    record.enemyCellDistance = measures.control == ScenSide::kControlEnemyNow
                                   ? 0
                                   : side.GetDistanceToNearestEnemyHeldCell(measures.site, kSiteSearchRange);
    record.ownForceDistance = side.GetDistanceToNearestOwnForce(measures.site, kSiteSearchRange);
    record.ownCellDistance = measures.control == ScenSide::kControlHeldNow
                                 ? 0
                                 : side.GetDistanceToNearestOwnHeldCell(measures.site, kSiteSearchRange);
    if (record.enemyDistance < kSiteMinEnemyDistance)
        return false;
    if (record.enemyDistance < kSiteSearchRange && record.enemyDistance < record.ownForceDistance)
        return false;
    if (record.enemyCellDistance < kSiteSearchRange && record.enemyCellDistance < record.ownCellDistance)
        return false;
    return true;
}

// Reads what both passes read once; false when there is nothing to search
// with (no root force, terrain or movement table).
bool PrepareSiteScan(ScenForceGroup& group, const std::vector<Point>& routePoints, std::int32_t squareHalf,
                     std::int32_t searchHalf, SiteScan& scan)
{
    const ScenRealForce* root = group.GetHead();
    scan.terrain = ScenScenario::GetTerrainTable();
    if (root == nullptr || scan.terrain == nullptr)
        return false;
    scan.moveType = root->GetMoveType();
    scan.movement = ScenScenario::GetMovementTable(scan.moveType, 0);
    if (!scan.movement)
        return false;
    const ScenForceGroupValues* values = group.GetValues(false);
    scan.groupAntiPersonnel = values != nullptr ? values->GetAntiPersonnelValue(kSiteGroupFireRow, 0) : 0;
    BuildRouteSearchArea(routePoints, squareHalf, searchHalf, scan.squares, scan.rectangle);
    return true;
}
} // namespace

void ScenSide::FindBaseSiteCandidates(ScenForceGroup& group, const FPPoint<std::int32_t>& origin,
                                      const std::vector<FPPoint<std::int32_t>>& routePoints, std::int32_t squareHalf,
                                      std::int32_t searchHalf, CPodFloat bearing, bool skipOrigin,
                                      std::vector<BaseSiteCandidate>& candidates) const
{
    SiteScan scan;
    if (!PrepareSiteScan(group, routePoints, squareHalf, searchHalf, scan))
        return;
    // The base draws from its own base, else from its entry point or the
    // nearest one open today.
    const ScenRealForce* root = group.GetHead();
    Point supplyPoint = FPNullPoint;
    bool supplyFlag = false;
    if (const ScenRealForce* base = root->GetBase(); base != nullptr) {
        supplyPoint = base->GetLocation();
    } else {
        const ScenSupplyEntryPoint* entry = root->GetSupplyEntryPoint();
        if (entry == nullptr)
            entry = FindNearestActiveEntryPoint(origin);
        if (entry != nullptr) {
            supplyPoint = entry->GetLocation();
            supplyFlag = entry->GetArrivalType() == kSiteAirDropEntry ||
                         entry->GetArrivalType() == kSiteAirLandingEntry;
        }
    }
    ScanRouteSites(*this, scan, origin, routePoints, bearing, skipOrigin, false, [&](const SiteMeasures& measures) {
        BaseSiteCandidate candidate;
        if (!FillSiteRecord(*this, scan, measures, origin, supplyPoint, candidate))
            return;
        candidate.supplyPointFlagged = supplyPoint == FPNullPoint ? 0 : (supplyFlag ? 1 : 0);
        candidate.nearRoute = IsPointInAnyRect(scan.squares, candidate.location) ? 1 : 0;
        ScoreBaseSite(candidate);
        candidates.push_back(std::move(candidate));
    });
}

void ScenSide::FindRearSiteCandidates(ScenForceGroup& group, const FPPoint<std::int32_t>& origin,
                                      const std::vector<FPPoint<std::int32_t>>& routePoints, std::int32_t squareHalf,
                                      std::int32_t searchHalf, CPodFloat bearing, bool skipOrigin,
                                      std::vector<RearSiteCandidate>& candidates) const
{
    SiteScan scan;
    if (!PrepareSiteScan(group, routePoints, squareHalf, searchHalf, scan))
        return;
    const ScenRealForce* base = group.GetHead()->GetBase();
    const Point supplyPoint = base != nullptr ? base->GetLocation() : FPNullPoint;
    ScanRouteSites(*this, scan, origin, routePoints, bearing, skipOrigin, true, [&](const SiteMeasures& measures) {
        RearSiteCandidate candidate;
        if (!FillSiteRecord(*this, scan, measures, origin, supplyPoint, candidate))
            return;
        ScoreRearSite(candidate);
        candidates.push_back(std::move(candidate));
    });
}

void ScenSide::ScoreBaseSite(BaseSiteCandidate& candidate)
{
    SiteWeights weights{CPodFloat(0.1),
                        candidate.supplyPointFlagged != 0 ? CPodFloat(0.5) : CPodFloat(0.2),
                        CPodFloat(0.5),
                        CPodFloat(0.25),
                        CPodFloat(0.5),
                        CPodFloat(0.25),
                        CPodFloat(0.4),
                        CPodFloat(0.5),
                        CPodFloat(0.33),
                        CPodFloat(0.33)};
    const CPodFloat maximum = weights.Sum(true);

    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    std::int32_t roads = 0;
    std::int32_t builtUp = 0;
    const CPodFloat cost = terrain != nullptr
                               ? terrain->GetObstacleTerrainScore(candidate.location, kSiteAreaRadius, roads, builtUp)
                               : CPodFloat();
    // A depot needs a road to be served by, and on rough ground a town to
    // stand in.
    if (roads == 0 || (cost > kSiteRoughGroundCost && builtUp < kSiteMinTownPoints)) {
        candidate.rejected = 1;
        return;
    }
    weights.terrain = weights.terrain * cost;
    ScaleSharedSiteWeights(candidate, weights);
    if (candidate.bearingCosine <= kSiteAbeamCosine)
        weights.bearing = weights.bearing * (candidate.bearingCosine > kSiteHalfBehindCosine ? CPodFloat(0.5)
                                                                                             : CPodFloat());
    if (candidate.nearRoute == 0)
        weights.route = CPodFloat();
    candidate.score = std::clamp(weights.Sum(true) / maximum, CPodFloat(), CPodFloat(1));
}

void ScenSide::ScoreRearSite(RearSiteCandidate& candidate)
{
    SiteWeights weights{CPodFloat(0.15), CPodFloat(0.15), CPodFloat(0.5),  CPodFloat(0.25), CPodFloat(0.5),
                        CPodFloat(0.25), CPodFloat(0.25), CPodFloat(0.25), CPodFloat(0.33), CPodFloat(0.33)};
    // The route weight only enlarges the whole: a rear site is never on
    // the route.
    const CPodFloat maximum = weights.Sum(true);

    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    std::int32_t roads = 0;
    const CPodFloat cost =
        terrain != nullptr ? terrain->GetBuiltUpTerrainScore(candidate.location, kSiteAreaRadius, roads) : CPodFloat();
    weights.terrain = weights.terrain * cost;
    ScaleSharedSiteWeights(candidate, weights);
    if (candidate.bearingCosine > kSiteAbeamCosine)
        weights.bearing = weights.bearing * CPodFloat(0.7);
    else if (candidate.bearingCosine > kSiteHalfBehindCosine)
        weights.bearing = weights.bearing * CPodFloat(0.5);
    else
        weights.bearing = CPodFloat();
    candidate.score = std::clamp(weights.Sum(false) / maximum, CPodFloat(), CPodFloat(1));
}

FPPoint<std::int32_t> ScenSide::FindNearestRoutePoint(const std::vector<FPPoint<std::int32_t>>& routePoints,
                                                      const FPPoint<std::int32_t>& point)
{
    Point nearest = FPNullPoint;
    std::int32_t best = kSiteNearestRouteBound;
    for (const Point& routePoint : routePoints)
        if (routePoint.IsWithinDistance(point, best)) {
            best = routePoint.DistanceTo(point);
            nearest = routePoint;
        }
    return nearest;
}

ScenSupplyEntryPoint* ScenSide::FindNearestActiveEntryPoint(const FPPoint<std::int32_t>& point) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenSupplyEntryPoint* nearest = nullptr;
    std::int32_t best = kSiteNearestRouteBound;
    // The entry points the side's entry-point walk gives.
    for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : m_entryPoints) {
        ScenSupplyEntryPoint* candidate = entry.Get();
        if (candidate == nullptr || !candidate->IsActiveAt(now))
            continue;
        if (candidate->GetLocation().IsWithinDistance(point, best)) {
            best = candidate->GetLocation().DistanceTo(point);
            nearest = candidate;
        }
    }
    return nearest;
}

ScenSupplyEntryPoint* ScenSide::FindNearestOwnHeldEntryPoint(const FPPoint<std::int32_t>& point) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    ScenSupplyEntryPoint* nearest = nullptr;
    std::int32_t best = kSiteNearestRouteBound;
    for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : m_entryPoints) {
        ScenSupplyEntryPoint* candidate = entry.Get();
        if (candidate == nullptr || candidate->GetArrivalType() != ScenSupplyEntryPoint::kGround ||
            !candidate->IsActiveAt(now))
            continue;
        // Strictly nearer only: of equally near points the earlier is kept.
        if (!candidate->GetLocation().IsWithinDistance(point, best))
            continue;
        const std::int32_t control = GetDominantControlAround(candidate->GetLocation(), 500);
        if (control != kControlHeldNow && control != kControlHeldEarlier)
            continue;
        best = candidate->GetLocation().DistanceTo(point);
        nearest = candidate;
    }
    return nearest;
}

ScenSupplyEntryPoint* ScenSide::FindEntryPointAt(const FPPoint<std::int32_t>& point) const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return nullptr;
    const FPDateTime now = scenario->GetCurrentTime();
    for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : m_entryPoints)
        if (ScenSupplyEntryPoint* candidate = entry.Get();
            candidate != nullptr && candidate->IsActiveAt(now) && candidate->Contains(point))
            return candidate;
    return nullptr;
}
