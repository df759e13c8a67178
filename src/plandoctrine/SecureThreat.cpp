/*
 * Turns the enemy's travel time into a distance, then into an index on its route, to choose where
 * a group blocks it.
 */
#include "plandoctrine/SecureThreat.h"

#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

void SecureThreat::SetBlockingPoint(FPDuration prepTime, FPDuration ownTime, std::int32_t cellStep)
{
    const std::int32_t count = route.GetPointCount();
    if (count == 0)
        return;
    if (cellStep <= 0) {
        const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
        cellStep = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
        if (cellStep <= 0)
            cellStep = GetTerrainCellSize();
    }
    // Metres = minutes / 60 x km/h x 1000, in 64 bits: a long preparation at
    // a fast rate must not wrap the fixed-point range.
    const std::int64_t minutes = (prepTime + ownTime).GetMinutes();
    // A negative rate counts as 0, which leaves the minimum distance of 3000 m.
    const std::int64_t rateRaw = std::max<std::int64_t>(rate.GetRaw(), 0);
    // At 40 km/h, 90 minutes give 60000 m; dividing by kOne removes the fixed-point scale.
    const std::int64_t metres = minutes * rateRaw * 1000 / (std::int64_t{60} * CPodFloat::kOne);
    const std::int32_t distance =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(metres, kLeastBlockingDistance, 1000000000));
    // Each route point counts as one cell step: 60000 m at 500 m is index 120, cut to 79 on an
    // 80-point route.
    const std::int32_t index = std::min(distance / cellStep, count - 1);
    blockingPoint = route.GetPoints()[static_cast<std::size_t>(index)];
}
