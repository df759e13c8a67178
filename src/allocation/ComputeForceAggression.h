#pragma once

#include "pod/CPodFloat.h"

class ScenForceGroupValues;
class ScenRealForce;
class ScenTask;

// How keen a force is to close with the enemy, a mean of fractions 0..1. A
// commander's three ratings (determination, aggression, leadership) always
// enter it; a missing commander counts as an average one (0.5 each).

// The unit's morale, aggression and cohesion and its commander's ratings;
// with a task, also the task's aggression and accepted losses (the mean of
// eight terms, else of six). 0 without a unit.
void ComputeForceAggression(CPodFloat& aggression, const ScenRealForce* unit, const ScenTask* task);

// The group's mean morale, aggression and cohesion with the commander of
// the force that leads it.
CPodFloat ComputeGroupAggression(const ScenRealForce& force, const ScenForceGroupValues& values);

// The task's group's mean morale, aggression and cohesion, the commander of
// the task's force, and the task's aggression and accepted losses. 0 for a
// task without a force group.
CPodFloat ComputeTaskAggression(const ScenTask& task);
