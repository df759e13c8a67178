#pragma once

#include "pod/CPodFloat.h"

class ScenRealForce;
class ScenTask;

// How aggressively the unit acts on the task (its current task when none is
// given): a fraction 0..1. For now the unit's own aggression rating; the
// commander's and the task's values join it with the planning doctrine.
void ComputeForceAggression(CPodFloat& aggression, const ScenRealForce* unit, const ScenTask* task);
