#include "pod/CPodFloat.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, CPodFloat value)
{
    return out << value.ToDouble();
}

CPodFloat CPodFloatMatchPercent(CPodFloat value, int percent)
{
    // Each step of raw 4 moves value * 100 by 400/4096 of a percent, so the
    // loop meets the target exactly. Past raw 2^31 / 100 the product wraps
    // and a far-off target could never be met: stop there instead of hanging.
    constexpr int32_t kStep = 4;
    constexpr int32_t kLimit = std::numeric_limits<int32_t>::max() / 100 - kStep;
    const CPodFloat hundred(100.0);
    auto reads = [&](CPodFloat v) { return (v * hundred).ToInt(); };
    const int current = reads(value);
    if (current < percent) {
        while (reads(value) != percent && value.GetRaw() <= kLimit)
            value += CPodFloat::FromRaw(kStep);
    } else if (current > percent) {
        while (reads(value) != percent && value.GetRaw() >= -kLimit)
            value -= CPodFloat::FromRaw(kStep);
    }
    return value;
}
