#include "forcegroups/ScenStrengthCounts.h"

#include <algorithm>
#include <limits>

namespace
{
// Armour at which the combat value doubles, and the span of its next step.
constexpr std::int32_t kStrengthFirstArmourStep = 140;
constexpr std::int32_t kStrengthSecondArmourStep = 450;
constexpr std::int32_t kStrengthArmourCeiling = 451;
// Vehicles per man from which a group is vehicle-borne.
constexpr CPodFloat kStrengthVehiclesPerMan = CPodFloat(0.1);
// The largest whole number a CPodFloat holds.
constexpr std::int32_t kStrengthLargestWhole = std::numeric_limits<std::int32_t>::max() >> CPodFloat::kFractionBits;
} // namespace

void ScenStrengthCounts::Add(const ScenStrengthCounts& other)
{
    for (std::int32_t i = 0; i < kCounterCount; ++i) {
        const std::int64_t sum = std::int64_t{counters[i]} + other.counters[i];
        counters[i] = static_cast<std::int32_t>(std::clamp<std::int64_t>(
            sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    }
}

std::int32_t ScenStrengthCounts::GetMoveType() const
{
    const std::int32_t personnel = counters[kPersonnel];
    if (personnel == 0)
        return kMoveOnFoot;
    const std::int64_t vehicles = std::int64_t{counters[kAFVs]} + counters[kOtherVehicles];
    // In 64 bits: a large vehicle count must not wrap the fixed-point ratio.
    const std::int64_t ratio = vehicles * CPodFloat::kOne / personnel;
    return ratio >= kStrengthVehiclesPerMan.GetRaw() ? kMoveVehicles : kMoveOnFoot;
}

CPodFloat ScenStrengthCounts::GetCombatValue() const
{
    if (counters[kPersonnel] == 0)
        return CPodFloat();
    // Area sums can pass what a fixed-point value holds, even after the
    // armour factor of at most 3: they stop there.
    const CPodFloat base(
        std::min(std::max({counters[kAntiPersonnel], counters[kAntiArmour], 0}), kStrengthLargestWhole / 3));
    const std::int32_t armour = std::min(counters[kArmour], kStrengthLargestWhole);
    if (armour == 0)
        return base;
    CPodFloat factor(3);
    if (armour <= kStrengthFirstArmourStep)
        factor = CPodFloatLerp(CPodFloat(armour) / CPodFloat(kStrengthFirstArmourStep), CPodFloat(1), CPodFloat(2), 0);
    else if (armour < kStrengthArmourCeiling)
        factor = CPodFloatLerp(CPodFloat(armour) / CPodFloat(kStrengthSecondArmourStep), CPodFloat(2), CPodFloat(3), 0);
    return base * factor;
}
