#pragma once

#include "foundation/FPSize.h"
#include "pod/CPodArchive.h"
#include "pod/CPodFloat.h"
#include "pod/CPodStorable.h"

#include <cstdint>

// A bearing (CPodFloat radians) and a distance. Bearing b and distance d
// stand for the offset (-sin b * d, -cos b * d). Stored as the bearing's raw
// int32, then the distance, with no header.
template <class T>
class FPPolarCoord final : public CPodStorable {
public:
    CPodFloat bearing{};
    T distance{};

    constexpr FPPolarCoord() = default;
    constexpr FPPolarCoord(CPodFloat bearingValue, T distanceValue) : bearing(bearingValue), distance(distanceValue) {}

    void Serialize(CPodArchive& archive) override
    {
        archive.SerializeFloat(bearing);
        FPGeometryDetail::SerializeCoordinate(archive, distance);
    }

    friend constexpr bool operator==(const FPPolarCoord& a, const FPPolarCoord& b)
    {
        return a.bearing == b.bearing && a.distance == b.distance;
    }

    // Turns the bearing by angle (no normalisation).
    void Rotate(const CPodFloat& angle) { bearing += angle; }
};
