#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class FPRouteOutput;
class ScenForceGroupValues;

// How fast a group moves and how long its moves take. Move rate 0 is the
// group's maximum road speed, 1 its normal one (the slowest member's).

// The group's speed in km/h over [from, to]: the slowest member's speed
// times the lower of the weather's movement factor (held to 0.33..1.0) and
// a state factor (held to 0.33..1.0) made of its size in the formation (the
// share of its men that moves), its fatigue and, when fewer than 70 % of
// its forces are steady line forces, its cohesion.
CPodFloat EstimateForceGroupMoveRate(const ScenForceGroupValues& values, CPodFloat share, std::int32_t moveRate,
                                     std::int32_t formationType, const FPDateTime& from, const FPDateTime& to);

// The time to cover the route at the slowest member's raw speed.
FPDuration EstimateRouteTravelTime(const ScenForceGroupValues& values, std::int32_t moveRate,
                                   const FPRouteOutput& route);

// The time to cover the route starting at `start` (at the earliest a minute
// from now; the zero time means a minute from now) at the group's estimated
// speed over the window the raw estimate spans, cut at the scenario's end.
FPDuration EstimateRouteTravelTimeFrom(const ScenForceGroupValues& values, std::int32_t moveRate,
                                       const FPRouteOutput& route, std::int32_t formationType,
                                       const FPDateTime& start);

// A quick estimate for a straight distance in metres: the distance at 40 %
// of the slowest member's speed, in whole minutes (truncated). A speed under
// one metre a minute gives the longest duration there is.
FPDuration EstimateMoveDuration(const ScenForceGroupValues& values, std::int32_t moveRate, std::int32_t distance);
