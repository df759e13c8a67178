/*
 * Moves a requested point to a place a movement type can enter and, where asked, can reach from
 * another point. The ring searches clamp the point to the map, fetch a movement table, keep the
 * point if it already serves, and otherwise walk rings of cells around it. Apart from the plain
 * snap, which takes the first enterable cell, they gather a whole ring before choosing, so the
 * ring counts first and the distance to the reference second. The last function samples a straight
 * line instead. No state is kept between calls, and a point may come back clamped even when
 * nothing was found.
 */
#include "intel/MapReachableSearch.h"

#include "intel/FPRouteOutput.h"
#include "intel/MapRouteFinder.h"
#include "map/Map.h"
#include "map/MapMovementTable.h"
#include "map/MapTerrainTable.h"
#include "pod/CPtr.h"

#include <algorithm>

namespace
{
using ReachablePoint = FPPoint<std::int32_t>;

void ReachableClamp(const MapTerrainTable& terrain, ReachablePoint& point)
{
    // Without a map there are no bounds to apply, and the point stays as it is.
    if (terrain.GetMap() != nullptr)
        terrain.GetMap()->ClampToMap(point);
}

// The cell of a clamped point, kept inside the grid.
void ReachableCellOf(const MapTerrainTable& terrain, const ReachablePoint& point, std::int32_t& column,
                     std::int32_t& row)
{
    // A cell size of zero or less would break the division below, so it counts as 1.
    const std::int32_t size = terrain.GetCellSize() > 0 ? terrain.GetCellSize() : 1;
    // With cells of 100 and 5 columns, x = 730 gives 7, held to column 4. The inner max keeps the
    // upper bound from falling below 0 when the grid has no columns.
    column = std::clamp(point.x / size, 0, std::max(terrain.GetColumnCount() - 1, 0));
    row = std::clamp(point.y / size, 0, std::max(terrain.GetRowCount() - 1, 0));
}

ReachablePoint ReachableCentre(const MapTerrainTable& terrain, std::int32_t column, std::int32_t row)
{
    // With cells of 100, column 3 gives 3 * 100 + 50 = 350. The clamp comes last, so a candidate
    // at the map's edge can differ from its cell's true centre.
    const std::int32_t size = terrain.GetCellSize();
    ReachablePoint centre(column * size + size / 2, row * size + size / 2);
    ReachableClamp(terrain, centre);
    return centre;
}

// The first candidate strictly nearer than every earlier one, starting from
// 99999 m; the null point when none is nearer than that.
ReachablePoint ReachableChooseNearest(const std::vector<ReachablePoint>& candidates, const ReachablePoint& reference)
{
    ReachablePoint choice = FPNullPoint;
    int best = FPRouteOutput::kNoDistance;
    for (const ReachablePoint& candidate : candidates) {
        // The bound shrinks with each choice, so between equally near candidates the one the walk
        // met first stays.
        if (candidate.IsWithinDistance(reference, best)) {
            choice = candidate;
            best = candidate.DistanceTo(reference);
        }
    }
    return choice;
}

bool ReachableIsNearAnyPoint(const ReachablePoint& point, const std::vector<ReachablePoint>* list, int radius)
{
    // No list means nothing is excluded.
    if (list == nullptr)
        return false;
    return std::any_of(list->begin(), list->end(),
                       [&](const ReachablePoint& other) { return !other.IsFartherThan(point, radius); });
}

bool ReachableIsNull(const ReachablePoint& point)
{
    return point == FPNullPoint;
}

// Walks the rings round the point's cell and hands the clamped centre of
// each enterable cell to visit (true stops); ringDone runs after each ring.
template <class Visit, class RingDone>
void ReachableWalkEnterable(const MapTerrainTable& terrain, const MapMovementTable& table,
                            const ReachablePoint& point, Visit visit, RingDone ringDone)
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    ReachableCellOf(terrain, point, column, row);
    WalkCellRings(
        column, row, terrain.GetColumnCount(), terrain.GetRowCount(),
        [&](std::int32_t i, std::int32_t j) {
            // The table is asked first, so visit never sees a cell that cannot be entered.
            return table.IsSetAtCell(i, j) && visit(ReachableCentre(terrain, i, j));
        },
        ringDone);
}
} // namespace

// The first enterable cell met wins, without comparing distances inside its ring. If the table is
// missing or no cell is enterable, the point is left clamped but otherwise unmoved.
void SnapToPassableCell(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType, int variant)
{
    ReachableClamp(terrain, point);
    const CPtr<const MapMovementTable> table = terrain.GetMovementTable(movementType, variant);
    if (table == nullptr || table->IsSetAt(point))
        return;
    ReachableWalkEnterable(
        terrain, *table, point,
        [&](const ReachablePoint& centre) {
            point = centre;
            return true;
        },
        [] { return false; });
}

void FindNearestReachableCell(MapTerrainTable& terrain, FPPoint<std::int32_t>& point,
                              const FPPoint<std::int32_t>& reference, int movementType, int variant,
                              bool preferConnected, bool avoidCrossings)
{
    ReachableClamp(terrain, point);
    const CPtr<const MapMovementTable> table = terrain.GetMovementTable(movementType, variant);
    // Connection is judged on variant 1 whatever variant the caller enters cells by. A missing
    // table ends the call even when connection is not preferred.
    const CPtr<const MapMovementTable> connection = terrain.GetMovementTable(movementType, 1);
    if (table == nullptr || connection == nullptr)
        return;
    // An enterable point is kept without asking whether it connects to the reference; the
    // preference only matters once the point has to move.
    if (table->IsSetAt(point) && (!avoidCrossings || !terrain.HasBridgeOrFerryAt(point)))
        return;
    std::vector<ReachablePoint> general;
    std::vector<ReachablePoint> connected;
    ReachableWalkEnterable(
        terrain, *table, point,
        [&](const ReachablePoint& centre) {
            if (avoidCrossings && terrain.HasBridgeOrFerryAt(centre))
                return false;
            general.push_back(centre);
            if (preferConnected && connection->AreConnected(centre, reference))
                connected.push_back(centre);
            // Never stops inside a ring, since a later cell of the same ring may be nearer to the
            // reference.
            return false;
        },
        [&] {
            // Connection is preferred only within one ring. If the first ring with candidates
            // holds three cells and one is connected, that one is taken; if none is, the nearest
            // of the three is taken and rings further out are not looked at.
            if (!connected.empty()) {
                point = ReachableChooseNearest(connected, reference);
                return true;
            }
            if (!general.empty()) {
                point = ReachableChooseNearest(general, reference);
                return true;
            }
            return false;
        });
}

// True means the point now passes every condition, whether it moved or not. On false it has only
// been clamped.
bool FindNearestConnectedCell(MapTerrainTable& terrain, FPPoint<std::int32_t>& point,
                              const FPPoint<std::int32_t>& reference, int movementType, int variant,
                              bool avoidCrossings, int limit, const FPPoint<std::int32_t>& centre)
{
    ReachableClamp(terrain, point);
    const CPtr<const MapMovementTable> table = terrain.GetMovementTable(movementType, variant);
    if (table == nullptr)
        return false;
    auto passes = [&](const ReachablePoint& candidate) {
        if (avoidCrossings && terrain.HasBridgeOrFerryAt(candidate))
            return false;
        // A null centre switches the distance limit off.
        if (!ReachableIsNull(centre) && candidate.IsFartherThan(centre, limit))
            return false;
        return table->AreConnected(candidate, reference);
    };
    if (table->IsSetAt(point) && passes(point))
        return true;
    std::vector<ReachablePoint> candidates;
    bool found = false;
    ReachableWalkEnterable(
        terrain, *table, point,
        [&](const ReachablePoint& candidate) {
            if (passes(candidate))
                candidates.push_back(candidate);
            return false;
        },
        [&] {
            if (candidates.empty())
                return false;
            point = ReachableChooseNearest(candidates, reference);
            found = true;
            return true;
        });
    return found;
}

bool FindNearestReachableLocation(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType,
                                  const ReachableLocationRequest& request)
{
    // Compared before clamping and before any table is fetched, so a point equal to the start is
    // accepted untouched.
    if (!ReachableIsNull(request.start) && request.start == point)
        return true;
    const CPtr<const MapMovementTable> table = terrain.GetMovementTable(movementType, request.variant);
    if (table == nullptr) {
        ReachableClamp(terrain, point);
        return false;
    }
    return FindNearestReachableLocation(terrain, point, movementType, request, *table);
}

bool FindNearestReachableLocation(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType,
                                  const ReachableLocationRequest& request, const MapMovementTable& tableIn)
{
    const ReachablePoint& start = request.start;
    const bool hasStart = !ReachableIsNull(start);
    if (hasStart && start == point)
        return true;
    ReachableClamp(terrain, point);
    const MapMovementTable* table = &tableIn;
    // The tables come as a whole set: with one of the type's tables in hand,
    // the one without crossings exists too. It is fetched only for a second
    // point, the one thing it serves.
    CPtr<const MapMovementTable> connection;
    // A copy, because snapping may move it while the request stays constant.
    ReachablePoint second = request.secondPoint;
    if (!ReachableIsNull(second)) {
        connection = terrain.GetMovementTable(movementType, 1);
        if (connection == nullptr)
            return false;
        if (!connection->IsSetAt(second))
            SnapToPassableCell(terrain, second, movementType, 0);
    }
    // Read after the snap. When it is true the connection table was fetched and checked above,
    // which is what lets qualifies use that pointer without a test.
    const bool hasSecond = !ReachableIsNull(second);

    if (hasStart && !table->IsSetAt(start))
        return false;

    // Called only when there is a start. A limit or an exclusion radius of 0 switches that
    // condition off.
    auto qualifies = [&](const ReachablePoint& candidate) {
        if (request.notAtStart && candidate == start)
            return false;
        if (!table->AreConnected(candidate, start))
            return false;
        if (hasSecond && !connection->AreConnected(candidate, second))
            return false;
        if (request.limit != 0 && candidate.IsFartherThan(request.centre, request.limit))
            return false;
        if (request.exclusionRadius != 0 &&
            ReachableIsNearAnyPoint(candidate, request.exclusionList, request.exclusionRadius))
            return false;
        return true;
    };

    // Set when the start itself qualifies. It is held back as a fallback, so another qualifying
    // cell of the same ring is preferred to it.
    bool startQualified = false;
    if (table->IsSetAt(point)) {
        if (!hasStart) {
            if (!ReachableIsNull(point))
                return true;
            startQualified = true;
        } else if (qualifies(point)) {
            if (point == start)
                startQualified = true;
            else
                return true;
        }
    }

    std::vector<ReachablePoint> candidates;
    bool found = false;
    ReachableWalkEnterable(
        terrain, *table, point,
        [&](const ReachablePoint& candidate) {
            // Without a start, enterable is enough: the second point, limit and exclusions are not
            // applied.
            if (!hasStart) {
                candidates.push_back(candidate);
            } else if (qualifies(candidate)) {
                if (candidate == start)
                    startQualified = true;
                else
                    candidates.push_back(candidate);
            }
            return false;
        },
        [&] {
            if (candidates.empty()) {
                // No other cell qualified up to this ring. A qualifying start ends the walk here;
                // otherwise the next ring is tried.
                if (!startQualified)
                    return false;
                point = start;
                ReachableClamp(terrain, point);
                found = true;
                return true;
            }
            // Nearness is measured from the start, not from the point asked for, so among cells of
            // one ring the one closest to the start wins.
            point = ReachableChooseNearest(candidates, start);
            found = true;
            return true;
        });
    return found;
}

void FindEnterablePointOnLine(MapTerrainTable& terrain, int movementType, const FPPoint<std::int32_t>& from,
                              FPPoint<std::int32_t>& to, bool backFromDestination, int variant)
{
    // Works on a copy, so a missing table leaves the caller's point untouched, not even clamped.
    ReachablePoint destination = to;
    ReachableClamp(terrain, destination);
    const CPtr<const MapMovementTable> table = terrain.GetMovementTable(movementType, variant);
    if (table == nullptr)
        return;
    const MapRouteFinder finder(terrain);
    FPRouteOutput line;
    std::vector<ReachablePoint> samples;
    ReachablePoint result = destination;
    // Forward, the line runs from the origin and the result is the end of its passable run, so
    // ground beyond a gap is not considered.
    if (!backFromDestination) {
        finder.BuildStraightLine(from, destination, samples);
        line.GetPoints().assign(samples.begin(), samples.end());
        // Backward, an enterable destination is kept as it is. Otherwise the line is sampled from
        // the destination towards the origin, so the first passable sample is the one closest to
        // the destination.
        result = line.GetPoints()[static_cast<std::size_t>(line.FindEndOfPassableRun(*table))];
    } else if (!table->IsSetAt(destination)) {
        finder.BuildStraightLine(destination, from, samples);
        line.GetPoints().assign(samples.begin(), samples.end());
        result = line.GetPoints()[static_cast<std::size_t>(line.FindFirstPassablePoint(*table))];
    }
    ReachableClamp(terrain, result);
    to = result;
}
