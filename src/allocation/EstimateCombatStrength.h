#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <vector>

class ScenForceGroupValues;
class ScenRealForce;
struct ScenStrengthCounts;

// How strong a force is against an enemy, as a ratio (1.0 even). The own
// side comes from a group's values, the enemy from strength counts (or
// both from counts); each side's figures are taken at its share (1.0 for
// whole forces). Counts past the fixed-point range are taken at its
// largest whole value, so a huge enemy never reads as a small one.

// Own power over the enemy's: anti-personnel fire (own direct fire at 100 m
// and indirect range, the enemy's fire at 100 m and a tenth of its men),
// each raised by the armour the other side's anti-armour fire cannot stop.
// 20 when the enemy has no power and the own side has some, 1 when neither
// has; 0.01 when only the enemy has.
CPodFloat EstimateForceRatio(const ScenForceGroupValues& values, const ScenStrengthCounts& counts, CPodFloat ownShare,
                             CPodFloat enemyShare);
// The same between two sets of counts, whole.
CPodFloat EstimateCountsRatio(const ScenStrengthCounts& a, const ScenStrengthCounts& b);

// The ratio adjusted by how the numbers of elements compare with it (the
// square root of elements over ratio, held to 0.25..4) and by quality (0.75
// at none to 1.25 from 0.4; 1.0 when quality is 0): never below 0.05, and
// 0.001 for a ratio of 0 or less.
CPodFloat CombineStrengthFactors(CPodFloat ratio, CPodFloat elementRatio, CPodFloat quality);

// The group's combat strength against the counts: 20 when the enemy's
// elements at its share come to nothing, never below 0.05.
CPodFloat EstimateCombatStrength(const ScenForceGroupValues& values, const ScenStrengthCounts& counts,
                                 CPodFloat ownShare, CPodFloat enemyShare);
// The same, but an enemy that comes to nothing is replaced by an assumed
// one: the default counts, or 30 % of the group itself when that is smaller.
CPodFloat AssessStrengthAgainstCounts(const ScenForceGroupValues& values, const ScenStrengthCounts& counts,
                                      CPodFloat ownShare, CPodFloat enemyShare);

// Counts a against counts b, with elements weighed at least 20 whenever a
// has any (so two equal forces score 4.0); never below 0.05.
CPodFloat EstimateCountsStrength(const ScenStrengthCounts& a, const ScenStrengthCounts& b);
// The two lists of forces counted and compared as above.
CPodFloat EstimateForceListsStrength(const std::vector<ScenRealForce*>& own, const std::vector<ScenRealForce*>& enemy);
// The ten counts of one force, as the lists above count them.
void AddForceStrengthCounts(ScenStrengthCounts& counts, const ScenRealForce& force);

// How dangerous the point is for the force, 0..1: its local value there
// against the known enemy fire, scaled by the ground's protection for its
// deployment and arm, per 100 men (per man for a larger force).
CPodFloat EstimateLocalThreatDensity(const FPPoint<std::int32_t>& point, const ScenRealForce& force);
