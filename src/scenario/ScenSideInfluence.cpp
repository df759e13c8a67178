// The side's influence maps: their size, and the questions the map's cell
// collections and the choice of safe positions ask of the side.
#include "scenario/ScenSide.h"

#include "allocation/PositionSiteFactors.h"
#include "estab/EstabForce.h"
#include "estab/EstabFormationEffects.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteOutput.h"
#include "intel/RouteAlongWaypoints.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/PositionCandidate.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstdint>

namespace
{
// Positions are looked at one grid point in this many metres each way.
constexpr std::int32_t kScenSidePositionSpacing = 300;
// The visibility columns of what a force shows deployed.
constexpr int kScenSideVisPersonnelDeployed = 0;
// The guns' column is used only for support artillery that has no hard vehicles and is not a base;
// FindPositionCandidates looks for vehicles first and falls back to personnel.
constexpr int kScenSideVisVehicleDeployed = 3;
constexpr int kScenSideVisGunsDeployed = 6;
// An armour or gun group fights armour when its anti-armour fire at 500 m
// is worth at least 10.
constexpr std::int32_t kScenSideAntiArmourTestRange = 500;
constexpr std::int16_t kScenSideAntiArmourMinValue = 10;
// A position must lie within about 78 degrees of the direction searched.
constexpr CPodFloat kScenSideMinDirectionCosine = CPodFloat(0.2);
constexpr std::int32_t kScenSideHeightAdvantageRadius = 1000;
// Straight legs: the route test asks only whether the group can get there.
constexpr std::int32_t kScenSidePositionRouteMode = 1;
// The ground's effects on fire, for a deployed force that takes cover.
constexpr std::int32_t kScenSideDirectFireEffect = 0;
constexpr std::int32_t kScenSideAreaFireEffect = 1;
constexpr std::int32_t kScenSideSiteCover = 2;
constexpr std::int32_t kScenSideSiteMode = 11;
// Also the scale of the scoring: ScorePosition divides cell distances by it, and a distance of
// this much or more leaves the weight uncut, as if no enemy were near.
constexpr std::int32_t kScenSideEnemySearchRange = 10000;
constexpr std::int32_t kScenSideNearEnemyDistance = 3000;

// How easily supply and guns move over ground of the movement rate r.
CPodFloat ScenSideMobilityValue(CPodFloat rate)
{
    // Rates are fractions, the movement table's value over 100, and the first step reached wins. A
    // table value of 17 is 0.17, which misses 0.2, passes 0.15 and gives 0.5. The lowest step is
    // 0.05, so very slow ground still earns a little.
    if (rate >= CPodFloat(0.25))
        return CPodFloat(1);
    if (rate >= CPodFloat(0.2))
        return CPodFloat(0.75);
    if (rate >= CPodFloat(0.15))
        return CPodFloat(0.5);
    if (rate >= CPodFloat(0.1))
        return CPodFloat(0.25);
    if (rate >= CPodFloat(0.05))
        return CPodFloat(0.1);
    return CPodFloat(0.05);
}

// The share of the influence weight a position keeps under enemy fire cover.
CPodFloat ScenSideInfluenceShare(std::int32_t influence)
{
    // The thresholds must stay in falling order, since the first match returns. An influence of 12
    // passes 10 and keeps half the weight; 25 or more keeps nothing, and zero or less keeps it
    // all.
    if (influence >= 25)
        return CPodFloat();
    if (influence >= 20)
        return CPodFloat(0.1);
    if (influence >= 15)
        return CPodFloat(0.25);
    if (influence >= 10)
        return CPodFloat(0.5);
    if (influence >= 5)
        return CPodFloat(0.75);
    if (influence >= 2)
        return CPodFloat(0.9);
    if (influence >= 1)
        return CPodFloat(0.95);
    return CPodFloat(1);
}
} // namespace

// Fits both influence maps to the map's size, from stored data where that matches and as resized
// grids otherwise. The side is marked modified only when the size differs from the one it last
// recorded.
void ScenSide::SizeIntelGrids(const Map& map)
{
    const std::int64_t cell = GetTerrainCellSize();
    // Rounds up so that a part cell at the edge is still covered: 1050 m in cells of 100 m gives
    // 1149 / 100 = 11. The 64-bit sum cannot wrap near the int32 limit, and a negative length
    // gives 0.
    const auto cellsOver = [cell](std::int64_t length) {
        return static_cast<std::int32_t>(std::max<std::int64_t>((length + cell - 1) / cell, 0));
    };
    const std::int32_t width = cellsOver(map.GetSize().cx);
    const std::int32_t height = cellsOver(map.GetSize().cy);
    m_intel->SetSide(this);
    m_intel2->SetSide(this);
    // Both are asked, so that neither keeps what it read.
    const bool current = m_intel->ApplyStored(width, height);
    const bool next = m_intel2->ApplyStored(width, height);
    // The stored maps are accepted as a pair. If only one fits, both are resized, so a restored
    // map never stands beside a fresh one.
    if (current && next) {
        m_influenceMapsStored = true;
    } else {
        m_influenceMapsStored = false;
        m_intel->Resize(width, height);
        m_intel2->Resize(width, height);
    }
    // Done last because both maps have their final size only after one of the two branches above.
    ScenSideIntel::ShareCover(*m_intel, *m_intel2);
    if (width != m_intelGridWidth || height != m_intelGridHeight) {
        m_intelGridWidth = width;
        m_intelGridHeight = height;
        MarkModified();
    }
}

// Appends the usable positions around start to the list and then scores the whole list. Without a
// head force, a terrain table or a movement table it returns with the list untouched. Inside the
// loop the plain tests come first and the route search last, because planning a route for each
// point costs the most.
void ScenSide::FindPositionCandidates(std::vector<PositionCandidate>& candidates, ScenForceGroup& group,
                                      const FPPoint<std::int32_t>& start, const FPPoint<std::int32_t>& direction,
                                      std::int32_t minDistance, std::int32_t radius, bool skipStart, bool avoid,
                                      bool skipEnemyHeld, bool noRouteCheck, bool overrideMovement,
                                      std::int32_t movementType,
                                      const std::vector<FPPoint<std::int32_t>>* keepClear) const
{
    ScenRealForce* root = group.GetHead();
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (root == nullptr || terrain == nullptr)
        return;
    const EstabForce* estab = root->GetEstab();
    const std::int32_t arm = estab != nullptr ? estab->GetArm() : kEstabArmInfantry;
    const std::int32_t role = estab != nullptr ? estab->GetRole() : kEstabRoleLine;
    const bool longRangeSupport = root->IsLongRangeArtillery();
    const bool base = root->IsBase();
    const ScenForceGroupValues* stored = group.GetValues(false);
    // Works on a copy, so a group with no stored values is handled with default ones and the code
    // below needs no null tests.
    const ScenForceGroupValues values = stored != nullptr ? *stored : ScenForceGroupValues();
    const std::int32_t moveType = overrideMovement ? movementType : values.GetMovementType();
    const bool testRoutes = !noRouteCheck;
    const CPtr<const MapMovementTable> movement = ScenScenario::GetMovementTable(moveType, testRoutes ? 1 : 0);
    if (!movement)
        return;

    std::vector<FPPoint<std::int32_t>> points;
    terrain->GetGridPointsInRadius(start, radius, points);
    const std::int32_t cellSize = std::max(1, GetTerrainCellSize());
    // The step through the list of points: cells of 100 m give 300 / 100 = 3, so every third entry
    // is tried. Cells wider than 300 m would give 0 and the loop would never advance, hence the
    // lower limit of 1.
    const std::size_t stride = static_cast<std::size_t>(std::max(1, kScenSidePositionSpacing / cellSize));
    const EstabFormationEffects* vee = ScenScenario::GetCurrentScenario() != nullptr
                                           ? ScenScenario::GetCurrentScenario()->GetFormationEffects(kScenFormationVee)
                                           : nullptr;
    // Stays 0 when there is no current scenario or no effects for the formation; the frontage is
    // only used for line and line support forces.
    const std::int32_t halfFrontage = vee != nullptr ? vee->GetFrontage(values.personnel, true).ToInt() / 2 : 0;
    const std::int32_t visibilityColumn = values.hardCount > 0 || base ? kScenSideVisVehicleDeployed
                                          : arm == kEstabArmArtillery && role == kEstabRoleSupport
                                              ? kScenSideVisGunsDeployed
                                              : kScenSideVisPersonnelDeployed;
    // Decides two things together: which weapon range counts as the force's reach, and which
    // influence layer each position is read from further down.
    const bool antiArmour = (arm == kEstabArmArmour || arm == kEstabArmArtillery) &&
                            values.GetAntiArmourValue(1, kScenSideAntiArmourTestRange) >= kScenSideAntiArmourMinValue;
    const std::int32_t reach =
        antiArmour ? values.GetAntiArmourRange(CPodFloat(1)) : values.GetAntiPersonnelRange(CPodFloat(1));
    // A null direction means none was asked for, and one equal to start has no bearing. In both
    // cases the angle test is left out and directionCosine keeps its initial value.
    const bool towardDirection = !(direction == FPNullPoint) && !(direction == start);
    const CPodFloat directionBearing = towardDirection ? start.BearingTo(direction) : CPodFloat();

    std::int32_t largestEnemyDistance = 0;
    for (std::size_t i = 0; i < points.size(); i += stride) {
        const FPPoint<std::int32_t> point = points[i];
        // Read once here because it serves twice: to skip enemy ground, and to settle the distance
        // to the nearest enemy cell.
        const std::int32_t control = GetControlValueAt(point);
        if (skipStart && point == start)
            continue;
        if (minDistance != 0 && point.IsWithinDistance(start, minDistance))
            continue;
        if (skipEnemyHeld && (control == kControlEnemyNow || control == kControlEnemyEarlier))
            continue;
        // Drops points the movement table does not join to start, before any route is planned to
        // them.
        if (!movement->AreConnected(point, start))
            continue;
        PositionCandidate candidate;
        if (towardDirection && !(point == direction) && !(point == start)) {
            candidate.directionCosine = BearingCosine(directionBearing, start, point);
            if (candidate.directionCosine < kScenSideMinDirectionCosine)
                continue;
        }
        // What makes a good site depends on the force. Long-range artillery wants ground that is
        // not built up, a base needs a road, and line troops want height and a covered field.
        // Other roles keep the candidate's initial siteValue.
        if (longRangeSupport) {
            std::int32_t roads = 0;
            candidate.siteValue = (CPodFloat(1) - terrain->GetBuiltUpTerrainScore(point, cellSize, roads)) *
                                  GetOwnForceDensityFactor(point, *root);
        } else if (base) {
            std::int32_t roads = 0;
            std::int32_t builtUp = 0;
            const CPodFloat cost = terrain->GetObstacleTerrainScore(point, cellSize, roads, builtUp);
            // A base without a road in the cell is no candidate at all, however good the ground is
            // otherwise.
            if (roads == 0)
                continue;
            candidate.siteValue = (CPodFloat(1) - cost) * GetOwnForceDensityFactor(point, *root);
        } else if (role == kEstabRoleLine || role == kEstabRoleLineSupport) {
            // The factors can multiply to more than 1, so the product is clamped to keep the
            // site's part of the score within its weight.
            candidate.siteValue = std::clamp(CPodFloat(0.25) *
                                                 GetAreaHeightAdvantage(point, kScenSideHeightAdvantageRadius) *
                                                 GetCoveredAreaFactor(point, *root, halfFrontage, reach),
                                             CPodFloat(), CPodFloat(1));
        }
        // The start needs no route to itself. For other points only the planner's success matters;
        // the route it writes is dropped at the end of the block.
        if (testRoutes && !(point == start)) {
            FPRouteOutput route;
            RouteAlongWaypointsRequest request;
            request.searchMode = kScenSidePositionRouteMode;
            request.forceGroup = &group;
            request.output = &route;
            request.start = start;
            request.waypoints = {point};
            // A search that avoids the enemy looks for a covered way there.
            request.covered = avoid ? 1 : 0;
            if (!PlanRouteAlongWaypoints(request))
                continue;
        }
        // The ground's effects are turned round so that more is better for the force: an effect of
        // 0.3 gives a value of 0.7. The next two values work the same way.
        candidate.terrainValueA =
            CPodFloat(1) - terrain->GetEffectAt(kScenSideDirectFireEffect, point, kScenSideSiteCover, kScenSideSiteMode);
        candidate.terrainValueB =
            CPodFloat(1) - terrain->GetEffectAt(kScenSideAreaFireEffect, point, kScenSideSiteCover, kScenSideSiteMode);
        candidate.terrainValueC = CPodFloat(1) - terrain->GetVisEffectAt(point, false, visibilityColumn);
        // Only long-range artillery and bases are judged on how well the ground carries movement;
        // the others get the full value, so this part does not tell their positions apart.
        candidate.mobilityValue = CPodFloat(1);
        if (longRangeSupport || base)
            candidate.mobilityValue = ScenSideMobilityValue(CPodFloat(movement->GetValueAt(point)) / 100);
        const GridLoc cell(point);
        candidate.influence = antiArmour ? m_intel->GetLayer21MaxNear(cell, 0) : m_intel->GetLayer20MaxNear(cell, 0);
        if (keepClear != nullptr && !keepClear->empty()) {
            if (point == start) {
                candidate.pointsAhead = skipStart ? 1 : 0;
            } else {
                // A point to keep clear counts when it lies ahead on the line from start to this
                // position. The start is handled apart because it has no bearing to itself.
                const CPodFloat bearing = start.BearingTo(point);
                candidate.pointsAhead = static_cast<std::int32_t>(
                    std::count_if(keepClear->begin(), keepClear->end(), [&](const FPPoint<std::int32_t>& kept) {
                        return IsAheadOnBearing(bearing, start, kept);
                    }));
            }
        }
        // A blocked position stays in the list and its score is not lowered; the mark is there for
        // the caller to act on.
        candidate.blocked = candidate.pointsAhead != 0;
        candidate.location = point;
        candidate.directionPoint = direction;
        candidate.enemyDistance = GetDistanceToNearestKnownEnemy(point, kScenSideEnemySearchRange);
        largestEnemyDistance = std::max(largestEnemyDistance, candidate.enemyDistance);
        // Ground the enemy held earlier counts as no distance at all, without a search, and so
        // earns nothing for this part of the score.
        candidate.enemyCellDistance = control == kControlEnemyEarlier
                                          ? 0
                                          : GetDistanceToNearestEnemyHeldCell(point, kScenSideEnemySearchRange);
        candidate.inCover = terrain->IsCoveredArea(point, 0);
        candidate.avoidFlag = avoid;
        candidates.push_back(std::move(candidate));
    }
    // Every position in the list is valued against the farthest enemy of
    // this search, those already there too.
    for (PositionCandidate& candidate : candidates)
        ScorePosition(candidate, longRangeSupport, base, largestEnemyDistance);
}

// Adds up weighted parts and divides by the most they could reach, giving a score from 0 to 1. It
// reads only the candidate's measured values, never its old score, so entries from an earlier
// search can be scored again.
void ScenSide::ScorePosition(PositionCandidate& candidate, bool longRangeSupport, bool base,
                             std::int32_t largestEnemyDistance)
{
    CPodFloat enemyWeight(1);
    CPodFloat enemyCellWeight(0.5);
    CPodFloat directionWeight(0.25);
    CPodFloat directFireWeight(0.33);
    CPodFloat areaFireWeight(0.25);
    CPodFloat visibilityWeight(0.2);
    CPodFloat siteWeight(0.35);
    CPodFloat mobilityWeight(0.2);
    CPodFloat influenceWeight(0.4);
    CPodFloat coverWeight = candidate.avoidFlag ? CPodFloat(0.6) : CPodFloat();
    // Must be taken before the weights are cut below, as it is the full sum: 2.98, or 3.58 when
    // the search avoids the enemy. The two enemy distances share one place, where the larger
    // counts.
    const CPodFloat maximum = std::max(enemyWeight, enemyCellWeight) + directionWeight + directFireWeight +
                              areaFireWeight + visibilityWeight + siteWeight + mobilityWeight + influenceWeight +
                              coverWeight;

    // The share of the farthest enemy distance of the search; with no
    // enemy found anywhere the position is as far as any.
    const std::int32_t distance = candidate.enemyDistance;
    // The cap at 1 matters for candidates of an earlier search, whose enemy may be farther off
    // than any found in this one.
    const CPodFloat share = largestEnemyDistance > 0 ? std::min(CPodFloat(1), CPodFloat(distance) /
                                                                                  CPodFloat(largestEnemyDistance))
                                                     : CPodFloat(1);
    // Near enemies can earn at most half the weight, farther ones at least half. With the farthest
    // at 8000 m, 2000 m gives 0.5 * 0.25 = 0.125 and 4000 m gives 0.5 + 0.5 * 0.5 = 0.75. At 10000
    // m or more the weight stays whole.
    if (distance < kScenSideNearEnemyDistance)
        enemyWeight = enemyWeight * (largestEnemyDistance > 0 ? CPodFloat(0.5) * share : CPodFloat(0.5));
    else if (distance <= kScenSideEnemySearchRange - 1)
        enemyWeight = enemyWeight * (CPodFloat(0.5) + CPodFloat(0.5) * share);
    // An enemy cell 5000 m away leaves 0.5 * 0.5 = 0.25. This only shows in the score where it
    // exceeds the weight left for enemy units.
    if (candidate.enemyCellDistance <= kScenSideEnemySearchRange - 1)
        enemyCellWeight = enemyCellWeight * (CPodFloat(candidate.enemyCellDistance) / kScenSideEnemySearchRange);
    directionWeight = directionWeight * std::min(CPodFloat(1), candidate.directionCosine);
    directFireWeight = directFireWeight * candidate.terrainValueA;
    areaFireWeight = areaFireWeight * candidate.terrainValueB;
    visibilityWeight = visibilityWeight * candidate.terrainValueC;
    // Cover from fire and view matters less for forces that stand back. The maximum was taken
    // before this cut, so they are still measured against the full weights.
    if (longRangeSupport || base) {
        directFireWeight = directFireWeight * CPodFloat(0.25);
        areaFireWeight = areaFireWeight * CPodFloat(0.5);
        visibilityWeight = visibilityWeight * CPodFloat(0.25);
    }
    siteWeight = siteWeight * candidate.siteValue;
    mobilityWeight = mobilityWeight * candidate.mobilityValue;
    // An influence of 12 keeps half, so this part gives 0.4 * 0.5 = 0.2.
    influenceWeight = influenceWeight * ScenSideInfluenceShare(candidate.influence);
    if (candidate.avoidFlag)
        coverWeight = candidate.inCover ? CPodFloat(0.4) : CPodFloat();
    const CPodFloat sum = std::max(enemyWeight, enemyCellWeight) + directionWeight + directFireWeight +
                          areaFireWeight + visibilityWeight + siteWeight + mobilityWeight + influenceWeight +
                          coverWeight;
    candidate.score = std::clamp(sum / maximum, CPodFloat(), CPodFloat(1));
}
