/*
 * Fills route requests for force groups and supply transports, and picks the nearest group that
 * can reach a point. Both prepare functions set the table variant first, let SetUpRouteInput store
 * the ends, leg tables and mover's state, then move a waypoint where the movement types call for
 * it and add the threat grids last. Terrain, map and movement tables come from ScenScenario, and
 * the base threat of contested ground is one variable shared by the whole program. The route
 * search itself is left to the caller.
 */
#include "allocation/PrepareRouteSearch.h"

#include "estab/EstabForce.h"
#include "estab/EstabSide.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "intel/FPRouteInput.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <span>

namespace
{
constexpr std::int32_t kRouteSearchFootType = 1;
constexpr std::int32_t kRouteSearchCoveredRoute = 1;
constexpr std::int32_t kRouteSearchQuickestRoute = 0;
constexpr std::int32_t kRouteSearchSupplyCoverMode = 1;
// Influence layers that picture the enemy's fire cover: in the own side's
// picture (20 anti-personnel, 21 anti-armour) and in the enemy's own map of
// its cover (17 and 18).
constexpr int kRouteSearchKnownPersonnelCoverLayer = 20;
constexpr int kRouteSearchKnownArmourCoverLayer = 21;
constexpr int kRouteSearchEnemyPersonnelCoverLayer = 17;
constexpr int kRouteSearchEnemyArmourCoverLayer = 18;
// One AFV for each ten men, counted six-fold against the men, makes a group
// armour-heavy.
const CPodFloat kRouteSearchArmourHeavyRatio = CPodFloat(0.1);
constexpr std::int32_t kRouteSearchArmourHeavyAfvWeight = 6;
constexpr std::int32_t kRouteSearchSupplyThreatLimit = 10;
constexpr std::int32_t kRouteSearchFarthestConnected = 99999;
// The largest whole number CPodFloat can hold: its 32-bit raw value counts 4096 to the unit, and
// 524287 * 4096 = 2147479552 still fits, while 524288 * 4096 does not.
constexpr std::int32_t kRouteSearchLargestWhole = 524287;

std::int32_t g_routeThreatSetting = 0;

const MapMovementTable* RouteSearchTable(std::int32_t movementType, std::int32_t variant)
{
    // A type without land movement (air, sea) or a variant outside 0..2 has
    // no table: the leg is left without one and the search finds it
    // unconnected.
    return ScenScenario::GetMovementTable(movementType, variant).Get();
}

// Clamps before converting, so a count of 600000 becomes 524287 instead of overflowing the raw
// value.
CPodFloat RouteSearchWhole(std::int32_t n)
{
    return CPodFloat(std::clamp(n, -kRouteSearchLargestWhole, kRouteSearchLargestWhole));
}

// The span only views the cells that GetLayer returned, so it is valid no longer than they are.
// The test for a count of 0 or less also keeps a negative count from turning into a huge size in
// the cast.
std::span<const std::uint16_t> RouteSearchLayerOf(ScenSideIntel& intel, int layer)
{
    const std::uint16_t* cells = intel.GetLayer(layer);
    if (cells == nullptr || intel.GetCellCount() <= 0)
        return {};
    return std::span<const std::uint16_t>(cells, static_cast<std::size_t>(intel.GetCellCount()));
}

// The grids every threat-weighing request reads: the own side's picture of
// the enemy's cover, the enemy's own cover map, the control grid and the
// program-wide base threat of contested ground.
void RouteSearchSetThreatGrids(FPRouteInput& request, ScenSide& side, int knownLayer, int enemyLayer,
                               std::int32_t limit, std::int32_t avoidanceClass)
{
    // One cell size serves both the threat and the control grid, so both have to be laid out on
    // terrain cells; only their widths are given separately.
    const std::int32_t cellSize = GetTerrainCellSize();
    request.SetThreatGrid(RouteSearchLayerOf(side.GetSideIntel(), knownLayer));
    // With no enemy side the second grid is not set at all, and the request weighs the own side's
    // picture alone.
    if (ScenSide* enemy = side.GetEnemySide())
        request.SetSecondThreatGrid(RouteSearchLayerOf(enemy->GetSideIntel(), enemyLayer));
    const CPodVector<unsigned char>& control = side.GetControlGrid();
    request.SetThreatGridWidth(side.GetSideIntel().GetWidth())
        .SetThreatGridCellSize(cellSize)
        .SetControlGrid(std::span<const std::uint8_t>(control.data(), control.size()))
        .SetControlGridWidth(side.GetControlGridWidth())
        .SetControlGridCellSize(cellSize)
        .SetControlThreatValue(g_routeThreatSetting)
        .SetAvoidanceClass(avoidanceClass)
        .SetOwnStrength(limit);
}

// The class comes from the side's estab entry, one value for armour-heavy movers and another for
// the rest; a side without an entry gets 0.
std::int32_t RouteSearchAvoidanceClass(const ScenSide& side, bool armourHeavy)
{
    const EstabSide* estab = side.GetEstabSide();
    if (estab == nullptr)
        return 0;
    return armourHeavy ? estab->GetValue2() : estab->GetValue1();
}
} // namespace

std::int32_t GetRouteThreatSetting()
{
    return g_routeThreatSetting;
}

void SetRouteThreatSetting(std::int32_t value)
{
    g_routeThreatSetting = value;
}

std::int32_t GetRouteMovementType(ScenForceGroup* group)
{
    if (group == nullptr || group->GetHead() == nullptr)
        return kRouteSearchFootType;
    // A group that has a head but no values falls back to type 1 as well.
    const ScenForceGroupValues* values = group->GetValues(false);
    return values != nullptr ? values->GetMovementType() : kRouteSearchFootType;
}

void SetUpRouteInput(FPRouteInput& request, const FPPoint<std::int32_t>& start, const FPPoint<std::int32_t>& end,
                     std::int32_t middleLegType, std::int32_t firstLegType, std::int32_t lastLegType, bool disrupted,
                     std::int32_t personnel, CPodFloat speed)
{
    // Both waypoints start out on the ends, so the first and last legs have no length until a
    // caller moves a waypoint. All of the way then lies in the middle leg.
    request.SetStartPoint(start).SetFirstWaypoint(start).SetEndPoint(end).SetSecondWaypoint(end);
    // The variant is read back from the request, so a caller that wants a certain one must call
    // SetTableVariant before this function; a later call would not change the tables chosen here.
    const std::int32_t variant = request.GetTableVariant();
    request.SetMiddleLegTable(RouteSearchTable(middleLegType, variant))
        .SetFirstLegTable(RouteSearchTable(firstLegType, variant))
        .SetLastLegTable(RouteSearchTable(lastLegType, variant));
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    request.SetDisrupted(disrupted)
        .SetTerrainTable(terrain)
        .SetMap(scenario != nullptr ? scenario->GetMap() : nullptr)
        .SetPersonnel(personnel)
        .SetSpeed(speed);
    if (terrain != nullptr)
        request.SetCellSize(terrain->GetCellSize());
}

void SetRouteThreatAvoidance(FPRouteInput& request, ScenForceGroup* group, CPodFloat avoidanceFactor,
                             CPodFloat threatDivisor)
{
    // Each lookup depends on the one before it, so a missing group or head ends in a null side.
    // The return below then leaves the request untouched, and it also keeps a divisor of 0 from
    // reaching the division at the end.
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    ScenSide* side = head != nullptr ? head->GetSide() : nullptr;
    const ScenForceGroupValues* values = group != nullptr && head != nullptr ? group->GetValues(false) : nullptr;
    if (side == nullptr || values == nullptr || !(threatDivisor > CPodFloat()))
        return;
    // With a factor of 1.0, 100 men and 2 AFVs give 2 * 6 = 12 and 12 / 100 = 0.12, which is
    // armour-heavy; 1 AFV gives 0.06, which is not. The factor stands on both sides of the ratio,
    // so it cancels apart from the conversion to a whole number.
    const std::int32_t afvs =
        (RouteSearchWhole(values->afvCount) * avoidanceFactor * kRouteSearchArmourHeavyAfvWeight).ToInt();
    // A group without men but with vehicles is all armour; one with neither
    // is not (0 / 0 reads as 0).
    const bool armourHeavy = RouteSearchWhole(afvs) / (RouteSearchWhole(values->personnel) * avoidanceFactor) >=
                             kRouteSearchArmourHeavyRatio;
    const EstabForce* estab = head->GetEstab();
    const bool artillery = estab != nullptr && estab->GetArm() == kEstabArmArtillery;
    // The same flag picks the fire table here and the cover layers and avoidance class below. They
    // have to change together, or the limit would be measured in another kind of fire than the
    // grids show.
    const ScenForceGroupValues::BandTable& fire = armourHeavy ? values->antiArmour : values->antiPersonnel;
    const CPodFloat k = values->quality;
    // Artillery fires undeployed at half weight; other arms deployed.
    std::int32_t strength = artillery ? (RouteSearchWhole(fire[0][0]) * k * avoidanceFactor).ToInt() / 2
                                      : (RouteSearchWhole(fire[1][0]) * k * avoidanceFactor).ToInt();
    // Brings the group's total down to a figure per force, but only up to three forces. A total of
    // 600 gives 600, 300 and 200 for one, two and three forces, and 120 for any other count, be it
    // 4 or 10. A count of 0 also takes the default, so nothing is divided by zero.
    switch (values->forceCount) {
    case 1: break;
    case 2: strength /= 2; break;
    case 3: strength /= 3; break;
    default: strength /= 5; break;
    }
    // A group without firepower still counts as 1 before the divisor is applied. A strength of 240
    // with a divisor of 2.0 gives a limit of 120.
    const std::int32_t threshold = std::max(1, strength);
    RouteSearchSetThreatGrids(
        request, *side, armourHeavy ? kRouteSearchKnownArmourCoverLayer : kRouteSearchKnownPersonnelCoverLayer,
        armourHeavy ? kRouteSearchEnemyArmourCoverLayer : kRouteSearchEnemyPersonnelCoverLayer,
        (RouteSearchWhole(threshold) / threatDivisor).ToInt(), RouteSearchAvoidanceClass(*side, armourHeavy));
}

void PrepareRouteSearch(FPRouteInput& request, ScenForceGroup* group, const FPPoint<std::int32_t>& start,
                        const FPPoint<std::int32_t>& end, const RouteSearchSettings& settings)
{
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // Set ahead of the guard so that the short request returned without a head or terrain carries
    // the route type too.
    request.SetRouteType(settings.routeType);
    if (head == nullptr || terrain == nullptr) {
        request.SetStartPoint(start).SetFirstWaypoint(start).SetSecondWaypoint(end).SetEndPoint(end);
        return;
    }
    const ScenForceGroupValues* values = group->GetValues(false);
    const std::int32_t forceType = head->GetMoveType();
    // The override replaces the type of the middle and last legs only; the first leg keeps the
    // head's own type. An override can therefore make the two types differ and bring the waypoint
    // search below into play.
    const std::int32_t groupType = settings.overrideMovement ? settings.movementType : GetRouteMovementType(group);
    // Must come before SetUpRouteInput, which looks up the three leg tables by the variant stored
    // in the request.
    request.SetTableVariant(settings.tableVariant);
    // The status is compared by rank, so each state ordered after retreating counts as disrupted
    // too.
    const bool disrupted = head->GetRoutStatus() >= kScenRoutRetreating;
    SetUpRouteInput(request, start, end, groupType, forceType, groupType, disrupted,
                    values != nullptr ? values->personnel : 0, values != nullptr ? values->minSpeed[1] : CPodFloat());
    // When the types are equal the head needs no separate first leg and the waypoint stays on the
    // start. A null start gives the search no place to begin from, so it is skipped.
    if (forceType != groupType && start != FPNullPoint) {
        FPPoint<std::int32_t> place = start;
        ReachableLocationRequest reachable;
        // The search is anchored on the route's far end, because the place wanted is one from
        // which the group's type can get there. The variable place goes in as the start and comes
        // back as the location found; if none is found, the first waypoint stays on the start.
        reachable.start = end;
        reachable.variant = settings.tableVariant;
        if (FindNearestReachableLocation(*terrain, place, groupType, reachable) && place != start)
            request.SetFirstWaypoint(place);
    }
    if (settings.threatDivisor > CPodFloat())
        SetRouteThreatAvoidance(request, group, settings.avoidanceFactor, settings.threatDivisor);
    request.SetRouteType(settings.routeType);
    // The head's posture matters to the cover kind only on a covered route; the other route types
    // get 0.
    request.SetCoverKind(settings.routeType == kRouteSearchCoveredRoute ? head->GetPostureClass() : 0);
    // The option, the extra points and the second-search mark are only ever set here, not cleared,
    // so a request used again has to be reset by its owner.
    if (settings.searchOption != 0)
        request.SetSearchOption(settings.searchOption);
    if (settings.extraPoints != nullptr)
        request.SetRequestedCodePoints(*settings.extraPoints);
    if (settings.secondSearch)
        request.SetSecondSearch(true);
}

void PrepareSupplyRouteSearch(FPRouteInput& request, const ScenBaseForce* supplier, const FPPoint<std::int32_t>& start,
                              const FPPoint<std::int32_t>& end, CPodFloat threatDivisor, std::int32_t mainMovementType,
                              std::int32_t endMovementType, const std::vector<FPPoint<std::int32_t>>* extraPoints)
{
    // A null supplier still gets a request, but one without a side, threat grids or side picture.
    // A supplier that is not a ScenRealForce is passed on as a null force by the cast at the end.
    ScenSide* side = supplier != nullptr ? supplier->GetSide() : nullptr;
    request.SetTableVariant(0);
    // The mover's state is fixed for supply: not disrupted, with no personnel and a speed of 0,
    // whatever the supplier's own condition.
    SetUpRouteInput(request, start, end, mainMovementType, mainMovementType, endMovementType, false, 0, CPodFloat());
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // The main type's table was stored by SetUpRouteInput just above. If the type has none, both
    // waypoints stay on the ends.
    const MapMovementTable* main = request.GetMiddleLegTable();
    if (terrain != nullptr && main != nullptr) {
        // The start moves only when the main type has no entry at its cell. The first leg then
        // joins the true start to the place found.
        if (start != FPNullPoint && !main->IsSetAt(start)) {
            FPPoint<std::int32_t> place = start;
            if (FindNearestReachableLocation(*terrain, place, mainMovementType, ReachableLocationRequest{}) &&
                place != start)
                request.SetFirstWaypoint(place);
        }
        // The second waypoint is where the transport changes from the main type to the end type,
        // so equal types need no such place.
        if (endMovementType != mainMovementType && end != FPNullPoint) {
            FPPoint<std::int32_t> place = end;
            ReachableLocationRequest reachable;
            reachable.start = start;
            const bool found = FindNearestReachableLocation(*terrain, place, mainMovementType, reachable);
            // A place equal to the start counts as a failure, since it would leave the main type
            // no way to go and put the whole route in the end type. The search may have changed
            // place, so it is put back to the end before snapping.
            if (!found || place == start) {
                place = end;
                SnapToPassableCell(*terrain, place, mainMovementType, 0);
            }
            if (place != end)
                request.SetSecondWaypoint(place);
        }
    }
    // Supply is weighed against anti-personnel cover whatever the transport is. A divisor of 2.0
    // gives a limit of 10 / 2.0 = 5.
    if (side != nullptr && threatDivisor > CPodFloat())
        RouteSearchSetThreatGrids(request, *side, kRouteSearchKnownPersonnelCoverLayer,
                                  kRouteSearchEnemyPersonnelCoverLayer,
                                  (CPodFloat(kRouteSearchSupplyThreatLimit) / threatDivisor).ToInt(),
                                  RouteSearchAvoidanceClass(*side, false));
    // Unlike PrepareRouteSearch, which gives a quickest route cover kind 0, supply asks for kind 1
    // on a quickest route.
    request.SetRouteType(kRouteSearchQuickestRoute).SetCoverKind(kRouteSearchSupplyCoverMode);
    if (extraPoints != nullptr)
        request.SetRequestedCodePoints(*extraPoints);
    request.SetSupplySearch(true);
    // The supplier's side picture tells where its own forces stand.
    request.SetForce(dynamic_cast<const ScenRealForce*>(supplier), side != nullptr ? &side->GetSideIntel() : nullptr);
}

ScenForceGroup* FindNearestConnectedGroup(const std::vector<ScenForceGroup*>& groups,
                                          const FPPoint<std::int32_t>& point, std::int32_t movementType)
{
    const MapMovementTable* table = RouteSearchTable(movementType, 0);
    if (table == nullptr)
        return nullptr;
    // Starts at the farthest distance allowed and shrinks to that of the nearest group so far, so
    // the IsFartherThan test serves as both the range limit and an early way out.
    std::int32_t best = kRouteSearchFarthestConnected;
    ScenForceGroup* nearest = nullptr;
    for (ScenForceGroup* group : groups) {
        const ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
        if (head == nullptr)
            continue;
        const FPPoint<std::int32_t>& location = head->GetLocation();
        if (!table->AreConnected(location, point) || location.IsFartherThan(point, best))
            continue;
        // Of equally near groups the first stays.
        const std::int32_t distance = location.DistanceTo(point);
        // The null test lets in a first group at exactly 99999 m, which the comparison alone would
        // refuse. With heads at 500, 300 and 300 m, the second group replaces the first and the
        // third is passed over.
        if (nearest != nullptr && distance >= best)
            continue;
        best = distance;
        nearest = group;
    }
    return nearest;
}
