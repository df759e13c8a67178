#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"

#include <cstdint>
#include <vector>

// The area a side searches for sites along a route, on the current map.
// squares (replaced): for every route point, the square of half-size
// squareHalf around it. rectangle: the square of half-size searchHalf around
// the first point, narrowed by the same square around each later point in
// route order for as long as what is left stays non-empty (edges count, so
// squares that only touch leave their common edge). Everything is clipped to
// the map's units 0 .. size - 1; without route points, or without a map, the
// squares are none and the rectangle is empty (its right edge left of its
// left edge).
void BuildRouteSearchArea(const std::vector<FPPoint<std::int32_t>>& routePoints, std::int32_t squareHalf,
                          std::int32_t searchHalf, std::vector<FPRect<std::int32_t>>& squares,
                          FPRect<std::int32_t>& rectangle);
