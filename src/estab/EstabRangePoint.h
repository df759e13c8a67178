#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// One point of a fire table: at this range (metres) this fraction of rounds is
// effective and this much armour (mm) is penetrated. Unused points have range 0.
struct EstabRangePoint
{
    std::int32_t range = 0;
    CPodFloat accuracy = CPodFloat(1);
    CPodFloat penetration;

    friend constexpr bool operator==(const EstabRangePoint&, const EstabRangePoint&) = default;
};
