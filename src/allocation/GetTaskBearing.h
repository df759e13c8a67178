#pragma once

#include "pod/CPodFloat.h"

class ScenTask;

// The direction a task faces, in radians as BearingCosine takes it: from its
// force to its location for a move, probe or attack, the opposite way for a
// delay or withdrawal (the force falls back from where it stands), else the
// task's own facing. A force already at the location faces as the task does.
CPodFloat GetTaskBearing(const ScenTask& task);
