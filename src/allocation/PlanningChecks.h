#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class ScenTask;

// The judgements planners and doctrines share before they press a force on.

// Whether the force of the task has lost enough cohesion to pause its task
// for rest or reorganisation. A force already refuelling, resting or
// reorganising never needs it. A force that entered play within the hour
// halts whenever its cohesion is below the threshold (0.5, or for a Move or
// Assault half its formation's first factor, never below 0.2); a force that
// has been in play longer halts for low cohesion, or when every one of its
// guard sub-groups in trouble is reorganising, resting or refuelling with at
// least one reorganising, only when its task allows rest, it is on no
// Attack, Probe, Reorg or Delay mission, its mission chain gives it no place
// to go and it is under no Withdraw, Reorg or Delay mission.
bool NeedsRestOrReorg(ScenTask& task);

// The odds of own to enemy strength that a task of the type asks for before
// planners commit to it; reduced gives the lower demand of a force that
// need only hold on. Any type outside the table answers 0.
CPodFloat GetTaskStrengthThreshold(std::int32_t taskType, bool reduced);
