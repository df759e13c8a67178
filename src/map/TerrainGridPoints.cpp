/*
 * Lists the map points that lie a whole number of steps from a centre, within a radius or a
 * rectangle. Both queries clip their range to the map, move the lower corner onto the lattice with
 * FirstLatticeValue and then walk it row by row. Coordinates are worked in 64 bits, so that adding
 * a radius to a 32-bit centre cannot overflow, and narrowed only when a point is made. The
 * caller's list is never cleared.
 */
#include "map/TerrainGridPoints.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// The first lattice value (centre + i x step) not below the lower bound; the
// lattice stays aligned with the centre rather than with the map's edge.
std::int64_t FirstLatticeValue(std::int64_t centre, std::int64_t lowerBound, std::int64_t step)
{
    // Rounds the gap up to whole steps: centre 10, bound 25 and step 10 give 10 + 20 = 30. This
    // branch serves centres below 0.
    if (lowerBound >= centre)
        return centre + (lowerBound - centre + step - 1) / step * step;
    // Rounds the gap down, so the result stays at or above the bound: centre 25, bound 0 and step
    // 10 give 5.
    return centre - (centre - lowerBound) / step * step;
}

std::int64_t StepOrCellSize(std::int32_t step, std::int32_t cellSize)
{
    // At least 1 in every case; a step of 0 would divide by zero above and keep the loops from
    // advancing.
    return step > 0 ? step : std::max<std::int32_t>(cellSize, 1);
}

FPPoint<std::int32_t> MakePoint(std::int64_t x, std::int64_t y)
{
    return FPPoint<std::int32_t>(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}
} // namespace

std::int64_t TerrainGridPoints::GetOctagonalDistance(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b)
{
    const std::int64_t dx = std::abs(std::int64_t{a.x} - b.x);
    const std::int64_t dy = std::abs(std::int64_t{a.y} - b.y);
    // The half is truncated: dx 3 and dy 4 give 4 + 1 = 5.
    return std::max(dx, dy) + std::min(dx, dy) / 2;
}

void TerrainGridPoints::AppendInRadius(const FPSize<std::int32_t>& mapSize, std::int32_t cellSize,
                                       const FPPoint<std::int32_t>& centre, std::int32_t radius,
                                       std::vector<FPPoint<std::int32_t>>& points, std::int32_t step)
{
    if (radius < 0)
        return;
    const std::int64_t s = StepOrCellSize(step, cellSize);
    std::int64_t r = radius;
    // The lowest lattice value within the radius that is not below 0; a
    // centre outside the map starts at its own lattice value at or above 0.
    const std::int64_t x0 = FirstLatticeValue(centre.x, std::max<std::int64_t>(0, std::int64_t{centre.x} - r), s);
    const std::int64_t y0 = FirstLatticeValue(centre.y, std::max<std::int64_t>(0, std::int64_t{centre.y} - r), s);
    // An empty map puts the last value at -1, below any start, so the loops add nothing.
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{mapSize.cx} - 1, std::int64_t{centre.x} + r);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{mapSize.cy} - 1, std::int64_t{centre.y} + r);
    // Comes after the bounds are fixed, so only the distance test is relaxed and the walked box
    // stays the same. With step and radius 100, a diagonal neighbour is 100 + 50 = 150 away and
    // now passes.
    if (r >= s && r < s + s / 2)
        r = s + s / 2;
    for (std::int64_t y = y0; y <= y1; y += s)
        for (std::int64_t x = x0; x <= x1; x += s) {
            const FPPoint<std::int32_t> point = MakePoint(x, y);
            // Drops the corners of the box that lie outside the octagon.
            if (GetOctagonalDistance(point, centre) <= r)
                points.push_back(point);
        }
}

void TerrainGridPoints::AppendInRect(const FPSize<std::int32_t>& mapSize, std::int32_t cellSize,
                                     const FPPoint<std::int32_t>& centre, std::int32_t halfWidth,
                                     std::int32_t halfHeight, std::vector<FPPoint<std::int32_t>>& points,
                                     std::int32_t step)
{
    // A half extent of 0 is valid and leaves a single row or column through the centre.
    if (halfWidth < 0 || halfHeight < 0)
        return;
    const std::int64_t s = StepOrCellSize(step, cellSize);
    const std::int64_t x0 = FirstLatticeValue(centre.x, std::max<std::int64_t>(0, std::int64_t{centre.x} - halfWidth), s);
    const std::int64_t y0 = FirstLatticeValue(centre.y, std::max<std::int64_t>(0, std::int64_t{centre.y} - halfHeight), s);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{mapSize.cx} - 1, std::int64_t{centre.x} + halfWidth);
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{mapSize.cy} - 1, std::int64_t{centre.y} + halfHeight);
    for (std::int64_t y = y0; y <= y1; y += s)
        for (std::int64_t x = x0; x <= x1; x += s)
            points.push_back(MakePoint(x, y));
}
