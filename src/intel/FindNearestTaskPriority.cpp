/*
 * Picks the nearest task priority level by scanning the whole constant table and comparing raw
 * fixed-point values.
 */
#include "intel/FindNearestTaskPriority.h"

#include "scenario/ScenConstantTables.h"

#include <cstdint>
#include <cstdlib>

std::int32_t FindNearestTaskPriority(CPodFloat priority)
{
    std::int32_t best = 0;
    // Larger than a real difference, so level 0 is taken first.
    std::int64_t bestDifference = INT64_MAX;
    for (std::int32_t level = 0; level < ScenConstantTables::kTaskPriorityLevelCount; ++level) {
        const CPodFloat value = ScenConstantTables::kTaskPriorityValue[static_cast<std::size_t>(level)];
        // Widened before subtracting, so the difference cannot wrap at 32 bits.
        const std::int64_t difference = std::llabs(std::int64_t{priority.GetRaw()} - value.GetRaw());
        // Strictly nearer only: a tie keeps the lower level.
        if (difference < bestDifference) {
            best = level;
            bestDifference = difference;
        }
    }
    return best;
}
