#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

// One point of a sight profile: where along the observer-target line, and how
// visible that place is from the observer (0 to 1).
struct SightProfilePoint
{
    SightProfilePoint() = default;
    explicit SightProfilePoint(const FPPoint<std::int32_t>& where, CPodFloat visibility = CPodFloat())
        : point(where), value(visibility)
    {
    }

    FPPoint<std::int32_t> point;
    CPodFloat value;
};
