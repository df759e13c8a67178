#pragma once

#include "pod/CPodFloat.h"

class ScenForceGroupValues;
struct ScenStrengthCounts;

// A group's combat strength as a ratio to the counted opposition, each side's
// figures taken at its share (1.0 for whole forces): 20 when the counts hold
// no opposition, never below 0.05. For now the ratio of the group's elements
// (men, vehicles, heavy weapons) to the opposition's; the weighing of
// firepower, armour and quality joins it with the allocation's strength rules.
CPodFloat EstimateCombatStrength(const ScenForceGroupValues& values, const ScenStrengthCounts& counts,
                                 CPodFloat ownShare, CPodFloat enemyShare);
