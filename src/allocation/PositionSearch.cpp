/*
 * Works out reachable positions by letting FindNearestReachableLocation shift a copy of each
 * wanted point in place. One search gathers the shifted neighbours of a point and draws among
 * them; the other walks a route forward and stops at the first point whose shifted copy stays
 * close. Both take the terrain from ScenScenario and give up with the null point when there is
 * none.
 */
#include "allocation/PositionSearch.h"

#include "foundation/Random.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <vector>

FPPoint<std::int32_t> FindReachableNeighbourPoint(const FPPoint<std::int32_t>& point, std::int32_t movementType,
                                                  const FPPoint<std::int32_t>& avoid)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return FPNullPoint;
    std::vector<FPPoint<std::int32_t>> neighbours;
    terrain->GetGridPointsInRadius(point, terrain->GetDiagonalCellStep(), neighbours);
    ReachableLocationRequest request;
    request.start = point;
    std::vector<FPPoint<std::int32_t>> retained;
    for (const FPPoint<std::int32_t>& neighbour : neighbours) {
        if (neighbour == point || neighbour == avoid)
            continue;
        FPPoint<std::int32_t> moved = neighbour;
        if (!FindNearestReachableLocation(*terrain, moved, movementType, request))
            continue;
        // The test is made again because the shift can land on the point or on avoid. Two
        // neighbours shifted to one location are both kept, which raises its chance in the draw.
        if (moved != point && moved != avoid)
            retained.push_back(moved);
    }
    if (retained.empty())
        return FPNullPoint;
    return retained[static_cast<std::size_t>(RandomUpTo(static_cast<int>(retained.size()) - 1))];
}

std::int32_t FindFirstReachableRoutePoint(FPPoint<std::int32_t>& found, const FPRouteOutput& route,
                                          std::int32_t startIndex, std::int32_t movementType,
                                          std::int32_t maxOffset)
{
    const std::int32_t count = route.GetPointCount();
    // With five points the valid indexes are 0 to 4 and the failure value is 6, so a caller must
    // compare the result with the count before indexing.
    const std::int32_t none = count + 1;
    found = FPNullPoint;
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || count == 0)
        return none;
    const CPtr<const MapMovementTable> table = terrain->GetMovementTable(movementType, 0);
    const FPPoint<std::int32_t>& last = route.GetPoints()[static_cast<std::size_t>(count - 1)];
    // A movement type without a table reaches nothing.
    if (table.Get() == nullptr || !table->IsSetAt(last))
        return none;
    ReachableLocationRequest request;
    request.start = last;
    // A negative startIndex begins at 0; one at or past count skips the loop and gives none.
    for (std::int32_t i = std::max(startIndex, 0); i < count; ++i) {
        const FPPoint<std::int32_t>& at = route.GetPoints()[static_cast<std::size_t>(i)];
        FPPoint<std::int32_t> moved = at;
        if (!FindNearestReachableLocation(*terrain, moved, movementType, request, *table))
            continue;
        if (moved == at || moved.DistanceTo(at) <= maxOffset) {
            found = moved;
            return i;
        }
    }
    return none;
}
