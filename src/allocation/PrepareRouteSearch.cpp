#include "allocation/PrepareRouteSearch.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenRealForce.h"
#include "intel/FPRouteInput.h"
#include "intel/MapReachableSearch.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

namespace
{
// The covered route type of the terrain-cost search.
constexpr std::int32_t kPrepareRouteCoveredType = 1;
constexpr std::int32_t kPrepareRouteFootType = 1;
} // namespace

std::int32_t GetRouteMovementType(ScenForceGroup* group)
{
    if (group == nullptr || group->GetHead() == nullptr)
        return kPrepareRouteFootType;
    const ScenForceGroupValues* values = group->GetValues(false);
    return values != nullptr ? values->GetMovementType() : kPrepareRouteFootType;
}

void PrepareRouteSearch(FPRouteInput& request, ScenForceGroup* group, const FPPoint<std::int32_t>& start,
                        const FPPoint<std::int32_t>& destination, const RouteSearchSettings& settings)
{
    request.SetStartPoint(start).SetFirstWaypoint(start).SetSecondWaypoint(destination).SetEndPoint(destination);
    if (settings.covered == 1)
        request.SetRouteType(kPrepareRouteCoveredType);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    if (terrain == nullptr || head == nullptr)
        return;
    const std::int32_t movementType = settings.overrideMovement ? settings.overrideType : GetRouteMovementType(group);
    const std::int32_t variant = settings.option >= 0 && settings.option <= 2 ? settings.option : 0;
    const MapMovementTable* table = terrain->GetMovementTable(movementType, variant).Get();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    request.SetTableVariant(variant)
        .SetFirstLegTable(table)
        .SetMiddleLegTable(table)
        .SetLastLegTable(table)
        .SetTerrainTable(terrain)
        .SetCellSize(terrain->GetCellSize())
        .SetMap(scenario != nullptr ? scenario->GetMap() : nullptr)
        .SetForce(head, nullptr);
    if (head->GetEstab() == nullptr || head->GetMoveType() == movementType)
        return;
    FPPoint<std::int32_t> firstWaypoint = start;
    ReachableLocationRequest reachable;
    reachable.start = destination;
    if (FindNearestReachableLocation(*terrain, firstWaypoint, movementType, reachable) && firstWaypoint != start)
        request.SetFirstWaypoint(firstWaypoint).SetFirstLegTable(
            terrain->GetMovementTable(head->GetMoveType(), variant).Get());
}
