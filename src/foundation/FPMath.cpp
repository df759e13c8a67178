#include "foundation/FPMath.h"

#include <cstddef>
#include <utility>

namespace {

// The Newton iteration shared by the integer and vector roots: each pass
// takes the rounded mean of x and v / x until it stops moving.
uint32_t RootIteration(uint32_t v)
{
    uint32_t x = SqrtEstimate(v);
    uint32_t previous = 0;
    while (x != previous) {
        previous = x;
        x = (previous + v / previous + 1) / 2;
    }
    return previous;
}

// The table step 0..8191 of an angle. The division truncates toward zero
// before the wrap, so a negative angle is not a turn-shifted positive one.
uint32_t TurnStep(CPodFloat angle)
{
    const CPodFloat turns = angle / CPodFloat::FromRaw(kFPRoutineTurnRaw);
    return (static_cast<uint32_t>(turns.GetRaw()) * 2u) & 8191u;
}

CPodFloat FromQ16(int32_t v)
{
    return CPodFloat::FromRaw(v >> 4);
}

int32_t Table(uint32_t index)
{
    return static_cast<int32_t>(kFPCosineTable[index]);
}

} // namespace

CPodFloat CPodFloatCos(CPodFloat angle)
{
    const uint32_t b = TurnStep(angle);
    if (b < 2048)
        return FromQ16(Table(b));
    if (b < 4096)
        return FromQ16(-Table(4096 - b));
    if (b < 6144)
        return FromQ16(-Table(b - 4096));
    return FromQ16(Table(8192 - b));
}

CPodFloat CPodFloatSin(CPodFloat angle)
{
    const uint32_t b = TurnStep(angle);
    if (b < 2048)
        return FromQ16(Table(2048 - b));
    if (b < 4096)
        return FromQ16(Table(b - 2048));
    if (b < 6144)
        return FromQ16(-Table(6144 - b));
    return FromQ16(-Table(b - 6144));
}

CPodFloat CPodFloatAtan2(CPodFloat y, CPodFloat x)
{
    const bool xNegative = x < CPodFloat();
    const bool yNegative = y < CPodFloat();
    uint32_t X = xNegative ? 0u - static_cast<uint32_t>(x.GetRaw()) : static_cast<uint32_t>(x.GetRaw());
    uint32_t Y = yNegative ? 0u - static_cast<uint32_t>(y.GetRaw()) : static_cast<uint32_t>(y.GetRaw());
    if (X == 0 && Y == 0)
        return CPodFloat(); // the null vector: no direction, read as bearing 0
    const bool exchanged = Y > X;
    if (exchanged)
        std::swap(X, Y);
    while (Y >= 32768) {
        Y >>= 1;
        X >>= 1;
    }
    const uint32_t r = (Y * 65536u) / X; // tangent of the smaller angle, Q.16

    int32_t lo = 0;
    int32_t hi = 1025;
    while (lo < hi - 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (r < kFPTangentTable[static_cast<size_t>(mid)])
            hi = mid;
        else
            lo = mid;
    }
    int32_t k = lo;
    if (exchanged)
        k = 2048 - k;
    if (xNegative && !yNegative)
        k = 4096 - k;
    else if (xNegative && yNegative)
        k = k - 4096;
    else if (!xNegative && yNegative)
        k = -k;
    return CPodFloat::FromRaw(k * kFPRoutineTurnRaw / 8192);
}

uint32_t SqrtEstimate(uint32_t v)
{
    const auto& E = kFPSqrtEstimateTable;
    if (v >= (1u << 28))
        return E[v >> 24];
    if (v >= (1u << 24))
        return E[v >> 20] >> 2;
    if (v >= (1u << 20))
        return E[v >> 16] >> 4;
    if (v >= (1u << 16))
        return E[v >> 12] >> 6;
    if (v >= (1u << 12))
        return E[v >> 8] >> 8;
    if (v >= (1u << 8))
        return E[v >> 4] >> 10;
    if (v >= 16)
        return E[v] >> 12;
    return E[v << 4] >> 14;
}

int IntegerSqrt(int a)
{
    if (a <= 0)
        return 0;
    return static_cast<int>(RootIteration(static_cast<uint32_t>(a)));
}

uint64_t FloorSqrt(uint64_t a)
{
    // Digit by digit in base 4: each step settles one bit of the root.
    uint64_t root = 0;
    uint64_t bit = uint64_t{1} << 62;
    while (bit > a)
        bit >>= 2;
    while (bit != 0) {
        if (a >= root + bit) {
            a -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

CPodFloat CPodFloatSqrt(CPodFloat value)
{
    if (value.GetRaw() <= 0)
        return CPodFloat();
    return CPodFloat::FromRaw(IntegerSqrt(value.GetRaw()) << 6);
}

CPodFloat CPodFloatHypot(CPodFloat a, CPodFloat b)
{
    auto magnitude = [](CPodFloat f) {
        const int64_t raw = f.GetRaw();
        return static_cast<uint64_t>(raw < 0 ? -raw : raw);
    };
    uint64_t A = magnitude(a);
    uint64_t B = magnitude(b);
    int n = 0;
    while (A + B > 32768) {
        A >>= 1;
        B >>= 1;
        ++n;
    }
    const uint32_t s = static_cast<uint32_t>(A * A + B * B);
    const uint32_t r = RootIteration(s);
    // Lengths beyond the CPodFloat range wrap like every other overflow.
    return CPodFloat::FromRaw(static_cast<int32_t>(r << n));
}

bool CPodFloatHypotLess(CPodFloat a, CPodFloat b, CPodFloat c)
{
    return CPodFloatHypot(a, b) < c;
}

bool CPodFloatHypotGreater(CPodFloat a, CPodFloat b, CPodFloat c)
{
    return CPodFloatHypot(a, b) > c;
}

CPodFloat CPodFloatRadiansToDegrees(CPodFloat radians)
{
    return radians * 180 / FPPi;
}
