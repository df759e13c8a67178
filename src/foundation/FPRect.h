#pragma once

#include "foundation/FPPoint.h"
#include "pod/CPodArchive.h"
#include "pod/CPodStorable.h"

#include <cstdint>

// A rectangle of two corners, (left, top) and (right, bottom). It is not
// normalised: callers give the corners in that order. Stored as the two
// corners, each as a nested value: x1, y1, x2, y2.
template <class T>
class FPRect final : public CPodStorable {
public:
    FPPoint<T> topLeft{};
    FPPoint<T> bottomRight{};

    constexpr FPRect() = default;
    constexpr FPRect(const FPPoint<T>& first, const FPPoint<T>& second) : topLeft(first), bottomRight(second) {}
    constexpr FPRect(T left, T top, T right, T bottom) : topLeft(left, top), bottomRight(right, bottom) {}

    void Serialize(CPodArchive& archive) override
    {
        archive.SerializeStorable(topLeft);
        archive.SerializeStorable(bottomRight);
    }

    constexpr T GetLeft() const { return topLeft.x; }
    constexpr T GetTop() const { return topLeft.y; }
    constexpr T GetRight() const { return bottomRight.x; }
    constexpr T GetBottom() const { return bottomRight.y; }
    constexpr T GetWidth() const { return FPGeometryDetail::Subtract(GetRight(), GetLeft()); }
    constexpr T GetHeight() const { return FPGeometryDetail::Subtract(GetBottom(), GetTop()); }

    friend constexpr bool operator==(const FPRect& a, const FPRect& b)
    {
        return a.topLeft == b.topLeft && a.bottomRight == b.bottomRight;
    }

    // Strict on every side: rectangles that only touch do not intersect.
    constexpr bool Intersects(const FPRect& other) const
    {
        return other.GetLeft() < GetRight() && GetLeft() < other.GetRight() && other.GetTop() < GetBottom()
            && GetTop() < other.GetBottom();
    }

    // Edges included.
    constexpr bool Contains(const FPPoint<T>& point) const
    {
        return GetLeft() <= point.x && point.x <= GetRight() && GetTop() <= point.y && point.y <= GetBottom();
    }

    constexpr FPPoint<T> GetCentre() const requires std::same_as<T, int32_t>
    {
        return FPPoint<T>(CPodFloat::Wrap((int64_t{GetLeft()} + GetRight()) / 2),
                          CPodFloat::Wrap((int64_t{GetTop()} + GetBottom()) / 2));
    }

    // The first corner moves by -amount and the second by +amount on both axes.
    constexpr void Inflate(T amount)
    {
        topLeft -= FPSize<T>(amount, amount);
        bottomRight = bottomRight + FPSize<T>(amount, amount);
    }
};
