#pragma once

#include <cstdint>

class FPRouteOutput;
class ScenSide;
class ScenTask;

// Small questions and corrections of a plan task that the firebase planning
// shares with the planners.

// A bridge-building task covers at most a kilometre each way: a larger
// frontage or depth is cut to 1000 m. Tasks of every other type are left
// as they are.
void ClampBridgeTaskFootprint(ScenTask& task);

// Counting back from the route's last point, the first point farther than
// the distance from that last point around which the enemy holds or
// contests the ground (the side's dominant control within 500 m is 2 or 4);
// -1 when none does, for a distance of 0 or less, and for an empty route.
std::int32_t FindRoutePointByControl(const ScenSide& side, const FPRouteOutput& route, std::int32_t distance);
