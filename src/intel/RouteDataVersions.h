#pragma once

#include <cstdint>

// Data versions of the scenario database at which the stored form of a
// route grew, each named after what it added. Every version gate of the
// route records compares with one of these. They belong with the scenario
// database's other versions and move there when that header exists.
namespace RouteDataVersions
{
// A route stores the index of its first bridge or ferry.
inline constexpr std::int32_t kRouteVersionFirstCrossingIndex = 74;
// A route stores its result code.
inline constexpr std::int32_t kRouteVersionResultCode = 76;
// A route stores the movement kind of each leg.
inline constexpr std::int32_t kRouteVersionMovementKinds = 81;
// A route stores the sums and peaks of the second threat grid.
inline constexpr std::int32_t kRouteVersionSecondThreat = 92;
// A route stores the points before the crossing points it meets.
inline constexpr std::int32_t kRouteVersionCrossingApproaches = 128;
// A route stores where its first leg ends and its last leg starts.
inline constexpr std::int32_t kRouteVersionLegIndices = 132;
// A route stores its code points.
inline constexpr std::int32_t kRouteVersionCodePoints = 133;
// A task's route record stores the last code point passed.
inline constexpr std::int32_t kRouteVersionMarkedIndex = 150;
// A task's route record stores the formation-start index; from the stage
// indices on, the route output stores it instead.
inline constexpr std::int32_t kRouteVersionRecordFormationStart = 153;
// A route stores the two stage indices of a formation move.
inline constexpr std::int32_t kRouteVersionStageIndices = 164;
} // namespace RouteDataVersions
