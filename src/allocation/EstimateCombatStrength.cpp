#include "allocation/EstimateCombatStrength.h"

#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenStrengthCounts.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{
constexpr std::int32_t kElementsCounter = 9;
const CPodFloat kNoOpposition = CPodFloat(20);
const CPodFloat kFloor = CPodFloat(0.05);

// The integer part of count x share, in 64 bits.
std::int64_t ScaledCount(std::int64_t count, CPodFloat share)
{
    return (count * share.GetRaw()) >> CPodFloat::kFractionBits;
}
} // namespace

CPodFloat EstimateCombatStrength(const ScenForceGroupValues& values, const ScenStrengthCounts& counts,
                                 CPodFloat ownShare, CPodFloat enemyShare)
{
    const std::int64_t enemy = ScaledCount(counts.counters[kElementsCounter], enemyShare);
    if (enemy <= 0)
        return kNoOpposition;
    const std::int64_t own =
        ScaledCount(std::int64_t{values.personnel} + values.afvCount + values.otherVehicleCount, ownShare);
    // Worked out in 64 bits and held to the answer's range before narrowing.
    const std::int64_t raw = std::clamp<std::int64_t>((own << CPodFloat::kFractionBits) / enemy, 0,
                                                      kNoOpposition.GetRaw());
    return std::max(kFloor, CPodFloat::FromRaw(static_cast<std::int32_t>(raw)));
}
