#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

class MapMovementTable;
class MapTerrainTable;

// Moving a map point onto terrain a movement type can use: onto an enterable
// cell, onto a cell connected to a reference point, or onto a location
// reachable from a start. All of them walk rings of cells outward from the
// point's cell in one fixed order (top row, right column, bottom row, left
// column), so equally near candidates are decided the same way every time.
// The terrain table is the current scenario's; each point is clamped to the
// map on entry and before it is returned moved.

// What a reachable location must satisfy.
struct ReachableLocationRequest
{
    // The location must be reachable from here; the null point: no test.
    FPPoint<std::int32_t> start = FPNullPoint;
    // Movement-table variant for enterability and the connection to the start.
    std::int32_t variant = 0;
    // When not null, the location must also be connected to it in the variant-1 table.
    FPPoint<std::int32_t> secondPoint = FPNullPoint;
    // When not 0, the location lies within this many metres of the centre.
    std::int32_t limit = 0;
    FPPoint<std::int32_t> centre = FPNullPoint;
    // The start itself may not be returned from the ring search.
    bool notAtStart = false;
    // When not 0, locations this close to a point of the list are refused.
    std::int32_t exclusionRadius = 0;
    const std::vector<FPPoint<std::int32_t>>* exclusionList = nullptr;
};

// Visits the rings of cells around (column, row) outward, each in the walk
// order above, until the visitor asks to stop: visit(column, row) for each
// cell and ringDone() after each ring, both returning true to stop.
template <class Visit, class RingDone>
void WalkCellRings(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height, Visit visit,
                   RingDone ringDone);

// Leaves a point on an enterable cell where it is; else moves it to the
// centre of the first enterable cell of the ring walk.
void SnapToPassableCell(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType, int variant);

// The nearest enterable cell centre to the reference in the first ring that
// has one, preferring cells connected to the reference in the variant-1
// table when asked, and avoiding bridges and ferries when asked.
void FindNearestReachableCell(MapTerrainTable& terrain, FPPoint<std::int32_t>& point,
                              const FPPoint<std::int32_t>& reference, int movementType, int variant,
                              bool preferConnected, bool avoidCrossings);

// The nearest cell centre connected to the reference (and within limit
// metres of the centre, when a centre is given); false when none exists.
bool FindNearestConnectedCell(MapTerrainTable& terrain, FPPoint<std::int32_t>& point,
                              const FPPoint<std::int32_t>& reference, int movementType, int variant,
                              bool avoidCrossings, int limit, const FPPoint<std::int32_t>& centre);

// The nearest location to the start that satisfies the request; true when
// the point already does or was moved to one.
bool FindNearestReachableLocation(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType,
                                  const ReachableLocationRequest& request);
// The same with the movement table of the type and the request's variant
// already in hand (a caller that reads it for other work as well).
bool FindNearestReachableLocation(MapTerrainTable& terrain, FPPoint<std::int32_t>& point, int movementType,
                                  const ReachableLocationRequest& request, const MapMovementTable& table);

// Moves the destination along the line from `from`: to the end of the
// leading enterable run, or, backing from an unenterable destination, to the
// first enterable sample.
void FindEnterablePointOnLine(MapTerrainTable& terrain, int movementType, const FPPoint<std::int32_t>& from,
                              FPPoint<std::int32_t>& to, bool backFromDestination, int variant);

template <class Visit, class RingDone>
void WalkCellRings(std::int32_t column, std::int32_t row, std::int32_t width, std::int32_t height, Visit visit,
                   RingDone ringDone)
{
    auto larger = [](std::int32_t a, std::int32_t b) { return a > b ? a : b; };
    auto smaller = [](std::int32_t a, std::int32_t b) { return a < b ? a : b; };
    const std::int32_t reach = larger(larger(width - 1 - column, column), larger(height - 1 - row, row));
    // The top row and the right column start at 1, and both columns one row
    // above the ring: these bounds decide which cells are seen, and in which
    // order, and so decide ties.
    for (std::int32_t r = 1; r - 1 <= reach; ++r) {
        const std::int32_t top = row - r;
        if (top >= 0)
            for (std::int32_t i = larger(1, column - r); i <= smaller(width - 1, column + r); ++i)
                if (visit(i, top))
                    return;
        const std::int32_t right = column + r;
        if (right <= width - 1)
            for (std::int32_t j = larger(1, row - r - 1); j <= smaller(height - 1, row + r); ++j)
                if (visit(right, j))
                    return;
        const std::int32_t bottom = row + r;
        if (bottom <= height - 1)
            for (std::int32_t i = larger(0, column - r); i <= smaller(width - 1, column + r - 1); ++i)
                if (visit(i, bottom))
                    return;
        const std::int32_t left = column - r;
        if (left >= 0)
            for (std::int32_t j = larger(0, row - r - 1); j <= smaller(height - 1, row + r - 1); ++j)
                if (visit(left, j))
                    return;
        if (ringDone())
            return;
    }
}
