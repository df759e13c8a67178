#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class ScenBaseForce;
class ScenRealForce;

// Fire kinds of EstimateFireRangeEffect.
inline constexpr std::int32_t kFireRangeAntiArmour = 1;
inline constexpr std::int32_t kFireRangeAntiPersonnel = 2;

// The two forces' footprint radii added: how near their centres may come
// before their ground touches.
std::int32_t SumFootprintRadii(const ScenBaseForce& a, const ScenBaseForce& b);

// The share of its close-range (100 m) firepower that the firer keeps at
// the target's distance (taken as at least 100 m), in the kind that suits
// the target: anti-armour (kind 1) against a hard target or against a mixed
// one that is not deployed, anti-personnel (kind 2) otherwise; the kind used
// goes to kind. 0 when the firer has no such fire; a target of another
// hardness leaves kind as it was and gives 0.
CPodFloat EstimateFireRangeEffect(const ScenRealForce& firer, const ScenRealForce& target, std::int32_t& kind);
