#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// How well a unit fires for its deployment state and speed (km/h): an
// undeployed unit 0.5 at rest falling to 0.25 at 10 km/h and faster, one
// taking cover 0.5, any other state 1.0.
CPodFloat GetTargetPostureFactor(std::int32_t deployment, CPodFloat speed);
