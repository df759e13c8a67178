#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class FPRouteOutput;

// Turning a wanted point into one a force can reach: points beside a place
// and the first point of a route that a force can get close to.

// One of the grid points within a diagonal cell step of the point (neither
// the point nor `avoid`), each moved to the nearest location the movement
// type reaches from the point; among those that still differ from both, one
// is picked with one draw of the generator. The null point when none is left
// (or there is no terrain), and then nothing is drawn.
FPPoint<std::int32_t> FindReachableNeighbourPoint(const FPPoint<std::int32_t>& point, std::int32_t movementType,
                                                  const FPPoint<std::int32_t>& avoid);

// The first index from startIndex on whose route point has a location
// reachable from the route's last point (for the movement type) either at
// the point itself or within maxOffset of it; that location goes to found.
// The number of route points + 1, with found the null point, when none has,
// when the last point cannot be entered by the movement type, or when the
// type has no movement table.
std::int32_t FindFirstReachableRoutePoint(FPPoint<std::int32_t>& found, const FPRouteOutput& route,
                                          std::int32_t startIndex, std::int32_t movementType,
                                          std::int32_t maxOffset);
