#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <span>
#include <vector>

class FPRouteInput;
class FPRouteOutput;
class ScenRealForce;

// The road questions the supply system asks of the map: a route request for
// a unit between two points, the grid search over it, a random reachable
// point beside a place, and the enemy's strength at a point.

// Supply columns accept a third of the threat a plain transport would: the
// threat divisor of their route requests (PrepareSupplyRouteSearch).
inline constexpr CPodFloat kSupplyRouteThreatDivisor = CPodFloat(3.0);

// The terrain-cost search into the route; false (route emptied) without a
// terrain table or a road.
bool RunSupplyPathSearch(const FPRouteInput& request, FPRouteOutput& route);

// RunSupplyPathSearch for each request (routes[i], found[i]), the same
// results, with the searches that leave one place shared.
void RunSupplyPathSearches(std::span<const FPRouteInput> requests, std::span<FPRouteOutput> routes,
                           std::vector<bool>& found);

// One of the cell centres around the location that the movement type can
// enter and reach from it, none equal to either point to avoid, chosen with
// one draw when there are any; the location itself when there are none.
FPPoint<std::int32_t> PickReachablePointNear(const FPPoint<std::int32_t>& location, std::int32_t movementType,
                                             const FPPoint<std::int32_t>& avoid);

// Whether `to` can be reached from `from` with the movement type.
bool IsSupplyPointReachable(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to,
                            std::int32_t movementType);

// The first influence layer of the force's enemy side at the point's cell;
// 0 without an enemy or outside its map.
std::int32_t GetEnemyThreatAt(const ScenRealForce* force, const FPPoint<std::int32_t>& point);
