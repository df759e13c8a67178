#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class ScenBaseForce;
class ScenRealForce;

// Fire kinds of RelativeFirepowerAgainst.
inline constexpr std::int32_t kRelativeFireAntiArmour = 1;
inline constexpr std::int32_t kRelativeFireAntiPersonnel = 2;

// How the unit's fire against the target weighs against the target's fire
// against the unit, 0..1 (0.5 when they match): the unit's close-range fire
// of the kind that suits the target's class over the sum of both. The kind
// used goes to kind when given: anti-armour against a hard target, or
// against a mixed one when the unit's anti-armour fire is the greater;
// anti-personnel otherwise. 0 when the unit has no such fire.
CPodFloat RelativeFirepowerAgainst(const ScenRealForce& unit, const ScenBaseForce& target,
                                   std::int32_t* kind = nullptr);
