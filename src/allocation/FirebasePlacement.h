#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// Where a mission's firebases stand and what they must cover. The mission
// planning chooses targets and positions with more care; until it does,
// these judge by the plan's objective and the guns' reach alone.

// The bearing of the task's axis of advance.
CPodFloat EstimateTaskAxis(const ScenTask& task);

// The points the plan's firebases must be able to shell: the objective's
// location (none when the plan has no located objective or mission).
std::vector<FPPoint<std::int32_t>> GetPlanFireTargets(const ScenMissionPlan& plan, bool liveOnly);

// Whether the firebase task's guns, set up at the task's location, no longer
// reach every target. referenceDistance receives the distance to the
// farthest target and range the guns' deployed reach (both 0 when there is
// nothing to judge: no force, no establishment or no targets).
bool IsFirebaseOutOfPosition(const ScenMissionPlan& plan, const ScenForceGroup* group, const ScenTask& firebase,
                             const std::vector<FPPoint<std::int32_t>>& targets, bool missionFound, CPodFloat axis,
                             std::int32_t& referenceDistance, std::int32_t& range);

// A new position for the firebase unit: on the line from the farthest
// target back toward the unit, range metres from that target, kept on the
// map. The null point when range is not positive or no target is given.
FPPoint<std::int32_t> FindFirebasePosition(const ScenMissionPlan& plan, const ScenRealForce& force,
                                           const std::vector<FPPoint<std::int32_t>>& targets,
                                           std::int32_t referenceDistance, std::int32_t range, CPodFloat axis);
