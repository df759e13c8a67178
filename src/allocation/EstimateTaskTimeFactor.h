#pragma once

#include "pod/CPodFloat.h"

class ScenForceGroupValues;
class ScenRealForce;

// How much longer than planned a force takes over a task, 0.75..2.0: its
// commander's determination (an average one without a commander) and its
// group's training, fatigue, cohesion and morale, each a factor; fatigue
// weighs most (0.75 fresh to 2.0 spent), the others 0.8 at best to 1.2 at
// worst.
CPodFloat EstimateTaskTimeFactor(const ScenRealForce& force, const ScenForceGroupValues& values);

// How hard the current weather of the scenario's region is on men,
// 1.0..3.0: 1.0 for clear weather on normal ground whatever the cold;
// otherwise the ground, the weather's kind and strength, the hour's
// temperature and the day's coldest each add a factor. 1.0 without a
// scenario or a weather region.
CPodFloat EstimateWeatherHardshipFactor();
