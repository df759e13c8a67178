#pragma once

#include "foundation/FPMath.h"
#include "pod/CPodArchive.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

#include <concepts>
#include <cstdint>

// Sums and differences of coordinates wrap like 32-bit integers instead of
// overflowing (map coordinates never come near the limit).
namespace FPGeometryDetail {
constexpr int32_t Add(int32_t a, int32_t b) { return CPodFloat::Wrap(int64_t{a} + b); }
constexpr int32_t Subtract(int32_t a, int32_t b) { return CPodFloat::Wrap(int64_t{a} - b); }
constexpr CPodFloat Add(CPodFloat a, CPodFloat b) { return a + b; }
constexpr CPodFloat Subtract(CPodFloat a, CPodFloat b) { return a - b; }

// Coordinates are stored as int32: whole map units, or a CPodFloat's raw value.
inline void SerializeCoordinate(CPodArchive& archive, int32_t& value) { archive.SerializeInt32(value); }
inline void SerializeCoordinate(CPodArchive& archive, CPodFloat& value) { archive.SerializeFloat(value); }
} // namespace FPGeometryDetail

// A difference of two points: map units (int32_t) or CPodFloat. Stored as
// cx, cy with no header.
template <class T>
class FPSize final : public CPodStorable {
public:
    T cx{};
    T cy{};

    constexpr FPSize() = default;
    constexpr FPSize(T cxValue, T cyValue) : cx(cxValue), cy(cyValue) {}

    void Serialize(CPodArchive& archive) override
    {
        FPGeometryDetail::SerializeCoordinate(archive, cx);
        FPGeometryDetail::SerializeCoordinate(archive, cy);
    }

    friend constexpr bool operator==(const FPSize& a, const FPSize& b) { return a.cx == b.cx && a.cy == b.cy; }

    // The length, floored to whole map units.
    int GetLength() const requires std::same_as<T, int32_t>
    {
        return CPodFloatHypot(CPodFloat(cx), CPodFloat(cy)).ToInt();
    }

    // The range test behind every range check: cheap rejections first, then
    // the exact length compared strictly.
    bool IsShorterThan(int d) const requires std::same_as<T, int32_t>
    {
        const int64_t x = cx;
        const int64_t y = cy;
        if (x <= -int64_t{d} || x >= d || y <= -int64_t{d} || y >= d)
            return false;
        if ((x < 0 ? -x : x) + (y < 0 ? -y : y) < d)
            return true;
        return CPodFloatHypotLess(CPodFloat(cx), CPodFloat(cy), CPodFloat(d));
    }

    // An offset exactly d long counts as farther when diagonal ((3, 4) against
    // 5) but not along an axis ((5, 0) against 5).
    bool IsFartherThan(int d) const requires std::same_as<T, int32_t>
    {
        const int64_t x = cx;
        const int64_t y = cy;
        if ((x < 0 ? -x : x) + (y < 0 ? -y : y) == d)
            return false;
        return !IsShorterThan(d);
    }

    // Bearing 0 points toward decreasing y, +pi/2 toward decreasing x. A zero
    // offset has bearing 0.
    CPodFloat GetBearing() const requires std::same_as<T, int32_t>
    {
        return CPodFloatAtan2(-CPodFloat(cx), -CPodFloat(cy));
    }

    // The octant 0..7 of the vector, clockwise from north-west of north; the
    // zero vector is octant 0.
    int GetOctant() const requires std::same_as<T, CPodFloat>
    {
        const CPodFloat zero;
        if (cx <= zero)
            return cy <= zero ? (-cx <= -cy ? 0 : 7) : (-cx <= cy ? 5 : 6);
        return cy <= zero ? (cx <= -cy ? 1 : 2) : (cx > cy ? 3 : 4);
    }
};
