/*
 * Answers the supply code's questions about the map: whether a road can be found, which
 * neighbouring cell can stand in for a goal too close to the start, whether a point can be
 * reached, and how much enemy threat lies on a cell. The functions keep no state of their own.
 * Without a terrain table the searches fail, the point picker gives back its start and the
 * reachability test says yes; the threat lookup reads the enemy side's intel instead.
 */
#include "supply/ScenSupplyRouting.h"

#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/FPRouteInput.h"
#include "intel/FPRouteOutput.h"
#include "intel/MapReachableSearch.h"
#include "intel/MapRouteFinder.h"
#include "intel/MapSharedRouteSearch.h"
#include "intel/ScenSideIntel.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

namespace
{
ScenSide* ScenSupplyEnemySide(const ScenRealForce* force)
{
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    return side != nullptr ? side->GetEnemySide() : nullptr;
}
} // namespace

bool RunSupplyPathSearch(const FPRouteInput& request, FPRouteOutput& route)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr || request.GetMiddleLegTable() == nullptr) {
        route.Reset();
        return false;
    }
    MapRouteFinder finder(*terrain);
    // A search that reports success but yields no route counts as failed, and the route is emptied
    // on failure so that no stale road is left for the caller.
    if (!finder.FindRoute(MapRouteFinder::kModeAStar, request, route) || !route.HasRoute()) {
        route.Reset();
        return false;
    }
    return true;
}

void RunSupplyPathSearches(std::span<const FPRouteInput> requests, std::span<FPRouteOutput> routes,
                           std::vector<bool>& found)
{
    // Pairs beyond the shorter span are left alone, and found has one entry for each pair handled.
    const std::size_t count = std::min(requests.size(), routes.size());
    found.assign(count, false);
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr) {
        for (std::size_t i = 0; i < count; ++i)
            routes[i].Reset();
        return;
    }
    // Requests without a middle-leg table fail as RunSupplyPathSearch fails
    // them; the rest are searched together.
    std::vector<FPRouteInput> searched;
    // Maps the packed lists back to the caller's positions: if request 1 of 0, 1 and 2 has no
    // table, index holds 0 and 2.
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < count; ++i) {
        if (requests[i].GetMiddleLegTable() == nullptr) {
            routes[i].Reset();
            continue;
        }
        searched.push_back(requests[i]);
        index.push_back(i);
    }
    std::vector<FPRouteOutput> outputs(searched.size());
    for (std::size_t k = 0; k < searched.size(); ++k)
        outputs[k] = std::move(routes[index[k]]);
    std::vector<bool> searchedFound;
    MapSharedRouteSearch search(*terrain);
    search.FindRoutes(searched, outputs, searchedFound);
    for (std::size_t k = 0; k < searched.size(); ++k) {
        FPRouteOutput& route = routes[index[k]];
        route = std::move(outputs[k]);
        if (!searchedFound[k] || !route.HasRoute()) {
            route.Reset();
            continue;
        }
        found[index[k]] = true;
    }
}

FPPoint<std::int32_t> PickReachablePointNear(const FPPoint<std::int32_t>& location, std::int32_t movementType,
                                             const FPPoint<std::int32_t>& avoid)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return location;
    const MapMovementTable* table = terrain->GetMovementTable(movementType, 0).Get();
    const std::int32_t size = terrain->GetCellSize();
    if (table == nullptr || size <= 0)
        return location;
    const std::int32_t column = location.x / size;
    const std::int32_t row = location.y / size;
    std::vector<FPPoint<std::int32_t>> candidates;
    // The eight neighbouring cells in one fixed order, so the draw picks the
    // same point on every machine.
    for (std::int32_t dy = -1; dy <= 1; ++dy)
        for (std::int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0)
                continue;
            const std::int32_t c = column + dx;
            const std::int32_t r = row + dy;
            if (c < 0 || r < 0 || c >= terrain->GetColumnCount() || r >= terrain->GetRowCount())
                continue;
            // Centre of the cell: column 3 at a size of 100 gives x = 350. Only an avoid point at
            // exactly such a centre is ruled out below.
            const FPPoint<std::int32_t> point(c * size + size / 2, r * size + size / 2);
            if (point == location || point == avoid || !table->IsSetAt(point))
                continue;
            // The connection is tested only from a start the table has set; otherwise any
            // neighbour that is set will do.
            if (table->IsSetAt(location) && !table->AreConnected(location, point))
                continue;
            candidates.push_back(point);
        }
    if (candidates.empty())
        return location;
    // The fallbacks above return before this, so a random number is drawn only when there is a
    // candidate.
    return candidates[static_cast<std::size_t>(RandomUpTo(static_cast<int>(candidates.size()) - 1))];
}

bool IsSupplyPointReachable(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                            std::int32_t movementType)
{
    MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (terrain == nullptr)
        return true;
    // The search works on a copy; whatever it does to the point is dropped and only its yes or no
    // is returned.
    FPPoint<std::int32_t> point = to;
    ReachableLocationRequest request;
    request.start = from;
    return FindNearestReachableLocation(*terrain, point, movementType, request);
}

std::int32_t GetEnemyThreatAt(const ScenRealForce* force, const FPPoint<std::int32_t>& point)
{
    ScenSide* enemy = ScenSupplyEnemySide(force);
    if (enemy == nullptr)
        return 0;
    // The value is read from the enemy side's own intel, layer 0, not from that of the force's
    // side. A point off its grid counts as no threat.
    const ScenSideIntel& intel = enemy->GetSideIntel();
    const GridLoc cell(point);
    return intel.IsInside(cell) ? intel.GetLayerValue(0, cell) : 0;
}
