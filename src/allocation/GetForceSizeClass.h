#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class ScenForceGroupValues;
class ScenRealForce;

// How big a force is, and the small figures planners scale by its size. A
// size class runs from 0 (army group) to 8 (section), the scale of the
// establishment sizes; a class outside 0..8 reads the nearest entry of the
// staff and stock tables, 0 for the two ranges and 1.0 for the move factor.

// The size class of a personnel count: 0 from 80000 men, 1 from 40000,
// 2 from 20000, 3 from 6000, 4 from 1000, 5 from 250, 6 from 60, 7 from 15,
// 8 below.
std::int32_t GetForceSizeClass(std::int32_t personnel);

// The lowest factor to which an overloaded staff of the class falls.
CPodFloat GetMinStaffEfficiency(std::int32_t sizeClass);
// The load, as a multiple of the staff's capacity, at which that floor is
// reached.
CPodFloat GetStaffOverloadRatio(std::int32_t sizeClass);
// The depot stock multiplier of the class: 14 for an army group down to 1.
CPodFloat GetStandardStockLevelForSize(std::int32_t sizeClass);

// The distance at which a force of the size counts as in contact: by the
// class of the values' personnel when values are given (1500 m more for an
// armour-heavy group), else by the force's establishment size.
std::int32_t GetContactRangeForSize(const ScenRealForce& force, const ScenForceGroupValues* values);
// The same for the distance at which it engages.
std::int32_t GetEngagementRangeForSize(const ScenRealForce& force, const ScenForceGroupValues* values);

// How much the size of a group of that many men and its formation slow it,
// 0.7..1.0: the class's move factor times the formation's movement factor,
// lerped into 0.7..1.0.
CPodFloat GetFormationSizeMoveFactor(std::int32_t personnel, std::int32_t formationType);
