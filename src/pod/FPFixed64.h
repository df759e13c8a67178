#ifndef TARVEX_POD_FPFIXED64_H
#define TARVEX_POD_FPFIXED64_H

#include "pod/CPodFloat.h"

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>

// A transient signed Q47.16 fixed-point value for intermediate products and
// quotients that need more range or precision than a CPodFloat. Never stored.
// Arithmetic wraps in two's complement; nothing here is undefined behaviour.
class FPFixed64 {
public:
    static constexpr int kFractionBits = 16;

    constexpr FPFixed64() = default;
    constexpr FPFixed64(int n) : value_(ShiftUp(static_cast<uint64_t>(static_cast<int64_t>(n)))) {}
    constexpr FPFixed64(int64_t n) : value_(ShiftUp(static_cast<uint64_t>(n))) {}
    constexpr FPFixed64(unsigned n) : value_(ShiftUp(static_cast<uint64_t>(n))) {}
    constexpr FPFixed64(double x) : value_(FromDoubleValue(x)) {}
    constexpr FPFixed64(CPodFloat f) : value_(int64_t{f.GetRaw()} * 16) {}

    static constexpr FPFixed64 FromValue(int64_t value) { FPFixed64 f; f.value_ = value; return f; }
    constexpr int64_t GetValue() const { return value_; }

    constexpr CPodFloat ToCPodFloat() const { return CPodFloat::FromRaw(CPodFloat::Wrap(value_ >> 4)); }
    // The floor of the value, low 32 bits.
    constexpr int ToInt() const { return CPodFloat::Wrap(value_ >> kFractionBits); }
    static constexpr int Truncate(FPFixed64 f) { return f.ToInt(); }
    // Only for reports and drawing.
    double ToDouble() const { return static_cast<double>(value_) / 65536.0; }

    friend constexpr bool operator==(FPFixed64 a, FPFixed64 b) { return a.value_ == b.value_; }
    friend constexpr auto operator<=>(FPFixed64 a, FPFixed64 b) { return a.value_ <=> b.value_; }

    friend constexpr FPFixed64 operator+(FPFixed64 a, FPFixed64 b)
    {
        return FromValue(static_cast<int64_t>(static_cast<uint64_t>(a.value_) + static_cast<uint64_t>(b.value_)));
    }
    friend constexpr FPFixed64 operator-(FPFixed64 a, FPFixed64 b)
    {
        return FromValue(static_cast<int64_t>(static_cast<uint64_t>(a.value_) - static_cast<uint64_t>(b.value_)));
    }
    friend constexpr FPFixed64 operator-(FPFixed64 a)
    {
        return FromValue(static_cast<int64_t>(0 - static_cast<uint64_t>(a.value_)));
    }
    friend constexpr FPFixed64 operator*(FPFixed64 a, FPFixed64 b);
    friend constexpr FPFixed64 operator/(FPFixed64 a, FPFixed64 b);

    constexpr FPFixed64& operator+=(FPFixed64 b) { return *this = *this + b; }
    constexpr FPFixed64& operator-=(FPFixed64 b) { return *this = *this - b; }
    constexpr FPFixed64& operator*=(FPFixed64 b) { return *this = *this * b; }
    constexpr FPFixed64& operator/=(FPFixed64 b) { return *this = *this / b; }

private:
    static constexpr int64_t ShiftUp(uint64_t n) { return static_cast<int64_t>(n << kFractionBits); }

    static constexpr int64_t FromDoubleValue(double x)
    {
        const double scaled = x * 65536.0 + 0.5;
        if (!(scaled == scaled))
            return 0;
        // Beyond the int64 range the conversion would be undefined.
        if (scaled >= 9223372036854775808.0)
            return std::numeric_limits<int64_t>::max();
        if (scaled < -9223372036854775808.0)
            return std::numeric_limits<int64_t>::min();
        return static_cast<int64_t>(scaled);
    }

    int64_t value_ = 0;
};

static_assert(sizeof(FPFixed64) == 8);

namespace FPFixed64Detail {
// Smallest n with magnitude <= 2^n; 0 for 0 and 1.
constexpr int Size(uint64_t magnitude)
{
    return magnitude <= 1 ? 0 : std::bit_width(magnitude - 1);
}
} // namespace FPFixed64Detail

// Keeps as much precision as 64 bits allow by choosing, from the sizes of the
// operands, where the 16 surplus fraction bits are dropped.
constexpr FPFixed64 FPFixed64Multiply(FPFixed64 a, FPFixed64 b)
{
    const int64_t av = a.GetValue();
    const int64_t bv = b.GetValue();
    const bool negative = (av < 0 && bv > 0) || (av > 0 && bv < 0);
    const uint64_t A = av < 0 ? 0 - static_cast<uint64_t>(av) : static_cast<uint64_t>(av);
    const uint64_t B = bv < 0 ? 0 - static_cast<uint64_t>(bv) : static_cast<uint64_t>(bv);
    const int sizeA = FPFixed64Detail::Size(A);
    const int sizeB = FPFixed64Detail::Size(B);
    const int sum = sizeA + sizeB;
    uint64_t product;
    if (sum < 48)
        product = (A * B) >> 16;
    else if (sum < 64)
        product = sizeA > sizeB ? (A >> 16) * B : (B >> 16) * A;
    else if (sum < 80)
        product = ((A >> 16) * (B >> 16)) << 16;
    else
        product = (A * B) >> 16; // does not fit: the low 64 bits, wrapped
    return FPFixed64::FromValue(static_cast<int64_t>(negative ? 0 - product : product));
}

// (a << 16) / b, truncated toward zero. A zero divisor never traps: it gives
// the largest value of the dividend's sign, and 0 for 0 / 0.
constexpr FPFixed64 FPFixed64Divide(FPFixed64 a, FPFixed64 b)
{
    const int64_t num = static_cast<int64_t>(static_cast<uint64_t>(a.GetValue()) << 16);
    const int64_t den = b.GetValue();
    if (den == 0)
        return FPFixed64::FromValue(num > 0 ? std::numeric_limits<int64_t>::max()
                                    : num < 0 ? -std::numeric_limits<int64_t>::max() : 0);
    if (den == -1) // -2^63 / -1 would trap; negation wraps instead
        return FPFixed64::FromValue(static_cast<int64_t>(0 - static_cast<uint64_t>(num)));
    return FPFixed64::FromValue(num / den);
}

constexpr FPFixed64 operator*(FPFixed64 a, FPFixed64 b) { return FPFixed64Multiply(a, b); }
constexpr FPFixed64 operator/(FPFixed64 a, FPFixed64 b) { return FPFixed64Divide(a, b); }

constexpr FPFixed64 CPodFloat::ToFixed64() const { return FPFixed64(*this); }

#endif
