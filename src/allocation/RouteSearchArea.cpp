/*
 * Turns a list of route points into one square around each point and a single rectangle that the
 * search squares of the leading points have in common. The work is done on WideRect, and ToRect
 * narrows the edges to 32 bits only after they are clipped to the map. Edges are inclusive, so a
 * rectangle with left equal to right is not empty.
 */
#include "allocation/RouteSearchArea.h"

#include "map/Map.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

namespace
{
using Point = FPPoint<std::int32_t>;
using Rect = FPRect<std::int32_t>;

// Edges in 64 bits: a point near the range's end plus a half-size must not
// overflow before the clip brings it back.
struct WideRect
{
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = -1;
    std::int64_t bottom = -1;

    bool IsEmpty() const { return left > right || top > bottom; }
};

WideRect SquareAround(const Point& point, std::int32_t half)
{
    // A negative half-size counts as 0 and gives just the point itself.
    const std::int64_t h = half < 0 ? 0 : half;
    return {std::int64_t{point.x} - h, std::int64_t{point.y} - h, std::int64_t{point.x} + h,
            std::int64_t{point.y} + h};
}

WideRect Intersect(const WideRect& a, const WideRect& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

Rect ToRect(const WideRect& wide)
{
    return Rect(static_cast<std::int32_t>(wide.left), static_cast<std::int32_t>(wide.top),
                static_cast<std::int32_t>(wide.right), static_cast<std::int32_t>(wide.bottom));
}
} // namespace

void BuildRouteSearchArea(const std::vector<FPPoint<std::int32_t>>& routePoints, std::int32_t squareHalf,
                          std::int32_t searchHalf, std::vector<FPRect<std::int32_t>>& squares,
                          FPRect<std::int32_t>& rectangle)
{
    squares.clear();
    rectangle = ToRect(WideRect());
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr;
    if (map == nullptr || routePoints.empty())
        return;
    const WideRect mapArea{0, 0, std::int64_t{map->GetSize().cx} - 1, std::int64_t{map->GetSize().cy} - 1};
    // A point off the map adds an empty square rather than none, so squares[i] stays matched to
    // routePoints[i].
    for (const Point& point : routePoints)
        squares.push_back(ToRect(Intersect(SquareAround(point, squareHalf), mapArea)));

    WideRect search = SquareAround(routePoints.front(), searchHalf);
    for (std::size_t i = 1; i < routePoints.size(); ++i) {
        const WideRect narrowed = Intersect(search, SquareAround(routePoints[i], searchHalf));
        // Stops at the first point that shares no ground with the rest and keeps the area found so
        // far. With a half-size of 1000 and x at 0, 1500 and 3000, the range narrows to 500..1000,
        // and the third point ends the loop.
        if (narrowed.IsEmpty())
            break;
        search = narrowed;
    }
    const WideRect clipped = Intersect(search, mapArea);
    if (!clipped.IsEmpty())
        rectangle = ToRect(clipped);
}
