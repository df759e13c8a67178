#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// The task priority level (0 Max .. 4 Minimum) whose value in the constant
// tables lies nearest the priority; on equal differences the lower level
// number, so 1.75 shows as High and 0.375 as Low.
std::int32_t FindNearestTaskPriority(CPodFloat priority);
