#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class EstabWeapon;
class ScenBaseForce;
class ScenTask;

// The fire-rate level (0 slow, 1 normal, 2 rapid) at which the task's force
// fires `rate` rounds' worth of the weapon's fire table against the target
// at the point. The force's stock of the table's ammunition against its
// establishment's basic load sets an ammunition fraction; at half or less
// the force asks for resupply. At close quarters (the point within the two
// footprints, anti-armour or anti-personnel fire) it fires rapid unless
// short of ammunition, then normal. Otherwise it fires slow when short,
// else at the task's rate, with a normal rate raised to rapid by a generous
// ammunition allowance (2.0 or more) and lowered to slow by a sparing one
// (0.5 or less) when the stock is under three quarters. Without a weapon
// the stock is not weighed; without a task the rate is normal and nothing
// is weighed. Draws nothing.
std::int32_t ChooseRateOfFire(const ScenTask* task, std::int32_t table, const EstabWeapon* weapon, std::int32_t rate,
                              const ScenBaseForce* target, const FPPoint<std::int32_t>& point);
