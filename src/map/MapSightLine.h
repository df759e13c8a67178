#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

// A request for line of sight, filled by the caller: who looks at whom, in
// what weather and light, and what the target is doing. The footprint radii
// of the two forces are passed beside it.
class MapSightLine
{
public:
    static constexpr std::int32_t kDaylight = 6;
    static constexpr std::int32_t kRoadColumn = 1;
    // Target postures: the range at which cover hides a target grows with
    // how much it gives itself away.
    static constexpr std::int32_t kDeployed = 0;
    static constexpr std::int32_t kMoving = 1;
    static constexpr std::int32_t kFiring = 2;

    // The slot of the layers' visibility effects for any other kind or posture.
    static constexpr std::int32_t kOtherVisibilitySlot = 9;

    // The visibility slot of a target kind (0 to 2) in a posture (0 to 2).
    static constexpr std::int32_t GetVisibilitySlot(std::int32_t kind, std::int32_t posture)
    {
        if (kind < 0 || kind > 2 || posture < kDeployed || posture > kFiring)
            return kOtherVisibilitySlot;
        return 3 * kind + posture;
    }

    MapSightLine() = default;
    MapSightLine(const FPPoint<std::int32_t>& observerPoint, const FPPoint<std::int32_t>& targetPoint);

    FPPoint<std::int32_t> observer;
    FPPoint<std::int32_t> target;
    // Weather visibility level, 0 "Clear" to 4.
    std::int32_t visibilityLevel = 0;
    // Index into the map's light factors; kDaylight always reads 1.0.
    std::int32_t lightCondition = kDaylight;
    // 0 personnel, 1 vehicles, 2 guns.
    std::int32_t targetKind = 0;
    std::int32_t targetPosture = kDeployed;
    // 3 x target kind + target posture; the slot of the layers' visibility effects.
    std::int32_t visibilitySlot = 0;
    std::int32_t targetFormation = 0;
    bool observerMounted = false;
    bool targetMounted = false;
};
