#pragma once

#include "pod/CPodFloat.h"

// The chance a headquarters commits to an attack at the force ratio: from
// 1.0 above 10 down to 0.005 at a quarter or less.
CPodFloat ChanceFromForceRatio(CPodFloat ratio);
