/*
 * Tests points against lists of points or circles, and works out the ground that a run of points
 * has in common. The tests stop at the first hit and give false for an empty list. The area
 * calculation builds a square round each point, clips it to the current scenario's map and
 * intersects it with what remains from the earlier points.
 */
#include "allocation/PlanningListUtilities.h"

#include "map/Map.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
using ReachPoint = FPPoint<std::int32_t>;
using ReachRect = FPRect<std::int32_t>;

// A square of the half-size round the point, its edges held within int32 so
// that a point near the range's end does not wrap.
ReachRect PlanningReachSquare(const ReachPoint& point, std::int32_t half)
{
    // A negative half-size counts as 0. The sums are done in 64 bits and only then clamped: x =
    // 2147483000 with a half-size of 1000 gives 2147484000, which is cut to 2147483647.
    const std::int64_t h = half < 0 ? 0 : half;
    const auto clampEdge = [](std::int64_t value) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    return ReachRect(clampEdge(std::int64_t{point.x} - h), clampEdge(std::int64_t{point.y} - h),
                     clampEdge(std::int64_t{point.x} + h), clampEdge(std::int64_t{point.y} + h));
}
// The overlap of two rectangles (the larger first corner, the smaller
// second corner on each axis); it may hold no area.
ReachRect PlanningReachIntersect(const ReachRect& a, const ReachRect& b)
{
    return ReachRect(std::max(a.GetLeft(), b.GetLeft()), std::max(a.GetTop(), b.GetTop()),
                     std::min(a.GetRight(), b.GetRight()), std::min(a.GetBottom(), b.GetBottom()));
}

// An extent below 1 on either axis: a rectangle one point wide holds no area.
bool PlanningReachIsEmpty(const ReachRect& rect)
{
    return rect.GetWidth() < 1 || rect.GetHeight() < 1;
}
} // namespace

bool IsPointListed(const FPPoint<std::int32_t>& point, const std::vector<FPPoint<std::int32_t>>& points)
{
    return std::find(points.begin(), points.end(), point) != points.end();
}

bool HasListedPointWithin(const FPPoint<std::int32_t>& point, const std::vector<FPPoint<std::int32_t>>& points,
                          std::int32_t distance)
{
    for (const ReachPoint& listed : points)
        if (!point.IsFartherThan(listed, distance))
            return true;
    return false;
}

bool HasListedPointCloserThan(const std::vector<FPPoint<std::int32_t>>& points, const FPPoint<std::int32_t>& a,
                              const FPPoint<std::int32_t>& b)
{
    // The limit is set by a alone; when a and b coincide it is 0, and no listed point can be
    // closer.
    const std::int32_t distance = a.DistanceTo(b);
    for (const ReachPoint& listed : points)
        if (b.IsWithinDistance(listed, distance))
            return true;
    return false;
}

bool IsInsideAnyCircle(const std::vector<PlanningCircle>& circles, const FPPoint<std::int32_t>& point)
{
    for (const PlanningCircle& circle : circles)
        if (!circle.centre.IsFartherThan(point, circle.radius))
            return true;
    return false;
}

void GetCommonReachArea(const std::vector<FPPoint<std::int32_t>>& points, std::int32_t squareRadius,
                        std::int32_t reach, FPRect<std::int32_t>& area, std::vector<FPRect<std::int32_t>>& squares)
{
    if (points.empty())
        return;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    // The full int32 range stands for no limit, so the same intersection code also serves when
    // there is no map.
    ReachRect mapRect(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::min(),
                      std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
    if (map != nullptr)
        mapRect = ReachRect(0, 0, map->GetSize().cx, map->GetSize().cy);

    ReachRect current;
    bool gap = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Runs for each point, even after a gap has been found, so the loop must not stop early:
        // the caller gets one square per point, in list order.
        squares.push_back(PlanningReachIntersect(PlanningReachSquare(points[i], squareRadius), mapRect));
        const ReachRect reachSquare = PlanningReachIntersect(PlanningReachSquare(points[i], reach), mapRect);
        if (i == 0) {
            // The first square is taken as it is, without the emptiness test that later ones go
            // through.
            current = reachSquare;
            continue;
        }
        if (gap)
            continue;
        // Kept apart from current so that an empty result does not overwrite the last usable area.
        // With reach 100 and x at 500, 600 and 900, current runs 400 to 600, then 500 to 600; the
        // third square starts at 800, misses it, and 500 to 600 stays.
        const ReachRect narrowed = PlanningReachIntersect(current, reachSquare);
        if (PlanningReachIsEmpty(narrowed))
            gap = true;
        else
            current = narrowed;
    }
    area = current;
}
