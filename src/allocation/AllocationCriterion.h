#pragma once

#include <cstdint>

// One coded property of forces that a forces-to-tasks requirement excludes,
// wants or requires (a plain record of the requirement's criteria list).
struct AllocationCriterion
{
    // The codes: each names a property of a force (role, class, capability,
    // equipment or being the commander).
    static constexpr std::int32_t kCodeLine = 1;
    static constexpr std::int32_t kCodeHeadquarters = 2;
    static constexpr std::int32_t kCodeBase = 3;
    static constexpr std::int32_t kCodeStatic = 4;
    static constexpr std::int32_t kCodeSupport = 5;
    static constexpr std::int32_t kCodeLineSupport = 6;
    static constexpr std::int32_t kCodeLineOrLineSupport = 7;
    static constexpr std::int32_t kCodeInfantry = 8;
    static constexpr std::int32_t kCodeArmour = 9;
    static constexpr std::int32_t kCodeArtillery = 10;
    static constexpr std::int32_t kCodeLogistics = 11;
    static constexpr std::int32_t kCodeMove = 12;
    static constexpr std::int32_t kCodeAssault = 13;
    static constexpr std::int32_t kCodeBombard = 14;
    static constexpr std::int32_t kCodeBridgeBuilding = 15;
    static constexpr std::int32_t kCodeBridges = 16;
    static constexpr std::int32_t kCodeRating = 17;
    static constexpr std::int32_t kCodeArmoured = 18;
    static constexpr std::int32_t kCodeEngineering = 19;
    static constexpr std::int32_t kCodeCommander = 20;
    static constexpr std::int32_t kCodeIndirectFire = 21;
    static constexpr std::int32_t kCodeAntiPersonnel = 22;
    static constexpr std::int32_t kCodeAntiArmour = 23;
    static constexpr std::int32_t kCodeDirectFire = 24;
    static constexpr std::int32_t kCodeFire = 25;

    // What the value asks of a force with the property.
    static constexpr std::int32_t kExcluded = 0;
    static constexpr std::int32_t kWanted = 1;
    static constexpr std::int32_t kRequired = 2;

    std::int32_t code = 0;
    std::int32_t value = kWanted;
    // For some codes, the number (or sum) of assigned forces' values below
    // which more are sought, and above which more are refused or penalised;
    // 0 for none.
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    // 0: a wanted criterion counts as met without looking at the forces.
    std::int32_t enforced = 1;

    // Any value but excluded and required counts as wanted.
    bool IsWanted() const noexcept { return value != kExcluded && value != kRequired; }

    bool operator==(const AllocationCriterion&) const = default;
};
