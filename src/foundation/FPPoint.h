#pragma once

#include "foundation/FPMath.h"
#include "foundation/FPPolarCoord.h"
#include "foundation/FPSize.h"
#include "pod/CPodArchive.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

#include <concepts>
#include <cstdint>

// The quarter 0..3 of a compass octant 0..7: octants 0-1 give 0, 2-3 give 2,
// 4-5 give 3 and 6-7 give 1, so codes 0 and 3 are opposite quarters and 1
// and 2 the two beside them. An octant outside 0..7 counts round the compass.
constexpr int OctantToSector(int octant)
{
    constexpr int kOctantToSector[8] = {0, 0, 2, 2, 3, 3, 1, 1};
    return kOctantToSector[((octant % 8) + 8) % 8];
}

// A point: map units (int32_t metres, x east, y south) or CPodFloat. Stored
// as x, y with no header.
template <class T>
class FPPoint final : public CPodStorable {
public:
    T x{};
    T y{};

    constexpr FPPoint() = default;
    constexpr FPPoint(T xValue, T yValue) : x(xValue), y(yValue) {}
    constexpr explicit FPPoint(const FPSize<T>& size) : x(size.cx), y(size.cy) {}

    void Serialize(CPodArchive& archive) override
    {
        FPGeometryDetail::SerializeCoordinate(archive, x);
        FPGeometryDetail::SerializeCoordinate(archive, y);
    }

    // The offset a bearing and distance stand for, each product floored.
    explicit FPPoint(const FPPolarCoord<T>& polar)
    {
        const CPodFloat minusSin = -CPodFloatSin(polar.bearing);
        const CPodFloat minusCos = -CPodFloatCos(polar.bearing);
        if constexpr (std::same_as<T, int32_t>) {
            x = (minusSin * polar.distance).ToInt();
            y = (minusCos * polar.distance).ToInt();
        } else {
            x = minusSin * polar.distance;
            y = minusCos * polar.distance;
        }
    }

    friend constexpr bool operator==(const FPPoint& a, const FPPoint& b) { return a.x == b.x && a.y == b.y; }

    constexpr FPPoint operator+(const FPPoint& other) const
    {
        return FPPoint(FPGeometryDetail::Add(x, other.x), FPGeometryDetail::Add(y, other.y));
    }
    constexpr FPPoint operator+(const FPSize<T>& size) const
    {
        return FPPoint(FPGeometryDetail::Add(x, size.cx), FPGeometryDetail::Add(y, size.cy));
    }
    constexpr FPPoint& operator-=(const FPSize<T>& size)
    {
        x = FPGeometryDetail::Subtract(x, size.cx);
        y = FPGeometryDetail::Subtract(y, size.cy);
        return *this;
    }
    constexpr FPSize<T> operator-(const FPPoint& other) const
    {
        return FPSize<T>(FPGeometryDetail::Subtract(x, other.x), FPGeometryDetail::Subtract(y, other.y));
    }

    int DistanceTo(const FPPoint& other) const requires std::same_as<T, int32_t>
    {
        return (other - *this).GetLength();
    }
    bool IsWithinDistance(const FPPoint& other, int d) const requires std::same_as<T, int32_t>
    {
        return (other - *this).IsShorterThan(d);
    }
    bool IsFartherThan(const FPPoint& other, int d) const requires std::same_as<T, int32_t>
    {
        return (other - *this).IsFartherThan(d);
    }
    CPodFloat BearingTo(const FPPoint& other) const requires std::same_as<T, int32_t>
    {
        return (other - *this).GetBearing();
    }

    int GetOctant() const requires std::same_as<T, CPodFloat>
    {
        return FPSize<CPodFloat>(x, y).GetOctant();
    }

    // The quarter 0..3 of the vector: octants 0-1 give 0, 2-3 give 2, 4-5 give
    // 3 and 6-7 give 1, so 0 and 3 are opposite quarters.
    int GetSector() const requires std::same_as<T, CPodFloat>
    {
        return OctantToSector(GetOctant());
    }

    // Rotates the point in place: x' = x cos - y sin, y' = x sin + y cos.
    void Rotate(CPodFloat angle) requires std::same_as<T, CPodFloat>
    {
        const CPodFloat c = CPodFloatCos(angle);
        const CPodFloat s = CPodFloatSin(angle);
        const CPodFloat rotatedX = x * c - y * s;
        const CPodFloat rotatedY = x * s + y * c;
        x = rotatedX;
        y = rotatedY;
    }
};

// The system-wide "no point".
inline constexpr FPPoint<int32_t> FPNullPoint(-1, -1);

// The cosine of the angle between the bearing and the direction from -> to.
// Coincident points have no direction: the result is then 1.0.
CPodFloat BearingCosine(CPodFloat bearing, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to);

// True when `to` lies strictly ahead of `from` along the bearing (abeam is not).
bool IsAheadOnBearing(CPodFloat bearing, const FPPoint<int32_t>& from, const FPPoint<int32_t>& to);
