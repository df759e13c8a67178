#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPSize.h"

#include <cstdint>
#include <vector>

// The lattice of points the area queries visit: points spaced one step apart
// and aligned with the query's centre (centre + (i x step, j x step)), inside
// the map (0 <= x < width, 0 <= y < height). Points are appended to the
// caller's list, rows (y) ascending and x ascending within a row.
class TerrainGridPoints
{
public:
    // The octagonal distance max(dx, dy) + min(dx, dy) / 2 between two points.
    static std::int64_t GetOctagonalDistance(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b);

    // The lattice points within the octagonal radius of the centre. A radius
    // of at least one step but below one and a half steps is widened to one
    // and a half, so that one step also takes the diagonal neighbours. A step
    // below 1 means the cell size.
    static void AppendInRadius(const FPSize<std::int32_t>& mapSize, std::int32_t cellSize,
                               const FPPoint<std::int32_t>& centre, std::int32_t radius,
                               std::vector<FPPoint<std::int32_t>>& points, std::int32_t step);

    // Every lattice point of the rectangle centre +- (halfWidth, halfHeight).
    static void AppendInRect(const FPSize<std::int32_t>& mapSize, std::int32_t cellSize,
                             const FPPoint<std::int32_t>& centre, std::int32_t halfWidth, std::int32_t halfHeight,
                             std::vector<FPPoint<std::int32_t>>& points, std::int32_t step);
};
