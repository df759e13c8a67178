#pragma once

#include <cstdint>

// One coded property of forces that a forces-to-tasks requirement excludes,
// wants or requires (a plain record of the requirement's criteria list).
struct AllocationCriterion
{
    // The codes the allocation itself writes: the three of a task that needs
    // a bridge built.
    static constexpr std::int32_t kCodeBridgeBuilding = 15;
    static constexpr std::int32_t kCodeBridges = 16;
    static constexpr std::int32_t kCodeEngineering = 19;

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

    bool operator==(const AllocationCriterion&) const = default;
};
