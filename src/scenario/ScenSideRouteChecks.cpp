/*
 * Tests stretches of a route against ground the enemy controls now, and rates the danger at a
 * single point. The route check looks up control point by point, while the danger rating reads the
 * side's intel grid and can add a control influence term. Neither changes the side.
 */
#include "scenario/ScenSide.h"

#include "intel/FPRouteOutput.h"
#include "intel/ScenSideIntel.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"

#include <algorithm>

bool ScenSide::CheckRouteStretch(const FPRouteOutput& route, std::int32_t first, std::int32_t last, std::int32_t,
                                 bool, const FPPoint<std::int32_t>&, std::int32_t) const
{
    const CPodVector<FPPoint<std::int32_t>>& points = route.GetPoints();
    // Both ends are inclusive and clipped to the route: with 5 points, -2 to 9 checks 0 to 4. An
    // empty route gives last = -1, so the loop is skipped.
    last = std::min(last, points.GetSize() - 1);
    for (std::int32_t index = std::max(0, first); index <= last; ++index)
        if (GetControlValueAt(points[index]) == kControlEnemyNow)
            return true;
    return false;
}

bool ScenSide::CheckRouteStretchReported(const FPRouteOutput&, std::int32_t, std::int32_t, std::int32_t, bool,
                                         const FPPoint<std::int32_t>&, std::int32_t) const
{
    return false;
}

std::int32_t ScenSide::GetDangerAt(const FPPoint<std::int32_t>& point, bool soft, bool valueOnly) const
{
    std::int32_t danger = 0;
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    if (m_intel != nullptr && terrain != nullptr && terrain->GetCellSize() > 0 && m_intel->GetCellCount() > 0) {
        // Points off the map use the nearest edge cell: with cells of 100 and 10 columns, x = 1250
        // gives 12, clamped to 9.
        const GridLoc cell{std::clamp(point.x / terrain->GetCellSize(), 0, m_intel->GetColumnCount() - 1),
                           std::clamp(point.y / terrain->GetCellSize(), 0, m_intel->GetRowCount() - 1)};
        danger = m_intel->GetLayerValue(soft ? ScenSideIntel::kEnemyAntiPersonnelCoverLayer
                                             : ScenSideIntel::kEnemyAntiArmourCoverLayer,
                                        cell);
    }
    if (!valueOnly)
        danger += GetControlInfluenceTerm(point, soft);
    return danger;
}
