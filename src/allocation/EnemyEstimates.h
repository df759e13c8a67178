#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenIntelEnemyForce;

// Estimates over a list of known enemies and over a group's sub-groups, for
// the doctrines and plan doctrines that aim a counter-move.

// Where the enemies are, weighted by their men, as one point the last listed
// non-foot movement type among them (foot when none) can enter: when that
// type cannot enter the mean's cell, the point moves along the line towards
// the reference to the first cell it can. The reference point itself when
// the list is empty or holds no men at all.
FPPoint<std::int32_t> GetEnemyCentroid(const std::vector<const ScenIntelEnemyForce*>& enemies,
                                       const FPPoint<std::int32_t>& reference);

// The mean over the enemies of the larger of each one's current speed and
// its establishment's stored second speed (no cap for vehicles); never below
// 1.0, and 1.0 for an empty list.
CPodFloat GetAverageEnemySpeed(const std::vector<const ScenIntelEnemyForce*>& enemies);

// The first of the slowest enemies by their establishment's speed of the
// kind (0 or 1); null for an empty list.
const ScenIntelEnemyForce* SelectLowestRatedEnemy(const std::vector<const ScenIntelEnemyForce*>& enemies,
                                                  std::int32_t speedKind);

// The mean distance (truncated) from the point to the heads of the group's
// sub-groups, one per child of its head; the head's own distance when it has
// no child; 0 for a group without a head.
std::int32_t GetAverageSubGroupDistance(const ScenForceGroup& group, const FPPoint<std::int32_t>& point);
