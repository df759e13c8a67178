#ifndef TARVEX_POD_CPODFLOAT_H
#define TARVEX_POD_CPODFLOAT_H

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <type_traits>

class FPFixed64;

// The simulation's number: a signed Q19.12 fixed-point value in one int32.
// Every operation is integer arithmetic with a fixed rounding rule, so two
// machines in lockstep (and a replay) compute the same bits. Overflow wraps
// in two's complement and is never undefined behaviour.
class CPodFloat {
public:
    static constexpr int kFractionBits = 12;
    static constexpr int32_t kOne = 1 << kFractionBits;

    constexpr CPodFloat() = default;

    // From a decimal: (x * 4096 + 0.5) truncated toward zero. Negative values
    // therefore do not round to nearest (-0.3 gives raw -1228). Declare
    // constants constexpr so the conversion happens at compile time.
    constexpr CPodFloat(double x) : raw_(FromDoubleRaw(x)) {}

    // From a whole number: raw = n << 12 in 32 bits (wraps outside +-524287).
    constexpr CPodFloat(int n) : raw_(ShiftUp(n)) {}

    static constexpr CPodFloat FromRaw(int32_t raw) { CPodFloat f; f.raw_ = raw; return f; }

    // num / den with 12 fraction bits, truncated toward zero.
    static constexpr CPodFloat FromRatio(int32_t num, int32_t den)
    {
        return FromRaw(DivideWide(static_cast<int64_t>(num) * kOne, den));
    }

    constexpr int32_t GetRaw() const { return raw_; }

    // The floor of the value (arithmetic shift): -0.5 gives -1, 2.999 gives 2.
    constexpr int ToInt() const { return raw_ >> kFractionBits; }

    // Only for drawing and dumps: never in a simulation rule.
    float ToFloat() const { return static_cast<float>(raw_) / 4096.0f; }
    double ToDouble() const { return static_cast<double>(raw_) / 4096.0; }

    constexpr FPFixed64 ToFixed64() const; // defined in FPFixed64.h

    // --- CPodFloat with CPodFloat ---------------------------------------
    friend constexpr bool operator==(CPodFloat a, CPodFloat b) { return a.raw_ == b.raw_; }
    friend constexpr auto operator<=>(CPodFloat a, CPodFloat b) { return a.raw_ <=> b.raw_; }

    friend constexpr CPodFloat operator+(CPodFloat a, CPodFloat b) { return FromRaw(Wrap(int64_t{a.raw_} + b.raw_)); }
    friend constexpr CPodFloat operator-(CPodFloat a, CPodFloat b) { return FromRaw(Wrap(int64_t{a.raw_} - b.raw_)); }
    friend constexpr CPodFloat operator-(CPodFloat a) { return FromRaw(Wrap(-int64_t{a.raw_})); }

    // The 64-bit product shifted right by 12: floors, also for negatives.
    friend constexpr CPodFloat operator*(CPodFloat a, CPodFloat b)
    {
        return FromRaw(Wrap((int64_t{a.raw_} * b.raw_) >> kFractionBits));
    }

    // (a * 4096) / b in 64 bits, truncated toward zero.
    friend constexpr CPodFloat operator/(CPodFloat a, CPodFloat b)
    {
        return FromRaw(DivideWide(int64_t{a.raw_} * kOne, b.raw_));
    }

    constexpr CPodFloat& operator+=(CPodFloat b) { return *this = *this + b; }
    constexpr CPodFloat& operator-=(CPodFloat b) { return *this = *this - b; }
    constexpr CPodFloat& operator*=(CPodFloat b) { return *this = *this * b; }
    constexpr CPodFloat& operator/=(CPodFloat b) { return *this = *this / b; }

    // --- CPodFloat with a whole number (taken as a whole number) ---------
    // a * n is the plain 32-bit product of raw and n, no shift.
    friend constexpr CPodFloat operator*(CPodFloat a, int n) { return FromRaw(Wrap(int64_t{a.raw_} * n)); }
    friend constexpr CPodFloat operator*(int n, CPodFloat a) { return a * n; }
    constexpr CPodFloat& operator*=(int n) { return *this = *this * n; }

    friend constexpr CPodFloat operator+(CPodFloat a, int n) { return a + CPodFloat(n); }
    friend constexpr CPodFloat operator+(int n, CPodFloat a) { return CPodFloat(n) + a; }
    friend constexpr CPodFloat operator-(CPodFloat a, int n) { return a - CPodFloat(n); }
    friend constexpr CPodFloat operator-(int n, CPodFloat a) { return CPodFloat(n) - a; }
    constexpr CPodFloat& operator+=(int n) { return *this = *this + n; }
    constexpr CPodFloat& operator-=(int n) { return *this = *this - n; }

    friend constexpr CPodFloat operator/(CPodFloat a, int n) { return a / CPodFloat(n); }
    friend constexpr CPodFloat operator/(int n, CPodFloat a) { return CPodFloat(n) / a; }
    // Unlike a / n, this divides the raw value directly (truncating).
    constexpr CPodFloat& operator/=(int n) { raw_ = DivideNarrow(raw_, n); return *this; }

    // --- CPodFloat with a decimal ----------------------------------------
    // Without these, "a * 0.5" would pick the whole-number operator and
    // multiply by 0. A decimal is converted first, as a written rule means.
    template <std::floating_point D>
    friend constexpr CPodFloat operator*(CPodFloat a, D x) { return a * CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    friend constexpr CPodFloat operator*(D x, CPodFloat a) { return CPodFloat(static_cast<double>(x)) * a; }
    template <std::floating_point D>
    friend constexpr CPodFloat operator/(CPodFloat a, D x) { return a / CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    friend constexpr CPodFloat operator/(D x, CPodFloat a) { return CPodFloat(static_cast<double>(x)) / a; }
    template <std::floating_point D>
    friend constexpr CPodFloat operator+(CPodFloat a, D x) { return a + CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    friend constexpr CPodFloat operator+(D x, CPodFloat a) { return CPodFloat(static_cast<double>(x)) + a; }
    template <std::floating_point D>
    friend constexpr CPodFloat operator-(CPodFloat a, D x) { return a - CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    friend constexpr CPodFloat operator-(D x, CPodFloat a) { return CPodFloat(static_cast<double>(x)) - a; }
    template <std::floating_point D>
    constexpr CPodFloat& operator*=(D x) { return *this = *this * CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    constexpr CPodFloat& operator/=(D x) { return *this = *this / CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    constexpr CPodFloat& operator+=(D x) { return *this = *this + CPodFloat(static_cast<double>(x)); }
    template <std::floating_point D>
    constexpr CPodFloat& operator-=(D x) { return *this = *this - CPodFloat(static_cast<double>(x)); }

    // Low 32 bits of a wide intermediate, as the 32-bit arithmetic would give.
    static constexpr int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

    // Shared division rule of the fixed-point types: truncates toward zero.
    // A zero divisor never traps: it gives the largest value of the
    // dividend's sign (like an infinity), and 0 for 0 / 0.
    static constexpr int32_t DivideWide(int64_t num, int32_t den)
    {
        if (den == 0)
            return num > 0 ? std::numeric_limits<int32_t>::max()
                 : num < 0 ? -std::numeric_limits<int32_t>::max() : 0;
        return Wrap(num / den);
    }

private:
    static constexpr int32_t ShiftUp(int n) { return static_cast<int32_t>(static_cast<uint32_t>(n) << kFractionBits); }

    static constexpr int32_t DivideNarrow(int32_t num, int32_t den)
    {
        // -2^31 / -1 would trap; in 64 bits it wraps back to -2^31.
        return DivideWide(num, den);
    }

    static constexpr int32_t FromDoubleRaw(double x)
    {
        const double scaled = x * 4096.0 + 0.5;
        // Out-of-range decimals (and NaN) would be undefined to convert; they
        // never occur in the game's literals. Keep them defined: NaN is 0,
        // anything beyond +-2^62 saturates before the low 32 bits are kept.
        if (!(scaled == scaled))
            return 0;
        if (scaled >= 4611686018427387904.0)
            return Wrap(std::numeric_limits<int64_t>::max());
        if (scaled <= -4611686018427387904.0)
            return Wrap(std::numeric_limits<int64_t>::min());
        return Wrap(static_cast<int64_t>(scaled));
    }

    int32_t raw_ = 0;
};

static_assert(sizeof(CPodFloat) == 4);
static_assert(std::is_trivially_copyable_v<CPodFloat>);

// Writes the value as a decimal (for the object dumps).
std::ostream& operator<<(std::ostream& out, CPodFloat value);

// The value when it is greater than zero, else its negation (raw -2^31 stays).
constexpr CPodFloat abs(const CPodFloat& value)
{
    return value > CPodFloat() ? value : -value;
}

// The lower bound is tested first, so lo wins when lo > hi.
constexpr void Clamp(CPodFloat lo, CPodFloat& value, CPodFloat hi)
{
    if (value < lo)
        value = lo;
    else if (value > hi)
        value = hi;
}

template <std::integral T>
constexpr void Clamp(T lo, T& value, T hi)
{
    if (value < lo)
        value = lo;
    else if (value > hi)
        value = hi;
}

// The ceiling as a whole number.
constexpr int CPodFloatCeil(CPodFloat value)
{
    const int whole = value.ToInt();
    return (value - whole) != CPodFloat() ? (value + 1).ToInt() : whole;
}

// Linear interpolation from `from` (t = 0) to `to` (t = 1), t clamped to
// [0, 1]; invert == 1 runs t backwards. Falling scales are written with
// from <= to and invert = 1; with to < from the result is always `to`.
constexpr CPodFloat CPodFloatLerp(CPodFloat t, CPodFloat from, CPodFloat to, int invert)
{
    Clamp(CPodFloat(0), t, CPodFloat(1));
    if (invert == 1)
        t = CPodFloat(1) - t;
    const CPodFloat d = to - from;
    const CPodFloat p = d * t;
    return from + (p < d ? p : d);
}

// Nudges a fraction typed as a percentage (percent / 100.0, which can floor
// one percent low) in steps of 0.001 until it reads back as that percent.
CPodFloat CPodFloatMatchPercent(CPodFloat value, int percent);

#include "pod/FPFixed64.h"

#endif
