#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class ScenForceGroup;
class ScenMissionPlan;
class ScenTask;

// Whether a position search must not take the task's exact point as the
// place it aims for. A point on a bridge or ferry always is excluded. A group
// whose head holds a static defence, bunkers down (itself or a plan subject
// up its chain), rests, reorganises or refuels, or (with a task) is on an
// interim leg towards a point that holds no crossing or that it cannot
// enter, or works on a bridge, may take the point. Otherwise by the task
// type: a move's point is excluded when it is not where the head's mission
// route ends; a crossing to secure or deny always is; a defence only under a
// mission to secure or deny a crossing; any other type never is. A group
// without a head is excluded only on a crossing.
bool IsTargetPointExcluded(ScenMissionPlan* plan, std::int32_t taskType, ScenForceGroup* group, ScenTask* task,
                           const FPPoint<std::int32_t>& point);
