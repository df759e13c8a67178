#pragma once

#include "foundation/FPSize.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// A bearing (CPodFloat radians) and a distance. Bearing b and distance d
// stand for the offset (-sin b * d, -cos b * d).
template <class T>
class FPPolarCoord {
public:
    CPodFloat bearing{};
    T distance{};

    constexpr FPPolarCoord() = default;
    constexpr FPPolarCoord(CPodFloat bearingValue, T distanceValue) : bearing(bearingValue), distance(distanceValue) {}

    friend constexpr bool operator==(const FPPolarCoord& a, const FPPolarCoord& b)
    {
        return a.bearing == b.bearing && a.distance == b.distance;
    }

    // Turns the bearing by angle (no normalisation).
    void Rotate(const CPodFloat& angle) { bearing += angle; }
};
