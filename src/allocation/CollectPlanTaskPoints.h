#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

class ScenMissionPlan;

// The places a mission's forces are headed for, in the plan's task order: up
// to five (three for a short list), each task's location, or the first point
// of the route of a delay or withdrawal that has one. Tasks without a
// location are passed over.
void CollectPlanTaskPoints(std::vector<FPPoint<std::int32_t>>& points, const ScenMissionPlan& plan, bool shortList);
