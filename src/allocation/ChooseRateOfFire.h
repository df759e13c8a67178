#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class EstabWeapon;
class ScenRealForce;
class ScenTask;

// The fire-rate level (0 sustained, 1 normal, 2 rapid) a weapon fires at in
// the task against the target at the point: the task's own rate of fire,
// normal without a task. The firer's stock and the target do not yet move
// it. Draws nothing.
std::int32_t ChooseRateOfFire(const ScenTask* task, std::int32_t table, const EstabWeapon* weapon, std::int32_t count,
                              const ScenRealForce* target, const FPPoint<std::int32_t>& point);
