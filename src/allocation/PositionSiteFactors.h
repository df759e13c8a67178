#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class ScenRealForce;

// Factors that weigh a place a force might take up, shared by the position
// searches: how the ground rises or falls round it, how much cover lies round
// a covered place, and how crowded it already is with the side's own forces.

// 0.8 when the ground at `to` lies higher than at `from`, 1.2 when lower,
// 1.0 when level.
CPodFloat GetHeightAdvantageFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to);

// (1.0 + the height advantage of the point over each grid point within the
// radius) / the number of those points: near 1, above it on a rise. 1.0
// where the radius holds no grid point (or there is no terrain).
CPodFloat GetAreaHeightAdvantage(const FPPoint<std::int32_t>& point, std::int32_t radius);

// 1 + the covered share of the ground within the half frontage (1.0 to 2.0)
// for a covered point of a force that is neither a headquarters nor a base,
// with a half frontage below 700 m and a weapon range above 500 m; 1.0
// otherwise.
CPodFloat GetCoveredAreaFactor(const FPPoint<std::int32_t>& point, const ScenRealForce& force,
                               std::int32_t halfFrontage, std::int32_t weaponRange);

// 2.0, 1.75, 1.5, 1.33 or 1.25 as the force's side's own presence (influence
// layer 5) at the point's cell is above 1000, 500, 200, 100 or not.
CPodFloat GetOwnForceDensityFactor(const FPPoint<std::int32_t>& point, const ScenRealForce& force);
