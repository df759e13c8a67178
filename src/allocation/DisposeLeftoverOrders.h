#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"

#include <cstdint>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;

// The orders a forces-to-tasks allocation gives the forces no task took:
// a Defend task in the mission plan for the group (the value is its
// formation type: 10 defends where it stands), apart from the main group,
// or a standing Defend mission of the headquarters for the group, at the
// location until the time, which the headquarters then hands to the group's
// head with its other missions.
void AddLeftoverDefendTask(ScenMissionPlan& plan, ScenForceGroup& group, std::int32_t value);
void PlanLeftoverStandingTask(ScenRealForce& headquarters, ScenForceGroup& group,
                              const FPPoint<std::int32_t>& location, FPDateTime time, std::int32_t reactionStatus);
