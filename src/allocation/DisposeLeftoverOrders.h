#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"

#include <cstdint>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;

// The orders a forces-to-tasks allocation gives the forces no task took:
// a Defend task in the mission plan for the group, or a standing Defend task
// the headquarters plans for it. The least forms until the plan doctrines'
// Defend task and the headquarters' standing tasks exist: both leave the
// plan and the force as they are, so a leftover force keeps the task it has.
void AddLeftoverDefendTask(ScenMissionPlan& plan, ScenForceGroup& group, std::int32_t value);
void PlanLeftoverStandingTask(ScenRealForce& headquarters, ScenForceGroup& group,
                              const FPPoint<std::int32_t>& location, FPDateTime time, std::int32_t reactionStatus);
