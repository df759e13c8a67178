#pragma once

#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"

// A position a side proposes for a unit to move to, with how good it is
// (higher is better) and whether it is to be taken at all. Sorted by the
// choosers: positions not blocked first, then the higher score, then by
// location x and y.
struct PositionCandidate
{
    FPPoint<std::int32_t> location = FPNullPoint;
    CPodFloat score;
    bool blocked = false;
    FPRouteOutput route;
};
