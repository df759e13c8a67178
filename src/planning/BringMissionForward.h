#pragma once

#include "foundation/FPDuration.h"

#include <cstdint>

class ScenMissionPlan;

// The answer when a busy reserve finds no new end: the mission's own times
// and its plan tasks are moved all the same.
inline constexpr std::int32_t kRetimeBossTaskOver = 5;

// Pulls an attack that is ready early forward by the gain: the mission
// task's end and H-hour (never before the next minute), every live plan task,
// and, while the reserve is still on its way, the reserve (to end with the
// final reorganisation, or without one with the last attack it follows
// unless reservePath) with its preparatory tasks ending a minute before it
// starts. The answer is the largest of the plan tasks' shifts (whether the
// shift ended a subordinate's task or the unit's own), or
// kRetimeBossTaskOver. A plan without a mission task is left alone (0).
std::int32_t BringMissionForward(ScenMissionPlan* plan, FPDuration gain, bool reservePath);
