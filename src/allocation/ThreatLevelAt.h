#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>

class ScenRealForce;

// The enemy fire the unit's side knows to cover the point, as the casualties
// the unit would expect to take there: the enemy's anti-personnel fire cover
// for a unit of men, its anti-armour fire cover for an armoured one (the
// greater for a mixed one), taken from the side's current influence map. 0
// without a side, a map or a cover value.
CPodFloat ExpectedCasualtiesAt(const FPPoint<std::int32_t>& point, const ScenRealForce& unit);

// How dangerous the point is for the unit, 0..1: the expected casualties
// there, lessened by the protection of the ground for the unit's deployment
// and formation, per 100 men (per head for a larger unit).
CPodFloat ThreatLevelAt(const FPPoint<std::int32_t>& point, const ScenRealForce& unit);
